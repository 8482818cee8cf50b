// The lexical facts of the source language, for both directions: the compiler
// reads texts with them and the extractor writes texts with them. Control
// bytes, the command letters, two-digit arguments, key names, style
// characters, the box-drawing groups and the forms of links and anchors.
#pragma once

#include "common/document.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quill {

// Bytes of a text.
inline constexpr uint8_t command_character = 0x60; // backquote
inline constexpr uint8_t text_end_byte = 0x1A;
inline constexpr uint8_t line_feed = 0x0A;
inline constexpr uint8_t carriage_return = 0x0D;
inline constexpr uint8_t tab_byte = 0x09;
// A tab gives blanks up to the next column that is a multiple of this.
inline constexpr int tab_stop = 8;
inline constexpr uint8_t last_ignored_control = 0x08;
inline constexpr uint8_t backslash = 0x5C;
inline constexpr uint8_t first_double_width = 0xA1;
// The full-width space: a double-width character that gives two blanks.
inline constexpr uint16_t full_width_space = 0xA1A1;

// Command letters, in lower case (they are read in either case). A command
// is the command character directly followed by its letter and arguments;
// the command character as letter places the command character itself.
inline constexpr uint8_t letter_colour = 'c';
inline constexpr uint8_t letter_underline = 'u';
inline constexpr uint8_t letter_underline_sign = '_';
inline constexpr uint8_t letter_overline = 'a';
inline constexpr uint8_t letter_overline_sign = '-';
inline constexpr uint8_t letter_both_lines = '=';
inline constexpr uint8_t letter_font_character = 'x';
inline constexpr uint8_t letter_box_conversion = 'r';
inline constexpr uint8_t letter_hot_key = 'k';
inline constexpr uint8_t letter_topic = 't';
inline constexpr uint8_t letter_enable_keys = 'e';
inline constexpr uint8_t letter_disable_keys = 'd';
inline constexpr uint8_t letter_link = backslash;
inline constexpr uint8_t letter_link_anchor = '#';
inline constexpr uint8_t letter_picture_name = '{';
inline constexpr uint8_t letter_picture_again = '<';
inline constexpr uint8_t letter_skip = 's';
inline constexpr uint8_t letter_line_height = 'l';
inline constexpr uint8_t letter_status_label = '[';
inline constexpr uint8_t letter_status_colours = '|';
inline constexpr uint8_t letter_status_block = '!';

// A picture name ends at its closing brace or before a byte up to the blank;
// a status label's text at its closing bracket.
inline constexpr uint8_t picture_name_close = '}';
inline constexpr uint8_t last_name_stopper = 0x20;
inline constexpr uint8_t status_label_close = ']';

// Hot keys and topic anchors take characters of this range.
inline constexpr uint8_t first_hot_key = 0x20;
inline constexpr uint8_t last_hot_key = 0x7F;

// Line heights the l command accepts start here (the default).
inline constexpr int min_line_height = 18;

// Lower case for A..Z only; every other byte stays.
inline constexpr uint8_t lower_ascii(uint8_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + ('a' - 'A')) : c;
}

// Two-digit arguments: decimal, or hex with the high digit first. Hex digits
// are read in either case and written in lower case; decimal arguments above
// 99 are written as hex.
inline constexpr size_t argument_digits = 2;

inline constexpr bool is_decimal_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

// The value of each byte as a hex digit, or -1: one load a digit, no branch.
inline constexpr std::array<int8_t, 256> hex_values = [] {
    std::array<int8_t, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[c] = -1;
    for (int d = 0; d < 10; ++d)
        values['0' + d] = static_cast<int8_t>(d);
    for (int d = 0; d < 6; ++d) {
        values['a' + d] = static_cast<int8_t>(10 + d);
        values['A' + d] = static_cast<int8_t>(10 + d);
    }
    return values;
}();

// The value of a hex digit, or -1.
inline constexpr int hex_value(uint8_t c) {
    return hex_values[c];
}

inline constexpr bool is_hex_digit(uint8_t c) {
    return hex_value(c) >= 0;
}

// True and the value when both characters are digits of the kind.
inline constexpr bool read_hex_pair(uint8_t high, uint8_t low, uint8_t& value) {
    int h = hex_value(high);
    int l = hex_value(low);
    if ((h | l) < 0) return false;
    value = static_cast<uint8_t>(h * 16 + l);
    return true;
}

