/*
 * Writes the listed codes' bitmaps through the output block, flushing it at each full chunk, so
 * the list may be longer than the block.
 */
#include "compiler/glyph_block.h"

#include "common/far_pointer.h"
#include "common/glyph_table_layout.h"
#include "common/work_block.h"
#include "compiler/embedded_data.h"
#include "compiler/output_writer.h"

#include <cstring>

namespace quill {

namespace {

// Glyphs go out in chunks of 2,040 (0xFF00 bytes).
constexpr size_t glyph_chunk = 2040 * glyph_bytes;
static_assert(glyph_chunk <= work_block_size);

} // namespace

void copy_glyph(uint16_t code, uint8_t* to) {
    if (!has_table_cell(code)) {
        std::memset(to, 0, glyph_bytes);
        return;
    }
    std::memcpy(to, glyph_table() + glyph_bytes * table_index(code), glyph_bytes);
}

void write_glyph_block(RunState& s) {
    // Must come before the first flush, which moves output_position past the start of the glyph
    // block.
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
    // 5,000 glyphs give two full chunks and leave 920 for here; after an exact multiple used is 0
    // and nothing is written.
    flush_output(s, used);
}

} // namespace quill
