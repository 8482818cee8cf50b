#include "compiler/font/own_glyphs.h"

#include <algorithm>
#include <bitset>
#include <charconv>

#include "compiler/font/line_reader.h"

namespace quill {

namespace {

bool is_comment(std::string_view line) {
    return line.empty() || line[0] == ';';
}

int code_of_header(const LineReader& reader, std::string_view line) {
    int code = 0;
    auto [end, error] =
        std::from_chars(line.data(), line.data() + std::min<size_t>(4, line.size()), code, 16);
    bool ends_there = end == line.data() + 4 && (line.size() == 4 || line[4] == ' ');
    if (error != std::errc() || !ends_there)
        fail_at_line(reader, "a glyph starts with its code as four hexadecimal digits.");
    if (!has_table_cell(code) || !is_own_glyph_row(code))
        fail_at_line(reader, "our own glyphs belong in rows AA to AF, cells A1 to FE.");
    return code;
}

void read_art_rows(LineReader& reader, uint8_t* glyph) {
    for (int row = 0; row < glyph_size; ++row) {
        std::string_view line;
        if (!read_line(reader, line) || line.size() != static_cast<size_t>(glyph_size))
            fail_at_line(reader, "a glyph row needs 16 characters of '#' or '.'.");
        for (int column = 0; column < glyph_size; ++column) {
            char c = line[static_cast<size_t>(column)];
            if (c == '#') {
                set_glyph_pixel(glyph, column, row);
            } else if (c != '.') {
                fail_at_line(reader, "a glyph row needs 16 characters of '#' or '.'.");
            }
        }
    }
}

} // namespace

void read_own_glyphs(const std::string& path, GlyphTable& table) {
    LineReader reader;
    open_lines(reader, path);
    std::bitset<(own_last_row - own_first_row + 1) * table_cells_per_row> drawn;
    std::string_view line;
    while (read_line(reader, line)) {
        if (is_comment(line)) continue;
        int code = code_of_header(reader, line);
        size_t index = table_index(code) - table_index(own_first_row << 8 | table_first_cell);
        if (drawn.test(index)) fail_at_line(reader, "this code is drawn twice.");
        drawn.set(index);
        read_art_rows(reader, glyph_of(table, code));
    }
    close_lines(reader);
}

} // namespace quill
