/*
 * Reads text-art glyphs block by block and sets their pixels in the caller's glyph table. Each
 * code is checked before its rows are read, and a bitset local to the call remembers which codes
 * were drawn.
 */
#include "compiler/font/own_glyphs.h"

#include <bitset>

#include "font_tools/text_art.h"

namespace quill {

namespace {

constexpr ArtShape own_glyph_art{"glyph", 4, glyph_size, glyph_size};

void put_art(const uint16_t* rows, uint8_t* glyph) {
    // The leftmost art column is the top bit: column 3 tests 0x8000 >> 3 = 0x1000. A clear bit
    // leaves the table's pixel as it was.
    for (int row = 0; row < glyph_size; ++row)
        for (int column = 0; column < glyph_size; ++column)
            if (rows[row] & (0x8000 >> column)) set_glyph_pixel(glyph, column, row);
}

} // namespace

void read_own_glyphs(const std::string& path, GlyphTable& table) {
    LineReader reader;
    open_lines(reader, path);
    std::bitset<(own_last_row - own_first_row + 1) * table_cells_per_row> drawn;
    int code = 0;
    while (read_art_header(reader, own_glyph_art, code)) {
        if (!has_table_cell(code) || !is_own_glyph_row(code))
            fail_at_line(reader, "our own glyphs belong in rows AA to AF, cells A1 to FE.");
        // Counts from the first own cell, so code AAA1 gets bit 0.
        size_t index = table_index(code) - table_index(own_first_row << 8 | table_first_cell);
        if (drawn.test(index)) fail_at_line(reader, "this code is drawn twice.");
        drawn.set(index);
        uint16_t rows[glyph_size];
        read_art_rows(reader, own_glyph_art, rows);
        put_art(rows, glyph_of(table, code));
    }
    close_lines(reader);
}

} // namespace quill
