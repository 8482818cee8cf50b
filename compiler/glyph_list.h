// The document's glyph list: one GB2312 code per glyph index, the 49 interface
// glyphs first, then each new character of the document in order of first use.
#pragma once

#include "common/document.h"
#include "common/source_language.h"

#include <cstdint>
#include <vector>

namespace quill {

struct GlyphList {
    std::vector<uint16_t> codes;   // entry i: code of glyph i (first byte * 256 + second)
    std::vector<int32_t> index_of; // 65,536 entries: first index of a code, or -1
    // 65,536 entries: a code's two reference bytes as they stand in memory, or
    // 0 while the code is not listed (a reference never starts with 0). The
    // full-width space has its two blanks here from the start.
    std::vector<uint16_t> reference_of;
};

// Empties the list and its lookup table.
void reset_glyph_list(GlyphList& list);

// Appends a code at the next index even if it is already listed (interface
// glyphs are positional); a code keeps the first index it got.
void append_positional(GlyphList& list, uint16_t code);

struct GlyphRef {
    uint8_t bytes[2];
    bool ok; // false when the list is full (max_glyphs entries) and the code is new
};

// The table of reference bytes by code, complete for the codes listed so far;
// it keeps its place in memory while codes are entered.
const uint16_t* reference_table(GlyphList& list);

// Glyph reference bytes of a code, entering it first when it is new.
// The full-width space gives two spaces and enters nothing.
GlyphRef glyph_index_of(GlyphList& list, uint16_t code);

} // namespace quill
