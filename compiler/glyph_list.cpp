/*
 * Gives codes their glyph indexes and keeps two tables by code beside the list, one of indexes and
 * one of reference bytes, so that a lookup needs no search. Functions that use the tables build
 * them first if needed, and enter keeps the two in step.
 */
#include "compiler/glyph_list.h"

#include <cstring>

namespace quill {

namespace {

constexpr size_t code_space = 65536;

uint16_t packed_reference(const uint8_t (&bytes)[2]) {
    uint16_t packed = 0;
    // Copying keeps the bytes' memory order on any host, so storing the value writes them back in
    // the same order.
    std::memcpy(&packed, bytes, sizeof packed);
    return packed;
}

void enter(GlyphList& list, uint16_t code, int32_t index) {
    list.index_of[code] = index;
    // Its blanks from clear_lookup stay, even when append_positional lists it and it gets an
    // index.
    if (code == full_width_space) return;
    const uint8_t bytes[2] = {glyph_ref_first(index), glyph_ref_second(index)};
    list.reference_of[code] = packed_reference(bytes);
}

void clear_lookup(GlyphList& list) {
    list.index_of.assign(code_space, -1);
    list.reference_of.assign(code_space, 0);
    const uint8_t blanks[2] = {0x20, 0x20};
    list.reference_of[full_width_space] = packed_reference(blanks);
}

// Builds the lookup tables from the codes when a caller filled the list by hand.
void ensure_lookup(GlyphList& list) {
    // Only the sizes are tested: once the tables exist, new codes must come in through the
    // functions below.
    if (list.index_of.size() == code_space && list.reference_of.size() == code_space) return;
    clear_lookup(list);
    for (size_t i = 0; i < list.codes.size(); ++i)
        if (list.index_of[list.codes[i]] < 0) enter(list, list.codes[i], static_cast<int32_t>(i));
}

} // namespace

void reset_glyph_list(GlyphList& list) {
    list.codes.clear();
    list.codes.reserve(max_glyphs);
    clear_lookup(list);
}

void append_positional(GlyphList& list, uint16_t code) {
    ensure_lookup(list);
    // The size before the push is the new entry's index; a repeated code takes a place but changes
    // no table.
    if (list.index_of[code] < 0) enter(list, code, static_cast<int32_t>(list.codes.size()));
    list.codes.push_back(code);
}

const uint16_t* reference_table(GlyphList& list) {
    ensure_lookup(list);
    return list.reference_of.data();
}

GlyphRef glyph_index_of(GlyphList& list, uint16_t code) {
    if (code == full_width_space) return GlyphRef{{0x20, 0x20}, true};
    ensure_lookup(list);
    int32_t index = list.index_of[code];
    if (index < 0) {
        // A full list still answers for the codes it already holds.
        if (list.codes.size() >= static_cast<size_t>(max_glyphs)) return GlyphRef{{0, 0}, false};
        index = static_cast<int32_t>(list.codes.size());
        list.codes.push_back(code);
        enter(list, code, index);
    }
    return GlyphRef{{glyph_ref_first(index), glyph_ref_second(index)}, true};
}

} // namespace quill
