// The text of one item as the extractor writes it, shared by the item
// decoder (decode_item) and the run decoder: font characters that stand for
// themselves, the box-drawing codes, glyph texts, and with /e the commands
// that tokens are written as.
#pragma once

#include "common/document.h"
#include "common/source_language.h"
#include "extractor/picture_name_form.h"
#include "extractor/uncompiler.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace quill {

// Font characters that stand for themselves (the command character is
// written as its own command).
inline constexpr uint8_t first_plain_char = 0x1E;
inline constexpr uint8_t last_plain_char = 0x7E;

// GB2312 codes written for the box-drawing pieces 0x7F..0x88; the crossing is
// written as a font character.
inline constexpr auto box_codes = [] {
    std::array<uint16_t, box_vertical - box_top_left + 1> codes{};
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = box_code_of(static_cast<uint8_t>(box_top_left + i));
    return codes;
}();
static_assert(std::find(box_codes.begin(), box_codes.end(), 0) == box_codes.end());
// Two horizontal pieces are the one code that gives them.
inline constexpr uint16_t horizontal_pair_code = box_code_of(box_horizontal);
static_assert(box_piece_of(horizontal_pair_code).count == 2);

// Two horizontal pieces in a row are written as the one code that gives both.
inline bool is_horizontal_pair(const uint8_t* item) {
    return item[0] == box_horizontal && item[1] == box_horizontal;
}

struct TextOut {
    uint8_t* at;
    size_t size = 0;
    void put(uint8_t b) { at[size++] = b; }
    void put_code(uint16_t code) {
        put(static_cast<uint8_t>(code >> 8));
        put(static_cast<uint8_t>(code));
    }
    void line_end() {
        put(carriage_return);
        put(line_feed);
    }
    void hex(uint8_t value) {
        write_hex_pair(at + size, value);
        size += argument_digits;
    }
    void command(uint8_t letter) { size += write_command(at + size, letter); }
    void hex_command(uint8_t letter, uint8_t value) {
        size += write_hex_command(at + size, letter, value);
    }
    void decimal_command(uint8_t letter, uint8_t value) {
        size += write_decimal_command(at + size, letter, value);
    }
    void key_command(uint8_t letter, uint8_t key) {
        size += write_key_command(at + size, letter, key);
    }
};

// With /e: a box-drawing code, with the box conversion turned on first.
inline void box_code(UncompileState& s, TextOut& out, uint16_t code) {
    if (!s.model.box_conversion) {
        out.command(letter_box_conversion);
        s.model.box_conversion = true;
    }
    out.put_code(code);
}

inline void font_char_as_command(TextOut& out, const UncompileState& s, uint8_t code) {
    if (s.save_commands)
        out.hex_command(letter_font_character, code);
    else
        out.put(' ');
}

// The text of glyph index `index`: its GB2312 code, first byte first, or two
// blanks without the information or beyond the glyph code list.
inline void glyph_text(const UncompileState& s, size_t index, uint8_t text[2]) {
    if (!s.info_present || index >= s.glyph_count) {
        text[0] = ' ';
        text[1] = ' ';
        return;
    }
    const uint8_t* entry = s.glyph_code_bytes + 2 * index;
    text[0] = entry[1];
    text[1] = entry[0];
}

// A colour token's colour: its operand under the document's colour mask.
inline uint8_t colour_of_token(const UncompileState& s, uint8_t operand) {
    return static_cast<uint8_t>(operand ^ s.colour_mask);
}

// Bytes of a token item: a link token takes its highlight token with it.
inline constexpr size_t token_item_size(uint8_t code) {
    return code == token_link ? link_item_size : token_size;
}

inline void style_token(TextOut& out, UncompileState& s, uint8_t style) {
    uint8_t changed = static_cast<uint8_t>(style ^ s.current_style);
    s.current_style = style;
    if (changed & style_underline) out.command(letter_underline_sign);
    if (changed & style_overline) out.command(letter_overline_sign);
}

inline void colour_token(TextOut& out, UncompileState& s, uint8_t value) {
    uint8_t colour = colour_of_token(s, value);
    if (colour == s.current_colour) return;
    out.hex_command(letter_colour, colour);
    s.current_colour = colour;
}

// With /e, what a line end writes and leaves in the compiler's state: no
// column used, no link open, the line-start tokens to come and pending.
inline void line_end_as_source(UncompileState& s, TextOut& out) {
    out.line_end();
    CompilerModel& m = s.model;
    m.colour_pending = m.style_pending = true;
    m.keys_pending = false;
    m.link_open = false;
    m.column = 0;
    m.line_start_colour = m.line_start_style = true;
}

// With /e, the line-start colour and style tokens, while still to come: the
// commands of what they change.
inline void line_start_colour_token(UncompileState& s, TextOut& out, uint8_t operand) {
    s.model.line_start_colour = false;
    colour_token(out, s, operand);
}
inline void line_start_style_token(UncompileState& s, TextOut& out, uint8_t style) {
    s.model.line_start_style = false;
    style_token(out, s, style);
}

inline void key_mask_token(TextOut& out, UncompileState& s, uint8_t mask) {
    uint8_t changed = static_cast<uint8_t>(mask ^ s.enabled_keys);
    if (changed == 0) return;
    s.enabled_keys = mask;
    // The movement keys one by one; a change of F1 alone writes nothing.
    for (int bit = 0; bit < movement_key_count; ++bit) {
        uint8_t b = static_cast<uint8_t>(1u << bit);
        if (!(changed & b)) continue;
        out.command(mask & b ? letter_enable_keys : letter_disable_keys);
        out.put(key_names[bit].first);
        out.put(key_names[bit].second);
    }
}

inline void picture_token(TextOut& out, UncompileState& s, uint8_t number) {
    char digits[2];
    put_picture_number(digits, number);
    if (number > s.highest_picture) {
        out.command(letter_picture_name);
        for (const char* c = picture_name_prefix; *c != 0; ++c)
            out.put(static_cast<uint8_t>(*c));
        out.put(static_cast<uint8_t>(digits[0]));
        out.put(static_cast<uint8_t>(digits[1]));
        out.put(picture_name_close);
        s.highest_picture = number;
    } else {
        out.command(letter_picture_again);
        out.put(static_cast<uint8_t>(digits[0]));
        out.put(static_cast<uint8_t>(digits[1]));
    }
}

inline void link_token(TextOut& out, const UncompileState& s, uint8_t number, uint8_t highlight) {
    out.size += write_link_command(out.at + out.size, number, highlight, s.current_colour);
}

// Tokens with /e; `item` holds the code and the operand (and for a link the
// highlight token behind them).
[[gnu::always_inline]] inline void token_as_command(TextOut& out, UncompileState& s,
                                                    const uint8_t* item) {
    uint8_t code = item[0];
    uint8_t v = item[1];
    switch (code) {
    case token_style_or_key:
        if (v < 0x20)
            style_token(out, s, v);
        else if (v < topic_anchor_bit)
            out.key_command(letter_hot_key, v);
        else
            out.key_command(letter_topic, static_cast<uint8_t>(v & ~topic_anchor_bit));
        break;
    case token_colour:
        colour_token(out, s, v);
        break;
    case token_key_mask:
        key_mask_token(out, s, v);
        break;
    case token_picture:
        picture_token(out, s, v);
        break;
    case token_link:
        link_token(out, s, v, item[3]);
        break;
    case token_link_anchor:
        out.decimal_command(letter_link_anchor, v);
        break;
    case token_skip:
        out.decimal_command(letter_skip, v);
        break;
    default:
        break; // codes that are never written have no text
    }
}

} // namespace quill
