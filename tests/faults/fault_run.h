// Runs the real programs in a temporary directory under a failing machine,
// and records a directory's files so that a test can say what changed.
#pragma once

#include "tests/support/temp_directory.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quill::fault_test {

using test_support::TempDirectory;

struct Invocation {
    std::vector<std::string> arguments;
    std::string keys; // all of standard input; end of input follows
    // RLIMIT_FSIZE of the child when not 0: every write beyond it fails.
    uint64_t file_size_limit = 0;
    // Ignore SIGXFSZ in the child, as a caller may; otherwise the default
    // action (end of the process) stays, as in a plain shell.
    bool ignore_size_signal = true;
    // RLIMIT_NOFILE of the child when not 0: every open beyond this many
    // handles fails, as DOS refuses one when its handles are used up (as
    // root too, which file modes do not stop). The loader needs a fourth.
    uint64_t open_file_limit = 0;
    // When not empty, the open file limit is set only once the child has
    // printed this (a question it waits at), and then it gets its keys.
    std::string limit_after;
    // Standard output a terminal (which shows the turning indicator) rather
    // than a pipe.
    bool terminal = false;
};
Invocation with(std::vector<std::string> arguments, std::string keys = "",
                uint64_t file_size_limit = 0);
// A run whose child may hold at most `limit` open files.
Invocation with_open_files(std::vector<std::string> arguments, uint64_t limit);

struct RunResult {
    int exit_code = -1; // -1 when the child ended by a signal
    std::string output;
};

RunResult run_program(const std::string& program, const std::string& directory,
                      const Invocation& run);

// One directory entry as the test sees it.
struct Entry {
    char kind = 'f'; // f file, d directory, l symbolic link
    unsigned mode = 0;
    std::string contents; // bytes of a file, target of a link
    bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::string, Entry>; // by name relative to the directory

Snapshot snapshot(const std::string& directory);

// What a run may change: names that must be absent or present afterwards;
// every other entry must stay exactly as it was. Returns the differences in
// words, empty when there are none.
struct Expected {
    std::vector<std::string> absent;
    std::vector<std::string> present;
};
std::string differences(const Snapshot& before, const Snapshot& after, const Expected& expected);

// `count` steps of a turning indicator that cycles through four texts.
std::string indicator_steps(const char* const (&texts)[4], int count);

} // namespace quill::fault_test
