// Helpers of the quillex end-to-end tests: files in a temporary directory,
// running the real quillex there, and reading the generated program back.
#pragma once

#include "tests/support/temp_directory.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quill::test {

using Bytes = std::vector<uint8_t>;

using test_support::TempDirectory;

void write_bytes(const std::string& path, const Bytes& bytes);
void write_text(const std::string& path, const std::string& text);
Bytes read_bytes(const std::string& path);
bool file_exists(const std::string& path);

struct RunResult {
    int exit_code = -1;
    std::string output;
};

struct RunOptions {
    explicit RunOptions(std::string in_directory, std::string with_input = "")
        : directory(std::move(in_directory)), input(std::move(with_input)) {}
    std::string directory;        // working directory of the child
    std::string input;            // standard input; closed after it
    uint64_t file_size_limit = 0; // RLIMIT_FSIZE when not 0; SIGXFSZ is ignored
    bool terminal = false;        // standard output a terminal instead of a pipe
    std::string program = QUILLEX_PATH;
};

// Runs the program with the arguments, stdin from a pipe, stdout captured.
RunResult run_program(const std::vector<std::string>& arguments, const RunOptions& options);

// The banner line that starts every run's output.
std::string banner();

// More different GB2312 characters than the glyph list holds: whole rows of
// them from 0xB0A1 on, 6800 at least, a line feed behind every 30.
std::string too_many_different_characters();

// A generated program, read back through its far pointers.
struct Program {
    Bytes bytes;
    uint32_t far_pointer(int slot) const;       // position held by far pointer `slot`
    const uint8_t* at(uint32_t position) const; // byte at a position (file offset - 0x90)
    uint16_t viewer_word(uint32_t offset) const;
    uint16_t header_word(uint32_t offset) const;
    size_t glyph_count() const; // from the glyph code list's length
    uint16_t glyph_code(size_t index) const;
    Bytes document() const; // from far pointer 2 to the end token
};
Program read_program(const std::string& path);

} // namespace quill::test
