/*
 * Parses text-art blocks from a LineReader into rows of bits. The caller alternates
 * read_art_header and read_art_rows on one reader, with the same shape, since each leaves the
 * reader at the line where the other begins. Comment lines are skipped only while a header is
 * sought, not between rows.
 */
#include "font_tools/text_art.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace quill {

namespace {

bool is_comment(std::string_view line) {
    return line.empty() || line[0] == ';';
}

const char* const digit_counts[] = {"no", "one", "two", "three", "four"};

} // namespace

bool read_art_header(LineReader& reader, const ArtShape& shape, int& code) {
    std::string_view line;
    do {
        if (!read_line(reader, line)) return false;
    } while (is_comment(line));
    const size_t digits = static_cast<size_t>(shape.code_digits);
    code = 0;
    auto [end, error] =
        std::from_chars(line.data(), line.data() + std::min(digits, line.size()), code, 16);
    // All the digits must be used and be followed by a space or the line's end. With 4 digits
    // "B0A1 x" gives 0xB0A1, while "B0A" stops too early and "B0A12" has a digit where the space
    // belongs.
    bool ends_there = end == line.data() + digits && (line.size() == digits || line[digits] == ' ');
    if (error != std::errc() || !ends_there)
        fail_at_line(reader, std::string("a ") + shape.noun + " starts with its code as " +
                                 digit_counts[shape.code_digits] + " hexadecimal digits.");
    return true;
}

void read_art_rows(LineReader& reader, const ArtShape& shape, uint16_t* rows) {
    const std::string wrong_row = std::string("a ") + shape.noun + " row needs " +
                                  std::to_string(shape.width) + " characters of '#' or '.'.";
    for (int row = 0; row < shape.height; ++row) {
        std::string_view line;
        if (!read_line(reader, line) || line.size() != static_cast<size_t>(shape.width))
            fail_at_line(reader, wrong_row);
        uint16_t bits = 0;
        for (int column = 0; column < shape.width; ++column) {
            char c = line[static_cast<size_t>(column)];
            if (c == '#') {
                // Column 0 sets 0x8000 and column 15 sets 0x0001, so a row "#.#" gives 0xA000.
                bits = static_cast<uint16_t>(bits | (0x8000 >> column));
            } else if (c != '.') {
                fail_at_line(reader, wrong_row);
            }
        }
        rows[row] = bits;
    }
}

} // namespace quill
