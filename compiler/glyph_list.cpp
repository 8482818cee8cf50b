#include "compiler/glyph_list.h"

namespace quill {

namespace {

constexpr size_t code_space = 65536;

// Builds the lookup table from the codes when a caller filled the list by hand.
void ensure_lookup(GlyphList& list) {
    if (list.index_of.size() == code_space) return;
    list.index_of.assign(code_space, -1);
    for (size_t i = 0; i < list.codes.size(); ++i)
        if (list.index_of[list.codes[i]] < 0)
            list.index_of[list.codes[i]] = static_cast<int32_t>(i);
}

} // namespace

void reset_glyph_list(GlyphList& list) {
    list.codes.clear();
    list.codes.reserve(max_glyphs);
    list.index_of.assign(code_space, -1);
}

void append_positional(GlyphList& list, uint16_t code) {
    ensure_lookup(list);
    if (list.index_of[code] < 0) list.index_of[code] = static_cast<int32_t>(list.codes.size());
    list.codes.push_back(code);
}

GlyphRef glyph_index_of(GlyphList& list, uint16_t code) {
    if (code == full_width_space) return GlyphRef{{0x20, 0x20}, true};
    ensure_lookup(list);
    int32_t index = list.index_of[code];
    if (index < 0) {
        if (list.codes.size() >= static_cast<size_t>(max_glyphs)) return GlyphRef{{0, 0}, false};
        index = static_cast<int32_t>(list.codes.size());
        list.codes.push_back(code);
        list.index_of[code] = index;
    }
    return GlyphRef{{glyph_ref_first(index), glyph_ref_second(index)}, true};
}

} // namespace quill
