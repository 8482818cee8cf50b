// The toolchain's benchmark table: for generated sources of several sizes, the
// throughput and peak memory of quillex and of unquill (with /e and plain),
// beside `cp` of the same source as the floor that reading and writing those
// bytes costs on this machine. Sources past 1 MB are compiled by bench_quillex,
// quillex without its size limit.
//
//   bench_table BIN_DIR WORK_DIR SIZE_MB...
//   bench_table --source DIR SIZE_MB     (only writes the source, for profiling)
#include "bench/suite/source_generator.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t benchmark_seed = 20261222;

struct ChildRun {
    bool ok = false;
    double seconds = 0;
    long peak_kb = 0;
};

// Runs a program from an argument vector in `directory`, standard input from
// /dev/null (every question answered as Esc) and output discarded.
ChildRun run_child(const std::string& directory, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        if (chdir(directory.c_str()) != 0) _exit(120);
        if (!std::freopen("/dev/null", "r", stdin) || !std::freopen("/dev/null", "w", stdout))
            _exit(121);
        execv(argv[0], argv.data());
        _exit(122);
    }
    ChildRun run;
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peak_kb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void print_row(const char* size, const char* tool, uint64_t bytes, const ChildRun& run) {
    double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    if (!run.ok) {
        std::printf("| %6s | %-22s | %10s | %10s | %12s |\n", size, tool, "failed", "-", "-");
        return;
    }
    std::printf("| %6s | %-22s | %10.1f | %10.3f | %12ld |\n", size, tool, mb / run.seconds,
                run.seconds, run.peak_kb);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_table BIN_DIR WORK_DIR SIZE_MB...\n");
        return 2;
    }
    namespace fs = std::filesystem;
    if (std::string(argv[1]) == "--source")
        return quill::bench::write_benchmark_source(
                   argv[2], std::strtoull(argv[3], nullptr, 10) << 20, benchmark_seed)
                   ? 0
                   : 1;
    const std::string bin = fs::absolute(argv[1]).string();
    const fs::path work = fs::absolute(argv[2]);
    std::printf("| source | program                | MB/s       | seconds    | peak memory KB |\n");
    std::printf("|-------:|------------------------|-----------:|-----------:|---------------:|\n");
    bool all_ok = true;
    for (int i = 3; i < argc; ++i) {
        const uint64_t size = std::strtoull(argv[i], nullptr, 10) << 20;
        const fs::path dir = work / (std::string(argv[i]) + "mb");
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        fs::create_directories(dir);
        if (!quill::bench::write_benchmark_source(dir.string(), size, benchmark_seed)) {
            std::fprintf(stderr, "%s: cannot write the benchmark source\n", dir.c_str());
            return 1;
        }
        const uint64_t source_bytes = fs::file_size(dir / "doc.txt");
        const std::string label = std::string(argv[i]) + " MB";
        const std::string d = dir.string();

        ChildRun copy = run_child(d, {"/bin/cp", "doc.txt", "copy.txt"});
        print_row(label.c_str(), "cp (floor)", source_bytes, copy);
        // What a program that reads and writes through 64 KB blocks pays at
        // least (cp copies inside the kernel).
        ChildRun blocks =
            run_child(d, {"/bin/dd", "if=doc.txt", "of=blocks.txt", "bs=64k", "status=none"});
        print_row(label.c_str(), "dd bs=64k (read+write)", source_bytes, blocks);
        // Past 1 MB of source the program outgrows its far pointers and quillex
        // refuses it; the same compiler run without that limit keeps measuring.
        const bool past_reach = source_bytes > (uint64_t{1} << 20);
        const std::string compiler = bin + (past_reach ? "/bench_quillex" : "/quillex");
        ChildRun compile = run_child(d, {compiler, "doc.txt", "doc.exe", "/e"});
        print_row(label.c_str(), past_reach ? "bench_quillex /e" : "quillex /e", source_bytes,
                  compile);
        const uint64_t program_bytes = compile.ok ? fs::file_size(dir / "doc.exe") : 0;
        ChildRun with_commands = run_child(d, {bin + "/unquill", "doc.exe", "back", "/e"});
        print_row(label.c_str(), "unquill /e", program_bytes, with_commands);
        ChildRun plain = run_child(d, {bin + "/unquill", "doc.exe", "plain"});
        print_row(label.c_str(), "unquill (plain)", program_bytes, plain);
        all_ok = all_ok && copy.ok && blocks.ok && compile.ok && with_commands.ok && plain.ok;
        fs::remove_all(dir, ignored);
    }
    std::printf("\nunquill's MB/s count the generated program's bytes; the others the source's.\n");
    return all_ok ? 0 : 1;
}
