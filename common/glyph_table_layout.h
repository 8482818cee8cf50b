// The layout of the 16x16 GB2312 glyph table that quillex carries, as the font
// tool writes it and the compiler reads it: 87 rows (first bytes 0xA1..0xF7) of
// 94 cells (second bytes 0xA1..0xFE), 32 bytes a glyph: bytes 0..15 the left 8
// pixel columns of pixel rows 0..15, bytes 16..31 the right 8 columns, most
// significant bit leftmost. The glyph block of a generated program holds glyphs
// of the same form.
#pragma once

#include <cstddef>

namespace quill {

inline constexpr int table_first_row = 0xA1;
inline constexpr int table_last_row = 0xF7;
inline constexpr int table_first_cell = 0xA1;
inline constexpr int table_last_cell = 0xFE;
inline constexpr int table_rows = table_last_row - table_first_row + 1;
inline constexpr int table_cells_per_row = table_last_cell - table_first_cell + 1;
inline constexpr int glyph_size = 16; // pixels a side
inline constexpr size_t glyph_bytes = 2 * glyph_size;
inline constexpr size_t glyph_table_size = glyph_bytes * table_rows * table_cells_per_row;
static_assert(glyph_table_size == 261696);

// True when the code (first byte * 256 + second byte) has a cell in the table.
constexpr bool has_table_cell(int code) {
    const int row = code >> 8;
    const int cell = code & 0xFF;
    return row >= table_first_row && row <= table_last_row && cell >= table_first_cell &&
           cell <= table_last_cell;
}

// Position of the code's glyph in the table, counted in glyphs; the code must have a cell.
constexpr size_t table_index(int code) {
    return static_cast<size_t>(((code >> 8) - table_first_row) * table_cells_per_row +
                               ((code & 0xFF) - table_first_cell));
}

} // namespace quill
