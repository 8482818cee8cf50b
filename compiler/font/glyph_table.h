// The 16x16 GB2312 glyph table as the font tool builds it, in the layout of
// common/glyph_table_layout.h, and the rows that hold our own glyphs.
#pragma once

#include "common/glyph_table_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quill {

// Rows that GB2312 leaves empty and that hold our own glyphs instead.
inline constexpr int own_first_row = 0xAA;
inline constexpr int own_last_row = 0xAF;

struct GlyphTable {
    std::array<uint8_t, glyph_table_size> bytes{};
};

bool is_own_glyph_row(int code);

// The 32 bytes of the code's glyph; the code must have a table cell.
uint8_t* glyph_of(GlyphTable& table, int code);

// Sets pixel (column, row) of a glyph, both 0..15, row 0 at the top.
void set_glyph_pixel(uint8_t* glyph, int column, int row);

} // namespace quill
