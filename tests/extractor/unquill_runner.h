// Runs the real unquill in a temporary directory, with keys on standard input.
#pragma once

#include "tests/support/temp_directory.h"

#include <string>
#include <vector>

namespace quill::test {

struct RunResult {
    int exit_code = -1;
    std::string output; // everything the program printed
};

// Runs `program` with the arguments in `directory`; `keys` is all the input
// it gets (end of input follows).
RunResult run_program(const std::string& program, const std::string& directory,
                      const std::vector<std::string>& arguments, const std::string& keys);

using test_support::TempDirectory;

} // namespace quill::test
