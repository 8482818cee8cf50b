#include "compiler/font/glyph_table.h"

namespace quill {

bool has_table_cell(int code) {
    int row = code >> 8;
    int cell = code & 0xFF;
    return row >= table_first_row && row <= table_last_row && cell >= table_first_cell &&
           cell <= table_last_cell;
}

bool is_own_glyph_row(int code) {
    int row = code >> 8;
    return row >= own_first_row && row <= own_last_row;
}

size_t table_index(int code) {
    return static_cast<size_t>(((code >> 8) - table_first_row) * table_cells_per_row +
                               ((code & 0xFF) - table_first_cell));
}

uint8_t* glyph_of(GlyphTable& table, int code) {
    return table.bytes.data() + glyph_table_bytes_per_glyph * table_index(code);
}

void set_glyph_pixel(uint8_t* glyph, int column, int row) {
    int half = column < 8 ? 0 : glyph_size;
    glyph[half + row] = static_cast<uint8_t>(glyph[half + row] | (0x80 >> (column & 7)));
}

} // namespace quill
