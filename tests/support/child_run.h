// Runs a real program of the toolchain as a child process for a test: an
// argument vector, a working directory, all of standard input from a pipe
// (end of input follows), standard output captured, and optional limits that
// make the machine fail it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quill::test_support {

struct ChildRun {
    std::string program;
    std::vector<std::string> arguments;
    std::string directory; // working directory; empty keeps the test's
    std::string input;     // all of standard input
    // RLIMIT_FSIZE when not 0: every write beyond it fails.
    uint64_t file_size_limit = 0;
    // Ignore SIGXFSZ in the child, as a caller may; otherwise the default
    // action (end of the process) stays, as in a plain shell.
    bool ignore_size_signal = true;
    // RLIMIT_NOFILE when not 0: every open beyond this many handles fails.
    uint64_t open_file_limit = 0;
    // When not empty, the open file limit is set only once the child has
    // printed this (a question it waits at), and then it gets its input.
    std::string limit_after;
    // Standard output a terminal (raw, so the bytes pass unchanged) rather
    // than a pipe.
    bool terminal = false;
};

struct ChildResult {
    int exit_code = -1; // -1 when the child ended by a signal
    std::string output;
};

ChildResult run_child(const ChildRun& run);

// Reads from `output` into `seen` until `seen` ends with `text`; false when the
// output ends or about `waits` x 50 ms pass first. The bound only keeps a
// broken program from hanging the suite.
bool read_until(int output, std::string& seen, const std::string& text, int waits = 400);

} // namespace quill::test_support
