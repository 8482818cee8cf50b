// The extractor's fast path: decodes runs of items at once through tables
// made for the mode of one uncompile call, giving the text that decode_item
// gives item by item.
#pragma once

#include "common/document.h"
#include "common/work_block.h"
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
    // Whether a run of text starts at an item, by its first byte: outside a
    // link [0] and in one [1], where a backslash needs a block before it.
    std::array<std::array<bool, 256>, 2> run_start{};
    std::array<uint8_t, 256> length{};
    std::array<std::array<uint8_t, 4>, 256> text{};
    std::array<std::array<uint8_t, 2>, 256 * (256 - first_glyph_lead)> glyph{};
    // With commands: the glyphs whose codes are box-drawing characters, and
    // whether the text lists any.
    std::array<bool, 256 * (256 - first_glyph_lead)> box_glyph{};
    bool box_glyphs = false;
};

// Fills the tables for the mode of `s`, each item's text from decode_item.
void fill_item_texts(ItemTexts& t, const UncompileState& s);

// The places in the output block of glyph references that a run copied as
// they are, one bit a byte, bit i of word w for byte 64 * w + i. Their texts
// are written over them before the block goes out: one pass over the
// references of a whole block costs less than a loop in each run.
struct GlyphPlaces {
    std::array<uint64_t, work_block_size / 64 + 1> words{};
};

// Decodes items as decode_item does while at least link_item_size bytes of
// the window are left (so no item is cut) and the output block has not passed
// its flush level, and stops before the end token; the last few items before
// either limit are left to decode_item. Text and glyph references outside
// links, and without commands every other item too, go through tables; with
// commands the other items go to decode_source_item while its look-ahead
// (decode_lookahead bytes) is at hand. Returns the bytes consumed, with text
// written and nothing consumed where an item's text must go on in another
// call; adds the line ends to `line_ends` for the caller to turn the
// indicator. The text of glyph references may be left to write_glyph_texts,
// their places marked in `places`.
size_t decode_run(UncompileState& s, const ItemTexts& t, const uint8_t* items, size_t available,
                  OutputBlock& output, GlyphPlaces& places, size_t& line_ends);

// Writes the texts of the references marked in `places` over them in the
// `size` bytes of a block and clears the marks; before the block goes out.
void write_glyph_texts(const ItemTexts& t, GlyphPlaces& places, uint8_t* bytes, size_t size);

} // namespace quill
