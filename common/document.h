// The compiled document: a flat stream of items that the compiler writes and the
// viewer, the text export and the extractor read. This header is the one place
// where token codes, item classes and the stream's scanning rules are defined.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quill {

// Token code bytes (first byte of a 2-byte token).
inline constexpr uint8_t token_style_or_key = 0x00; // end, style, hot-key mark, topic anchor
inline constexpr uint8_t token_colour = 0x01;
inline constexpr uint8_t token_key_mask = 0x02;
inline constexpr uint8_t token_picture = 0x03;
inline constexpr uint8_t token_link = 0x06;
inline constexpr uint8_t token_link_anchor = 0x07;
inline constexpr uint8_t token_skip = 0x08;
inline constexpr uint8_t token_line_end = 0x0A;

inline constexpr uint8_t line_end_operand = 0x09;
inline constexpr uint8_t topic_anchor_bit = 0x80;
inline constexpr uint8_t style_plain = 0x10;
inline constexpr uint8_t style_underline = 0x01;
inline constexpr uint8_t style_overline = 0x02;
inline constexpr uint8_t initial_colour = 0x07;
inline constexpr uint8_t initial_key_mask = 0xFF;

// Key-mask bits.
inline constexpr uint8_t key_up = 0x01;
inline constexpr uint8_t key_page_up = 0x02;
inline constexpr uint8_t key_home = 0x04;
inline constexpr uint8_t key_down = 0x08;
inline constexpr uint8_t key_page_down = 0x10;
inline constexpr uint8_t key_end = 0x20;
inline constexpr uint8_t key_help = 0x40;

// Item classes by first byte.
inline constexpr uint8_t last_token_code = 0x0A;
inline constexpr uint8_t first_font_char = 0x0B;
inline constexpr uint8_t last_font_char = 0xA0;
inline constexpr uint8_t first_glyph_lead = 0xA1;

// Box-drawing font characters.
inline constexpr uint8_t box_top_left = 0x7F;
inline constexpr uint8_t box_top_right = 0x80;
inline constexpr uint8_t box_bottom_left = 0x81;
inline constexpr uint8_t box_bottom_right = 0x82;
inline constexpr uint8_t box_tee_right = 0x83;
inline constexpr uint8_t box_tee_left = 0x84;
inline constexpr uint8_t box_tee_down = 0x85;
inline constexpr uint8_t box_tee_up = 0x86;
inline constexpr uint8_t box_horizontal = 0x87;
inline constexpr uint8_t box_vertical = 0x88;
inline constexpr uint8_t box_cross = 0x9F;

// Limits of the format. No character starts at the wrap column or beyond; a
// double-width one that starts just before it ends the line at line_columns.
inline constexpr int line_columns = 80;
inline constexpr int wrap_column = line_columns - 1;
inline constexpr int max_links = 99;
inline constexpr int max_pictures = 251;
inline constexpr int max_glyphs = 6763;
// Glyph indexes 0..48 of every program are the help box's interface glyphs;
// the document's own glyphs follow in order of first use.
inline constexpr int interface_glyph_count = 49;
inline constexpr int status_line_capacity = 160;

enum class ItemKind : uint8_t { token, font_char, glyph_ref };

inline constexpr ItemKind item_kind(uint8_t first) {
    if (first <= last_token_code) return ItemKind::token;
    if (first <= last_font_char) return ItemKind::font_char;
    return ItemKind::glyph_ref;
}

// Bytes taken by the item that begins with `first`.
inline constexpr size_t item_length(uint8_t first) {
    return item_kind(first) == ItemKind::font_char ? 1 : 2;
}

inline constexpr size_t token_size = 2;
// A link token and the highlight token that always follows it: the longest
// item when the two are taken as one.
inline constexpr size_t link_item_size = 2 * token_size;

inline constexpr bool is_end_token(uint8_t code, uint8_t operand) {
    return code == token_style_or_key && operand == 0;
}
inline constexpr bool is_style_token(uint8_t code, uint8_t operand) {
    return code == token_style_or_key && operand >= 0x01 && operand <= 0x1F;
}
inline constexpr bool is_hot_key_mark(uint8_t code, uint8_t operand) {
    return code == token_style_or_key && operand >= 0x20 && operand <= 0x7F;
}
inline constexpr bool is_topic_anchor(uint8_t code, uint8_t operand) {
    return code == token_style_or_key && operand >= 0xA0;
}

// Glyph reference bytes for glyph index i, and back.
inline constexpr uint8_t glyph_ref_first(int index) {
    return static_cast<uint8_t>(first_glyph_lead + index / 256);
}
inline constexpr uint8_t glyph_ref_second(int index) {
    return static_cast<uint8_t>(index % 256);
}
inline constexpr int glyph_index(uint8_t first, uint8_t second) {
    return (first - first_glyph_lead) * 256 + second;
}

// Columns an item takes on its line (skip tokens their operand).
inline constexpr int item_columns(uint8_t first, uint8_t second) {
    switch (item_kind(first)) {
    case ItemKind::font_char:
        return 1;
    case ItemKind::glyph_ref:
        return 2;
    case ItemKind::token:
        return first == token_skip ? second : 0;
    }
    return 0;
}

// A view of a stream in memory; positions are indexes into it.
struct StreamView {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Position of the item after the one at `pos` (clamped to the size).
size_t step_forward(const StreamView& s, size_t pos);

// Start of the line after the one holding `pos`, or the position of the end
// token when the line is the last one. Returns s.size if neither is found.
size_t next_line_start(const StreamView& s, size_t pos);

// Start of the line before the line that starts at `line_start`, searching back
// for 0x0A 0x09 no further than `lower_bound`; returns lower_bound when no line
// end lies between.
size_t previous_line_start(const StreamView& s, size_t line_start, size_t lower_bound);

// Position just after the first token (code, operand) at or after `from`, or
// s.size when the end token (or the end of the data) comes first.
size_t find_token(const StreamView& s, size_t from, uint8_t code, uint8_t operand);

// GB2312 code (first byte * 256 + second) of each glyph index, for the text form.
struct GlyphCodes {
    const uint16_t* codes = nullptr;
    size_t count = 0;
};

// The plain text form of one item, as printing and the text export write it:
// glyph references give their GB2312 code, 0x20..0x7E themselves, other font
// characters a space, a line end CR LF, other tokens nothing. Writes up to 2
// bytes into out and returns how many; glyphs without a code give two blanks.
int plain_text_of(uint8_t first, uint8_t second, const GlyphCodes& codes, uint8_t out[2]);

} // namespace quill
