/*
 * Classifies small pieces of source text by table or range, keeping no state between calls. Each
 * lookup reports a miss in its result: false, a zero mask or style, or a box piece with count 0.
 */
#include "compiler/source_language.h"

#include "common/document.h"

namespace quill {

namespace {

int hex_value(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct KeyName {
    char first;
    char second;
    uint8_t mask;
};

// Names are stored in lower case because key_mask_of_name lowers its input before comparing. A
// mask must not be 0, which stands for no match.
constexpr KeyName key_names[] = {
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

// GB2312 row 9 box-drawing groups, by the range of their second byte.
struct BoxGroup {
    uint8_t first;
    uint8_t last;
    uint8_t piece;
    int count;
};

constexpr uint8_t box_drawing_row = 0xA9;
// Both ends of a range are included, and the ranges do not overlap. Second bytes in the gaps, such
// as 0xA8 to 0xAF, are not converted.
constexpr BoxGroup box_groups[] = {
    {0xA4, 0xA5, box_horizontal, 2},  {0xA6, 0xA7, box_vertical, 1},
    {0xB0, 0xB3, box_top_left, 1},    {0xB4, 0xB7, box_top_right, 1},
    {0xB8, 0xBB, box_bottom_left, 1}, {0xBC, 0xBF, box_bottom_right, 1},
    {0xC0, 0xC7, box_tee_right, 1},   {0xC8, 0xCF, box_tee_left, 1},
    {0xD0, 0xD7, box_tee_down, 1},    {0xD8, 0xDF, box_tee_up, 1},
    {0xE0, 0xEF, box_cross, 1},
};

} // namespace

bool is_hex_digit(uint8_t c) {
    return hex_value(c) >= 0;
}

// For '1' and 'a' the value is 1 * 16 + 10 = 26. When either character is no hex digit, value
// keeps what it held.
bool read_hex_pair(uint8_t high, uint8_t low, uint8_t& value) {
    int h = hex_value(high);
    int l = hex_value(low);
    if (h < 0 || l < 0) return false;
    value = static_cast<uint8_t>(h * 16 + l);
    return true;
}

// Gives 0 to 99, so '1' and '8' make 18; value is untouched on failure.
bool read_decimal_pair(uint8_t tens, uint8_t ones, int& value) {
    if (!is_decimal_digit(tens) || !is_decimal_digit(ones)) return false;
    value = (tens - '0') * 10 + (ones - '0');
    return true;
}

uint8_t key_mask_of_name(uint8_t first, uint8_t second) {
    uint8_t a = lower_ascii(first);
    uint8_t b = lower_ascii(second);
    for (const KeyName& name : key_names)
        if (a == name.first && b == name.second) return name.mask;
    return 0;
}

uint8_t style_of_character(uint8_t c) {
    switch (c) {
    case '_':
        return style_plain | style_underline;
    case '-':
        return style_plain | style_overline;
    case '=':
        return style_plain | style_underline | style_overline;
    default:
        return 0;
    }
}

// The high byte of code is the row and the low byte selects the group: 0xA9A4 gives two copies of
// box_horizontal, 0xA9B0 one box_top_left.
BoxPiece box_piece_of(uint16_t code) {
    if (code >> 8 != box_drawing_row) return {};
    uint8_t second = static_cast<uint8_t>(code & 0xFF);
    for (const BoxGroup& group : box_groups)
        if (second >= group.first && second <= group.last) return {group.piece, group.count};
    return {};
}

} // namespace quill
