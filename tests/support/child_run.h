// Runs a real program of the toolchain as a child process for a test: an
// argument vector, a working directory, all of standard input from a pipe
// (end of input follows), standard output captured, and optional limits that
// make the machine fail it. A program can also be left running, to be read
// from and signalled while it works.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quill::test_support {

// Where the child's standard error goes.
enum class ErrorOutput {
    inherited,   // the test's own
    with_output, // into ChildResult::output, mixed as it comes
    apart,       // into ChildResult::errors
};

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
    ErrorOutput errors = ErrorOutput::inherited;
    // Standard output a terminal (raw, so the bytes pass unchanged) rather
    // than a pipe.
    bool terminal = false;
};

struct ChildResult {
    int exit_code = -1; // -1 when the child ended by a signal
    std::string output;
    std::string errors; // with ErrorOutput::apart
};

ChildResult run_child(const ChildRun& run);

// For a child process just forked: enters `directory` (unless it is empty)
// and becomes `program` with the arguments; ends with 120 when the directory
// cannot be entered and 121 when the program cannot be started.
[[noreturn]] void become_program(const std::string& program, const std::string& directory,
                                 const std::vector<std::string>& arguments);

// A program left running. Its standard input stays open, so it never sees the
// end of its input; its output goes to a terminal (which shows the turning
// indicator) and is read only when the test asks, so it blocks once the
// terminal's buffer is full.
struct StartedChild {
    int pid = -1;
    int input = -1;
    int output = -1;
};

StartedChild start_child(const std::string& program, const std::string& directory,
                         const std::vector<std::string>& arguments);

// Sends the signal, reads the rest of the output, closes the pipes and
// returns the wait status.
int signal_and_wait(StartedChild& started, int signal_number);

// Reads from `output` into `seen` until `seen` ends with `text`, and not a
// byte further; false when the output ends first or when nothing comes for
// about `waits` x 50 ms. The bound only keeps a broken program from hanging
// the suite.
bool read_until(int output, std::string& seen, const std::string& text, int waits = 400);

} // namespace quill::test_support
