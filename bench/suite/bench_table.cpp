// The toolchain's benchmark table: for generated sources of several sizes, the
// throughput and peak memory of quillex and of unquill (with /e and plain),
// each as a multiple of the scan floor (bench_floor: reading the source in
// 64 KB blocks, finding the bytes the compile pass acts on, writing them out),
// with `cp` and `dd` beside it. Each program runs QUILLEX_BENCH_RUNS times
// (5), in turns; the table gives medians. Sources past 1 MB are compiled by
// bench_quillex, quillex without its size limit.
//
//   bench_table BIN_DIR WORK_DIR SIZE_MB...
//   bench_table --source DIR SIZE_MB     (only writes the source, for profiling)
#include "bench/suite/source_generator.h"

#include <algorithm>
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

// A program of the table: its label, its arguments, and its runs.
struct Row {
    std::string tool;
    std::vector<std::string> arguments;
    bool counts_program = false; // MB/s of the generated program's bytes
    std::vector<ChildRun> runs;
};

bool all_ran(const Row& row) {
    for (const ChildRun& run : row.runs)
        if (!run.ok) return false;
    return !row.runs.empty();
}

// The median of the runs' seconds (one slow or lucky run does not move it)
// and the largest peak.
ChildRun median_run(const Row& row) {
    std::vector<double> seconds;
    ChildRun median;
    median.ok = all_ran(row);
    for (const ChildRun& run : row.runs) {
        seconds.push_back(run.seconds);
        median.peak_kb = std::max(median.peak_kb, run.peak_kb);
    }
    std::sort(seconds.begin(), seconds.end());
    if (!seconds.empty()) median.seconds = seconds[seconds.size() / 2];
    return median;
}

// Removes what the programs wrote in `dir`, so that none of them asks
// before it writes over a file.
void remove_outputs(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> outputs;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != "doc.txt" && name != "pic1.bmp" && name != "pic2.bmp")
            outputs.push_back(entry.path());
    }
    for (const auto& path : outputs)
        std::filesystem::remove(path);
}

void print_row(const char* size, const Row& row, uint64_t bytes, double floor_seconds) {
    const ChildRun run = median_run(row);
    double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    if (!run.ok) {
        std::printf("| %6s | %-22s | %10s | %10s | %8s | %12s |\n", size, row.tool.c_str(),
                    "failed", "-", "-", "-");
        return;
    }
    std::printf("| %6s | %-22s | %10.1f | %10.3f | %7.2fx | %12ld |\n", size, row.tool.c_str(),
                mb / run.seconds, run.seconds, run.seconds / floor_seconds, run.peak_kb);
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
    const char* runs_text = std::getenv("QUILLEX_BENCH_RUNS");
    const int runs = std::max(1, runs_text ? std::atoi(runs_text) : 5);
    std::printf(
        "| source | program                | MB/s       | seconds    | × floor  | peak memory "
        "KB |\n");
    std::printf(
        "|-------:|------------------------|-----------:|-----------:|---------:|-----------"
        "----:|\n");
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
        // Past 1 MB of source the program outgrows its far pointers and quillex
        // refuses it; the same compiler run without that limit keeps measuring.
        const bool past_reach = source_bytes > (uint64_t{1} << 20);
        std::vector<Row> rows = {
            // Reading the source in 64 KB blocks, finding the bytes the compile
            // pass acts on and writing the blocks out: the tools' floor.
            {"scan floor", {bin + "/bench_floor", "doc.txt", "floor.txt"}, false, {}},
            // cp copies inside the kernel; dd through 64 KB blocks, as the tools do.
            {"cp", {"/bin/cp", "doc.txt", "copy.txt"}, false, {}},
            {"dd bs=64k (read+write)",
             {"/bin/dd", "if=doc.txt", "of=blocks.txt", "bs=64k", "status=none"},
             false,
             {}},
            {past_reach ? "bench_quillex /e" : "quillex /e",
             {bin + (past_reach ? "/bench_quillex" : "/quillex"), "doc.txt", "doc.exe", "/e"},
             false,
             {}},
            {"unquill /e", {bin + "/unquill", "doc.exe", "back", "/e"}, true, {}},
            {"unquill (plain)", {bin + "/unquill", "doc.exe", "plain"}, true, {}},
        };
        // The programs take turns, so that a change in the machine's speed
        // falls on all of them alike.
        for (int r = 0; r < runs; ++r) {
            remove_outputs(dir);
            for (Row& row : rows)
                row.runs.push_back(run_child(d, row.arguments));
        }
        const uint64_t program_bytes =
            all_ran(rows[3]) ? static_cast<uint64_t>(fs::file_size(dir / "doc.exe")) : 0;
        const double floor_seconds = median_run(rows[0]).seconds;
        for (const Row& row : rows) {
            print_row(label.c_str(), row, row.counts_program ? program_bytes : source_bytes,
                      floor_seconds);
            all_ok = all_ok && all_ran(row);
        }
        fs::remove_all(dir, ignored);
    }
    std::printf("\nMedians of %d runs each; × floor is the time as a multiple of the scan "
                "floor's in the same run.\nunquill's MB/s count the generated program's bytes; "
                "the others the source's.\n",
                runs);
    return all_ok ? 0 : 1;
}