inline constexpr bool read_decimal_pair(uint8_t tens, uint8_t ones, int& value) {
    if (!is_decimal_digit(tens) || !is_decimal_digit(ones)) return false;
    value = (tens - '0') * 10 + (ones - '0');
    return true;
}

inline constexpr uint8_t hex_digit(unsigned value) {
    return static_cast<uint8_t>("0123456789abcdef"[value & 0x0F]);
}

// Each writes two characters at out.
inline constexpr void write_hex_pair(uint8_t* out, uint8_t value) {
    out[0] = hex_digit(value >> 4);
    out[1] = hex_digit(value);
}

inline constexpr void write_decimal_pair(uint8_t* out, uint8_t value) {
    if (value > 99) {
        write_hex_pair(out, value);
        return;
    }
    out[0] = static_cast<uint8_t>('0' + value / 10);
    out[1] = static_cast<uint8_t>('0' + value % 10);
}

// Key names of the e and d commands (two letters, read in either case) and
// the key-mask bits they name. The six movement keys come first, one name a
// bit from bit 0, so that a single bit's name is key_names[bit].
struct KeyName {
    uint8_t first;
    uint8_t second;
    uint8_t mask;
};

inline constexpr KeyName key_names[] = {
    {'u', 'p', key_up},
    {'p', 'u', key_page_up},
    {'h', 'o', key_home},
    {'d', 'n', key_down},
    {'p', 'd', key_page_down},
    {'e', 'n', key_end},
    {'p', 'p', key_up | key_page_up | key_home},
    {'n', 'p', key_down | key_page_down | key_end},
    {'f', '1', key_help},
};
inline constexpr int movement_key_count = 6;

static_assert([] {
    for (int bit = 0; bit < movement_key_count; ++bit)
        if (key_names[bit].mask != 1u << bit) return false;
    return true;
}());

// Key-mask bits of a two-letter key name (any case), or 0 when it names none.
// Names are looked up by the low five bits of their two letters, which tell
// them apart; the entry is the name's place in key_names plus one, or 0.
inline constexpr size_t key_name_slot(uint8_t first, uint8_t second) {
    return static_cast<size_t>((first & 0x1F) << 5 | (second & 0x1F));
}
inline constexpr std::array<uint8_t, 1024> key_name_slots = [] {
    std::array<uint8_t, 1024> slots{};
    uint8_t place = 0;
    for (const KeyName& name : key_names)
        slots[key_name_slot(name.first, name.second)] = ++place;
    return slots;
}();
static_assert([] {
    int filled = 0;
    for (uint8_t slot : key_name_slots)
        filled += slot != 0;
    return filled == static_cast<int>(std::size(key_names));
}());

inline constexpr uint8_t key_mask_of_name(uint8_t first, uint8_t second) {
    uint8_t a = lower_ascii(first);
    uint8_t b = lower_ascii(second);
    const uint8_t slot = key_name_slots[key_name_slot(a, b)];
    if (slot == 0) return 0;
    const KeyName& name = key_names[slot - 1];
    return a == name.first && b == name.second ? name.mask : 0;
}

// Style of a style character of the bracket and vertical-bar commands (the
// signs of the style commands), or 0 for any other.
inline constexpr uint8_t style_of_character(uint8_t c) {
    switch (c) {
    case letter_underline_sign:
        return style_plain | style_underline;
    case letter_overline_sign:
        return style_plain | style_overline;
    case letter_both_lines:
        return style_plain | style_underline | style_overline;
    default:
        return 0;
    }
}

// Colour with its background and foreground exchanged.
inline constexpr uint8_t exchange_nibbles(uint8_t colour) {
    return static_cast<uint8_t>(colour << 4 | colour >> 4);
}

// Writing commands: each writer puts a command at `out` and returns the bytes
// it wrote. The plain form is the command character and the letter.
inline constexpr size_t write_command(uint8_t* out, uint8_t letter) {
    out[0] = command_character;
    out[1] = letter;
    return 2;
}

// The letter and one argument: two hex digits (c, x), two decimal digits (#,
// s) or a key character (k, t).
inline constexpr size_t write_hex_command(uint8_t* out, uint8_t letter, uint8_t value) {
    write_command(out, letter);
    write_hex_pair(out + 2, value);
    return 2 + argument_digits;
}
inline constexpr size_t write_decimal_command(uint8_t* out, uint8_t letter, uint8_t value) {
    write_command(out, letter);
    write_decimal_pair(out + 2, value);
    return 2 + argument_digits;
}
inline constexpr size_t write_key_command(uint8_t* out, uint8_t letter, uint8_t key) {
    write_command(out, letter);
    out[2] = key;
    return 3;
}

