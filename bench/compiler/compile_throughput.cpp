// Compiles generated sources of growing size with the real quillex and reports
// throughput and the child's peak memory, which must not grow with the source.
//
//   quillex_bench [largest size in MB, default 100] [path of quillex]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A source of about `size` bytes: ASCII text, Chinese characters, colour and
// picture-free commands, in lines of under 79 columns.
void write_source(const std::string& path, uint64_t size) {
    std::ofstream out(path, std::ios::binary);
    const std::string lines[] = {
        "A plain line of ASCII text for the document body, with some words.\n",
        "\xD6\xD0\xCE\xC4\xB5\xC4\xD2\xBB\xD0\xD0 mixed \xC4\xDA\xC8\xDD text\n",
        "`c1eColoured`c07 and `uunderlined`u words on one line.\n",
        "\t\tTabs, then text.\n",
    };
    uint64_t written = 0;
    std::string chunk;
    // The four lines repeat until the chunk just passes 1 MB, so a source of any size is written
    // from one fixed buffer.
    for (int i = 0; chunk.size() < (1u << 20); ++i)
        chunk += lines[i % 4];
    out << "Benchmark title\n";
    while (written < size) {
        // The last piece is cut to what remains: 10 MB takes nine whole chunks and a shorter
        // tenth. The title's 16 bytes come on top of `size`.
        uint64_t n = std::min<uint64_t>(chunk.size(), size - written);
        out.write(chunk.data(), static_cast<std::streamsize>(n));
        written += n;
    }
}

struct ChildRun {
    // The raw wait status; -1 does not count as a normal exit, so an unfilled status reads as a
    // failure.
    int status = -1;
    double seconds = 0;
    long peak_kb = 0;
};

ChildRun run_quillex(const std::string& quillex, const std::string& directory) {
    // Rows still buffered would be copied into the child by fork and printed a second time.
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        // The child leaves through _exit, which does not run the parent's exit handlers; 120 to
        // 122 tell which step failed.
        if (chdir(directory.c_str()) != 0) _exit(120);
        if (!freopen("/dev/null", "r", stdin) || !freopen("/dev/null", "w", stdout)) _exit(121);
        // The path is resolved after chdir and without a PATH search, so a relative one counts
        // from `directory`.
        execl(quillex.c_str(), quillex.c_str(), "doc.txt", static_cast<char*>(nullptr));
        _exit(122);
    }
    ChildRun run;
    rusage usage{};
    // wait4 reports this child alone, so an earlier, larger run cannot raise the peak.
    wait4(child, &run.status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peak_kb = usage.ru_maxrss;
    return run;
}

} // namespace

int main(int argc, char** argv) {
    uint64_t largest_mb = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100;
    std::string quillex = argc > 2 ? argv[2] : QUILLEX_PATH;
    // mkdtemp fills in the X's in place, which needs a writable array.
    char pattern[] = "/tmp/quillex_bench_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    std::string directory = pattern;

    std::printf("%12s %10s %12s %12s\n", "source", "seconds", "MB/s", "peak RSS KB");
    for (uint64_t size :
         {uint64_t{1} << 10, uint64_t{1} << 20, uint64_t{10} << 20, largest_mb << 20}) {
        // With 5 as the largest, 1 KB, 1 MB and 5 MB run and 10 MB is skipped.
        if (size > largest_mb << 20) continue;
        write_source(directory + "/doc.txt", size);
        std::filesystem::remove(directory + "/doc.exe");
        ChildRun run = run_quillex(quillex, directory);
        if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
            std::printf("quillex failed on %llu bytes\n", static_cast<unsigned long long>(size));
            // Leaving only the loop still lets the temporary directory be removed.
            break;
        }
        std::printf("%12llu %10.3f %12.1f %12ld\n", static_cast<unsigned long long>(size),
                    run.seconds, static_cast<double>(size) / 1048576.0 / run.seconds, run.peak_kb);
    }
    std::filesystem::remove_all(directory);
    return 0;
}
