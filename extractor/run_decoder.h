// The extractor's fast path: decodes runs of items at once through tables
// made for the mode of one uncompile call, giving the text that decode_item
// gives item by item.
#pragma once

#include "common/document.h"
#include "extractor/output_block.h"
#include "extractor/uncompiler.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quill {

// How the run decoder treats an item, by its first byte.
enum class ItemAction : uint8_t { self_text, fixed_text, glyph, line_end, token, horizontal };

// For the mode of one run: each item's text where its first byte alone
// decides it, and the two text bytes of every glyph reference.
struct ItemTexts {
    std::array<ItemAction, 256> action{};
    std::array<uint8_t, 256> length{};
    std::array<std::array<uint8_t, 4>, 256> text{};
    std::array<std::array<uint8_t, 2>, 256 * (256 - first_glyph_lead)> glyph{};
    // With commands: the glyphs whose codes are box-drawing characters.
    std::array<bool, 256 * (256 - first_glyph_lead)> box_glyph{};
};

// Fills the tables for the mode of `s`, each item's text from decode_item.
void fill_item_texts(ItemTexts& t, const UncompileState& s);

// Decodes items as decode_item does while at least link_item_size bytes of
// the window are left (so no item is cut) and the output block has not passed
// its flush level, and stops before the end token; the last few items before
// either limit are left to decode_item. Text and glyph references outside
// links, and without commands every other item too, go through tables; with
// commands the other items go to decode_source_item while its look-ahead
// (decode_lookahead bytes) is at hand. Returns the bytes consumed, with text
// written and nothing consumed where an item's text must go on in another
// call; adds the line ends to `line_ends` for the caller to turn the
// indicator.
size_t decode_run(UncompileState& s, const ItemTexts& t, const uint8_t* items, size_t available,
                  OutputBlock& output, size_t& line_ends);

} // namespace quill
