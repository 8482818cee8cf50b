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

namespace {

struct Pipe {
    int read_end = -1;
    int write_end = -1;
};

Pipe open_pipe() {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
    return {ends[0], ends[1]};
}

// A raw terminal in place of a pipe: the test reads the child's output at the
// read end.
Pipe open_terminal_ends() {
    Terminal terminal = open_terminal();
    return {terminal.reader, terminal.replica};
}

void close_pipe(const Pipe& p) {
    if (p.read_end >= 0) close(p.read_end);
    if (p.write_end >= 0) close(p.write_end);
}

// Reads both pipes to their ends; `errors` may be -1. A terminal's end comes
// as an error (EIO) once the child's side is closed.
void read_to_end(int output, int errors, ChildResult& result) {
    pollfd ends[2] = {{output, POLLIN, 0}, {errors, POLLIN, 0}};
    std::string* into[2] = {&result.output, &result.errors};
    int open_ends = errors >= 0 ? 2 : 1;
    while (open_ends > 0) {
        if (poll(ends, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0) continue;
            char buffer[4096];
            ssize_t n = read(ends[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<size_t>(n));
            } else {
                ends[i].fd = -1;
                --open_ends;
            }
        }
    }
}

} // namespace

void become_program(const std::string& program, const std::string& directory,
                    const std::vector<std::string>& arguments) {
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(120);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(121);
}

ChildResult run_child(const ChildRun& run) {
    Pipe input = open_pipe();
    Pipe output = run.terminal ? open_terminal_ends() : open_pipe();
    Pipe errors = run.errors == ErrorOutput::apart ? open_pipe() : Pipe{};
    pid_t child = fork();
    if (child == 0) {
        dup2(input.read_end, STDIN_FILENO);
        dup2(output.write_end, STDOUT_FILENO);
        if (run.errors == ErrorOutput::with_output) dup2(output.write_end, STDERR_FILENO);
        if (run.errors == ErrorOutput::apart) dup2(errors.write_end, STDERR_FILENO);
        // Handles the test runner left open would count against a limit.
        close_range(3, ~0u, 0);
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
        become_program(run.program, run.directory, run.arguments);
    }
    close(input.read_end);
    close(output.write_end);
    if (errors.write_end >= 0) close(errors.write_end);
    ChildResult result;
    if (!run.limit_after.empty()) {
        char byte = 0;
        while (!result.output.ends_with(run.limit_after) && read(output.read_end, &byte, 1) == 1)
            result.output += byte;
        rlimit limit{run.open_file_limit, run.open_file_limit};
        prlimit(child, RLIMIT_NOFILE, &limit, nullptr);
    }
    // The input is small: it fits the pipe before the child reads it. A child
    // that ends before reading must not end the test.
    signal(SIGPIPE, SIG_IGN);
    if (!run.input.empty() && write(input.write_end, run.input.data(), run.input.size()) < 0) {
    }
    close(input.write_end);
    read_to_end(output.read_end, errors.read_end, result);
    close(output.read_end);
    if (errors.read_end >= 0) close(errors.read_end);
    int status = 0;
    waitpid(child, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

StartedChild start_child(const std::string& program, const std::string& directory,
                         const std::vector<std::string>& arguments) {
    Pipe input = open_pipe();
    Pipe output = open_terminal_ends();
    pid_t child = fork();
    if (child == 0) {
        dup2(input.read_end, STDIN_FILENO);
        dup2(output.write_end, STDOUT_FILENO);
        close_pipe(input);
        close_pipe(output);
        become_program(program, directory, arguments);
    }
    close(input.read_end);
    close(output.write_end);
    return {child, input.write_end, output.read_end};
}

int signal_and_wait(StartedChild& started, int signal_number) {
    kill(started.pid, signal_number);
    char buffer[4096];
    while (read(started.output, buffer, sizeof buffer) > 0) {
    }
    int status = 0;
    waitpid(started.pid, &status, 0);
    close(started.input);
    close(started.output);
    return status;
}

bool read_until(int output, std::string& seen, const std::string& text, int waits) {
    int waited = 0;
    while (!seen.ends_with(text)) {
        pollfd ready{output, POLLIN, 0};
        int got = poll(&ready, 1, 50);
        if (got < 0) return false;
        if (got == 0) {
            if (++waited >= waits) return false;
            continue;
        }
        char byte = 0;
        if (read(output, &byte, 1) != 1) return false;
        seen += byte;
    }
    return true;
}

} // namespace quill::test_support