// A link command: the letter, then, each optional and in this order, the link
// number (decimal), the highlight colour and the link's own colour (hex), the
// own colour only behind a highlight colour. The highlight colour defaults to
// the colour in effect with its nibbles exchanged, the own colour to the
// colour in effect.
inline constexpr size_t link_argument_bytes = 3 * argument_digits;

inline constexpr uint8_t default_highlight(uint8_t colour) {
    return exchange_nibbles(colour);
}

struct LinkArguments {
    bool number_given = false;
    int number = 0;
    bool highlight_given = false;
    uint8_t highlight = 0;
    bool own_given = false;
    uint8_t own = 0;
    size_t length = 0; // bytes of the arguments given
};

// Reads the arguments from the link_argument_bytes bytes behind the letter.
inline constexpr LinkArguments read_link_arguments(const uint8_t* bytes) {
    LinkArguments a;
    a.number_given = read_decimal_pair(bytes[0], bytes[1], a.number);
    if (a.number_given) a.length += argument_digits;
    a.highlight_given = read_hex_pair(bytes[a.length], bytes[a.length + 1], a.highlight);
    if (!a.highlight_given) return a;
    a.length += argument_digits;
    a.own_given = read_hex_pair(bytes[a.length], bytes[a.length + 1], a.own);
    if (a.own_given) a.length += argument_digits;
    return a;
}

// Link `number` with `highlight`, its own colour being the colour in effect:
// the highlight colour is written only when it is not the default.
inline constexpr size_t write_link_command(uint8_t* out, uint8_t number, uint8_t highlight,
                                           uint8_t colour) {
    size_t size = write_decimal_command(out, letter_link, number);
    if (highlight == default_highlight(colour)) return size;
    write_hex_pair(out + size, highlight);
    return size + argument_digits;
}

// GB2312 row 9 box-drawing groups, by the range of their second byte: while
// the conversion is on, each code of a group becomes `count` copies of the
// font character `piece`. The extractor writes a piece back as the first code
// of its group; the horizontal piece only in pairs, as the two that one code
// gives.
struct BoxGroup {
    uint8_t first;
    uint8_t last;
    uint8_t piece;
    int count;
};

inline constexpr uint8_t box_drawing_row = 0xA9;
inline constexpr BoxGroup box_groups[] = {
    {0xA4, 0xA5, box_horizontal, 2},  {0xA6, 0xA7, box_vertical, 1},
    {0xB0, 0xB3, box_top_left, 1},    {0xB4, 0xB7, box_top_right, 1},
    {0xB8, 0xBB, box_bottom_left, 1}, {0xBC, 0xBF, box_bottom_right, 1},
    {0xC0, 0xC7, box_tee_right, 1},   {0xC8, 0xCF, box_tee_left, 1},
    {0xD0, 0xD7, box_tee_down, 1},    {0xD8, 0xDF, box_tee_up, 1},
    {0xE0, 0xEF, box_cross, 1},
};

// What a double-width code becomes while the conversion is on; count 0 when
// it is not converted.
struct BoxPiece {
    uint8_t piece = 0;
    int count = 0;
};

// The pieces of the box-drawing row by second byte, from the groups.
inline constexpr auto box_row_pieces = [] {
    std::array<BoxPiece, 256> pieces{};
    for (const BoxGroup& group : box_groups)
        for (int second = group.first; second <= group.last; ++second)
            pieces[static_cast<size_t>(second)] = {group.piece, group.count};
    return pieces;
}();

inline constexpr BoxPiece box_piece_of(uint16_t code) {
    if (code >> 8 != box_drawing_row) return {};
    return box_row_pieces[code & 0xFF];
}

// The GB2312 code that stands for a piece (the first of its group), or 0 for
// a font character that is no piece.
inline constexpr uint16_t box_code_of(uint8_t piece) {
    for (const BoxGroup& group : box_groups)
        if (group.piece == piece) return static_cast<uint16_t>(box_drawing_row << 8 | group.first);
    return 0;
}

} // namespace quill
