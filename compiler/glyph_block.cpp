#include "compiler/glyph_block.h"

#include "common/far_pointer.h"
#include "compiler/embedded_data.h"
#include "compiler/output_writer.h"

#include <cstring>

namespace quill {

namespace {

constexpr int first_row = 0xA1;
constexpr int first_column = 0xA1;
// Glyphs go out in chunks of 2,040.
constexpr size_t glyph_chunk = 0xFF00;

} // namespace

bool has_font_glyph(uint16_t code) {
    int row = (code >> 8) - first_row;
    int column = (code & 0xFF) - first_column;
    return row >= 0 && row < font_rows && column >= 0 && column < font_columns;
}

void copy_glyph(uint16_t code, uint8_t* to) {
    if (!has_font_glyph(code)) {
        std::memset(to, 0, glyph_bytes);
        return;
    }
    int row = (code >> 8) - first_row;
    int column = (code & 0xFF) - first_column;
    size_t font_index = static_cast<size_t>(row * font_columns + column);
    std::memcpy(to, glyph_table() + glyph_bytes * font_index, glyph_bytes);
}

void write_glyph_block(RunState& s) {
    write_far_pointer(s.viewer + slot_glyph_block, to_far_pointer(s.output_position));
    size_t used = 0;
    for (uint16_t code : s.glyphs.codes) {
        copy_glyph(code, s.output_block + used);
        used += glyph_bytes;
        if (used == glyph_chunk) {
            flush_output(s, used);
            used = 0;
        }
    }
    flush_output(s, used);
}

} // namespace quill
