#include "tests/support/child_run.h"

#include "tests/support/terminal.h"

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quill::test_support {

ChildResult run_child(const ChildRun& run) {
    int input_pipe[2];
    int output_pipe[2];
    if (pipe(input_pipe) != 0 || pipe(output_pipe) != 0) throw std::runtime_error("pipe failed");
    if (run.terminal) {
        Terminal terminal = open_terminal();
        close(output_pipe[0]);
        close(output_pipe[1]);
        output_pipe[0] = terminal.reader;
        output_pipe[1] = terminal.replica;
    }
    pid_t child = fork();
    if (child == 0) {
        dup2(input_pipe[0], STDIN_FILENO);
        dup2(output_pipe[1], STDOUT_FILENO);
        close(input_pipe[0]);
        close(input_pipe[1]);
        close(output_pipe[0]);
        close(output_pipe[1]);
        // Handles the test runner left open would count against a limit.
        close_range(3, ~0u, 0);
        if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(120);
        signal(SIGXFSZ, run.ignore_size_signal ? SIG_IGN : SIG_DFL);
        if (run.file_size_limit != 0) {
            rlimit limit{run.file_size_limit, run.file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // A leak checker in a sanitizer build needs handles of its own at the end,
        // which a handle limit takes away; the check is not what these runs test.
        if (run.open_file_limit != 0) setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (run.open_file_limit != 0 && run.limit_after.empty()) {
            rlimit limit{run.open_file_limit, run.open_file_limit};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(run.program.c_str()));
        for (const std::string& argument : run.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(run.program.c_str(), argv.data());
        _exit(121);
    }
    close(input_pipe[0]);
    close(output_pipe[1]);
    ChildResult result;
    if (!run.limit_after.empty()) {
        char byte = 0;
        while (!result.output.ends_with(run.limit_after) && read(output_pipe[0], &byte, 1) == 1)
            result.output += byte;
        rlimit limit{run.open_file_limit, run.open_file_limit};
        prlimit(child, RLIMIT_NOFILE, &limit, nullptr);
    }
    // The input is small: it fits the pipe before the child reads it. A child
    // that ends before reading must not end the test.
    signal(SIGPIPE, SIG_IGN);
    if (!run.input.empty() && write(input_pipe[1], run.input.data(), run.input.size()) < 0) {
    }
    close(input_pipe[1]);
    read_all(output_pipe[0], result.output);
    close(output_pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool read_until(int output, std::string& seen, const std::string& text, int waits) {
    for (int waited = 0; waited < waits; ++waited) {
        if (seen.ends_with(text)) return true;
        pollfd ready{output, POLLIN, 0};
        if (poll(&ready, 1, 50) > 0) {
            char buffer[4096];
            ssize_t n = read(output, buffer, sizeof buffer);
            if (n <= 0) return false;
            seen.append(buffer, static_cast<size_t>(n));
        }
    }
    return seen.ends_with(text);
}

} // namespace quill::test_support
