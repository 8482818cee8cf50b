// The 16x16 GB2312 glyph table that quillex carries: 87 rows (first bytes 0xA1..0xF7) of 94
// cells (second bytes 0xA1..0xFE), 32 bytes a glyph: bytes 0..15 the left 8 pixel columns of
// pixel rows 0..15, bytes 16..31 the right 8 columns, most significant bit leftmost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quill {

inline constexpr int table_first_row = 0xA1;
inline constexpr int table_last_row = 0xF7;
inline constexpr int table_first_cell = 0xA1;
inline constexpr int table_last_cell = 0xFE;
inline constexpr int table_cells_per_row = table_last_cell - table_first_cell + 1;
inline constexpr int table_rows = table_last_row - table_first_row + 1;
inline constexpr int glyph_size = 16;
inline constexpr size_t glyph_table_bytes_per_glyph = 32;
inline constexpr size_t glyph_table_size =
    glyph_table_bytes_per_glyph * table_rows * table_cells_per_row;
static_assert(glyph_table_size == 261696);

// Rows that GB2312 leaves empty and that hold our own glyphs instead.
inline constexpr int own_first_row = 0xAA;
inline constexpr int own_last_row = 0xAF;

struct GlyphTable {
    std::array<uint8_t, glyph_table_size> bytes{};
};

// True when the code (first byte * 256 + second byte) has a cell in the table.
bool has_table_cell(int code);

bool is_own_glyph_row(int code);

// Position of the code's glyph in the table, counted in glyphs; the code must have a cell.
size_t table_index(int code);

// The 32 bytes of the code's glyph; the code must have a table cell.
uint8_t* glyph_of(GlyphTable& table, int code);

// Sets pixel (column, row) of a glyph, both 0..15, row 0 at the top.
void set_glyph_pixel(uint8_t* glyph, int column, int row);

} // namespace quill
