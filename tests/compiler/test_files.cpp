/*
 * Writes the tests' input files, runs the compiler on them as a child process and takes the
 * generated program apart again. A test usually writes a text, calls run_program with the same
 * directory, then hands the result to read_program. Program keeps the whole file in memory and
 * finds its parts through far pointers, whose positions count from behind the file header; at()
 * turns such a position into an address and checks it against the file's size.
 */
#include "test_files.h"

#include "tests/support/child_run.h"

#include "common/far_pointer.h"
#include "common/program_layout.h"
#include "compiler/messages.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quill::test {

void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void write_text(const std::string& path, const std::string& text) {
    write_bytes(path, Bytes(text.begin(), text.end()));
}

// A file that cannot be opened reads as empty bytes without an error, so check the exit code or
// file_exists first.
Bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path) {
    return std::filesystem::exists(path);
}

RunResult run_program(const std::vector<std::string>& arguments, const RunOptions& options) {
    test_support::ChildRun run;
    run.program = options.program;
    run.arguments = arguments;
    run.directory = options.directory;
    run.input = options.input;
    run.file_size_limit = options.file_size_limit;
    run.terminal = options.terminal;
    test_support::ChildResult child = test_support::run_child(run);
    return {child.exit_code, child.output};
}

std::string banner() {
    return std::string(maker_notice) + "  " + rights_notice + "\r\n\n";
}

std::string too_many_different_characters() {
    std::string text;
    int added = 0;
    for (int first = 0xB0; first <= 0xF7 && added < 6800; ++first)
        for (int second = 0xA1; second <= 0xFE; ++second, ++added) {
            text += static_cast<char>(first);
            text += static_cast<char>(second);
            // The count runs on across the rows of 94, so a line may span two of them: characters
            // 91 to 120 share one.
            if (added % 30 == 29) text += "\n";
        }
    return text;
}

uint32_t Program::far_pointer(int slot) const {
    // `slot` counts far pointers of 4 bytes, while the slot_ constants are byte offsets; callers
    // divide those by 4.
    return position_of(read_far_pointer(bytes.data() + header_size + 4 * slot));
}

const uint8_t* Program::at(uint32_t position) const {
    // A position exactly at the end of the file passes and gives the address one past the last
    // byte; anything larger throws.
    if (position + header_size > bytes.size()) throw std::out_of_range("position beyond file");
    return bytes.data() + header_size + position;
}

uint16_t Program::viewer_word(uint32_t offset) const {
    const uint8_t* p = at(offset);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint16_t Program::header_word(uint32_t offset) const {
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

size_t Program::glyph_count() const {
    // The code list runs to the end of the file with two bytes a code, so 98 bytes behind its
    // start mean 49 glyphs.
    return (bytes.size() - header_size - far_pointer(slot_glyph_codes / 4)) / 2;
}

uint16_t Program::glyph_code(size_t index) const {
    const uint8_t* p = at(far_pointer(slot_glyph_codes / 4) + static_cast<uint32_t>(2 * index));
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

Bytes Program::document() const {
    uint32_t start = far_pointer(slot_document_start / 4);
    // The far pointer names the start of the two-byte end token; adding 2 keeps the token in the
    // result. Start 20 and end 100 give 82 bytes.
    uint32_t end = far_pointer(slot_document_end / 4) + 2;
    return Bytes(at(start), at(start) + (end - start));
}

Program read_program(const std::string& path) {
    return Program{read_bytes(path)};
}

} // namespace quill::test
