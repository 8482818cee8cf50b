// The glyph block: the 16x16 bitmap of every glyph in the list, in index order.
#pragma once

#include "compiler/run_state.h"

#include <cstdint>

namespace quill {

// The 32 bytes of a code's glyph from the embedded table; a code outside the
// font's rows and columns gets a blank glyph.
void copy_glyph(uint16_t code, uint8_t* to);

// Sets far pointer 1 and appends the glyph block.
void write_glyph_block(RunState& s);

} // namespace quill
