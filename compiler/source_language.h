// The lexical pieces of the source language: command and control bytes,
// two-digit arguments, navigation key names, style characters and the
// box-drawing groups that the r command converts.
#pragma once

#include <cstdint>

namespace quill {

inline constexpr uint8_t command_character = 0x60; // backquote
inline constexpr uint8_t text_end_byte = 0x1A;
inline constexpr uint8_t line_feed = 0x0A;
inline constexpr uint8_t carriage_return = 0x0D;
inline constexpr uint8_t tab_byte = 0x09;
inline constexpr uint8_t last_ignored_control = 0x08;
inline constexpr uint8_t backslash = 0x5C;
inline constexpr uint8_t first_double_width = 0xA1;

// Hot keys and topic anchors take characters of this range.
inline constexpr uint8_t first_hot_key = 0x20;
inline constexpr uint8_t last_hot_key = 0x7F;

// Line heights the l command accepts start here (the default).
inline constexpr int min_line_height = 18;

// Lower case for A..Z only; every other byte stays.
inline constexpr uint8_t lower_ascii(uint8_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + ('a' - 'A')) : c;
}

inline constexpr bool is_decimal_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}
bool is_hex_digit(uint8_t c);

// A two-digit argument: true and its value when both characters are digits of
// the kind, the first being the high digit.
bool read_hex_pair(uint8_t high, uint8_t low, uint8_t& value);
bool read_decimal_pair(uint8_t tens, uint8_t ones, int& value);

// Key-mask bits of a two-letter key name (any case), or 0 when it names none.
uint8_t key_mask_of_name(uint8_t first, uint8_t second);

// Style of a style character (underscore, minus, equals), or 0 for any other.
uint8_t style_of_character(uint8_t c);

// What a GB2312 box-drawing character becomes while the conversion is on:
// `count` copies of the font character `piece`; count 0 when it is not converted.
struct BoxPiece {
    uint8_t piece = 0;
    int count = 0;
};
BoxPiece box_piece_of(uint16_t code);

} // namespace quill
