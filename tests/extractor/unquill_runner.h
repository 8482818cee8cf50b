// Runs the real unquill in a temporary directory, with keys on standard input.
#pragma once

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

// A directory that is removed with everything in it at the end of the test.
struct TempDirectory {
    std::string path;
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
};

} // namespace quill::test
