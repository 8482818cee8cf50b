/*
 * Walks a byte stream of variable-length items and turns single items into plain text. The forward
 * searches move by step_forward, so an operand byte is not mistaken for the start of an item, and
 * they stop at an end token. Positions are byte offsets, with s.size meaning that nothing further
 * was found.
 */
#include "document.h"

namespace quill {

size_t step_forward(const StreamView& s, size_t pos) {
    if (pos >= s.size) return s.size;
    size_t next = pos + item_length(s.data[pos]);
    // An item cut off by the end of the stream counts as reaching s.size.
    return next > s.size ? s.size : next;
}

size_t next_line_start(const StreamView& s, size_t pos) {
    while (pos + 1 < s.size) {
        uint8_t code = s.data[pos];
        uint8_t operand = s.data[pos + 1];
        if (code == token_line_end) return pos + 2;
        // The end token's own position is returned, not the one behind it.
        if (is_end_token(code, operand)) return pos;
        pos = step_forward(s, pos);
    }
    return s.size;
}

size_t previous_line_start(const StreamView& s, size_t line_start, size_t lower_bound) {
    // The line end that closes the previous line sits just before line_start;
    // the one before that ends the line before it.
    if (line_start < lower_bound + 2) return lower_bound;
    // With line ends at 10 and 20, line_start 22 gives pos 20; the scan begins at 19, matches at
    // 10 and returns 12.
    size_t pos = line_start - 2; // candidate 0x0A of the previous line's end
    while (pos > lower_bound) {
        --pos;
        if (pos + 1 < s.size && s.data[pos] == token_line_end &&
            s.data[pos + 1] == line_end_operand)
            return pos + 2;
    }
    return lower_bound;
}

size_t find_token(const StreamView& s, size_t from, uint8_t code, uint8_t operand) {
    size_t pos = from;
    while (pos + 1 < s.size) {
        uint8_t first = s.data[pos];
        uint8_t second = s.data[pos + 1];
        if (item_kind(first) == ItemKind::token) {
            if (is_end_token(first, second)) return s.size;
            // The result lies just behind the token found.
            if (first == code && second == operand) return pos + 2;
        }
        pos = step_forward(s, pos);
    }
    return s.size;
}

int plain_text_of(uint8_t first, uint8_t second, const GlyphCodes& codes, uint8_t out[2]) {
    switch (item_kind(first)) {
    case ItemKind::glyph_ref: {
        size_t index = static_cast<size_t>(glyph_index(first, second));
        if (index >= codes.count) {
            // An index outside the table still yields two bytes, as a known glyph does.
            out[0] = out[1] = ' ';
        } else {
            out[0] = static_cast<uint8_t>(codes.codes[index] >> 8);
            out[1] = static_cast<uint8_t>(codes.codes[index] & 0xFF);
        }
        return 2;
    }
    case ItemKind::font_char:
        out[0] = (first >= 0x20 && first <= 0x7E) ? first : ' ';
        return 1;
    case ItemKind::token:
        if (first == token_line_end) {
            out[0] = '\r';
            out[1] = '\n';
            return 2;
        }
        return 0;
    }
    return 0;
}

} // namespace quill
