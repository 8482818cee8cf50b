/*
 * Finds a glyph's bytes and sets its pixels; the first 16 bytes hold the left eight columns, the
 * next 16 the right.
 */
#include "compiler/font/glyph_table.h"

namespace quill {

bool is_own_glyph_row(int code) {
    int row = code >> 8;
    return row >= own_first_row && row <= own_last_row;
}

uint8_t* glyph_of(GlyphTable& table, int code) {
    return table.bytes.data() + glyph_bytes * table_index(code);
}

void set_glyph_pixel(uint8_t* glyph, int column, int row) {
    int half = column < 8 ? 0 : glyph_size;
    // Column 10, row 3 sets bit 0x20 of byte 19.
    glyph[half + row] = static_cast<uint8_t>(glyph[half + row] | (0x80 >> (column & 7)));
}

} // namespace quill
