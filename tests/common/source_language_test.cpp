/*
 * Checks the small building blocks of the command language without running a compile: two-digit
 * arguments, key names, style characters, box-drawing codes and link arguments. The tables place
 * refused inputs beside accepted ones. Writers and readers are also joined, so a written hex pair
 * goes back through the hex reader and a box code goes back through the piece lookup.
 */
#include "common/source_language.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The two readers get the same digits because a pair can be hex without being decimal: "1E" is
// refused as decimal, while "09" is 9 in both. In ASCII, ':' follows '9' and '/' precedes '0', so
// they catch a digit range that is one too wide.
TEST(SourceLanguage, TwoDigitArguments) {
    struct Case {
        const char* digits;
        bool hex_ok;
        int hex;
        bool decimal_ok;
        int decimal;
    } cases[] = {
        {"1E", true, 0x1E, false, 0}, {"1e", true, 0x1E, false, 0}, {"09", true, 0x09, true, 9},
        {"99", true, 0x99, true, 99}, {"fF", true, 0xFF, false, 0}, {"g0", false, 0, false, 0},
        {" 1", false, 0, false, 0},   {"0:", false, 0, false, 0},   {"/0", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        uint8_t hex = 0;
        int decimal = 0;
        uint8_t a = static_cast<uint8_t>(c.digits[0]);
        uint8_t b = static_cast<uint8_t>(c.digits[1]);
        EXPECT_EQ(quill::read_hex_pair(a, b, hex), c.hex_ok) << c.digits;
        if (c.hex_ok) {
            EXPECT_EQ(hex, c.hex) << c.digits;
        }
        EXPECT_EQ(quill::read_decimal_pair(a, b, decimal), c.decimal_ok) << c.digits;
        if (c.decimal_ok) {
            EXPECT_EQ(decimal, c.decimal) << c.digits;
        }
    }
}

TEST(SourceLanguage, KeyNames) {
    struct Case {
        const char* name;
        // One bit per key; "pp" is up, pu and ho together (0x01 | 0x02 | 0x04 = 0x07) and "np" is
        // dn, pd and en (0x38). Zero means the name is unknown.
        uint8_t mask;
    } cases[] = {
        {"up", 0x01}, {"PU", 0x02}, {"Ho", 0x04}, {"dn", 0x08}, {"pd", 0x10}, {"en", 0x20},
        {"pp", 0x07}, {"np", 0x38}, {"F1", 0x40}, {"f2", 0x00}, {"xx", 0x00}, {"u", 0x00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quill::key_mask_of_name(static_cast<uint8_t>(c.name[0]),
                                          static_cast<uint8_t>(c.name[1])),
                  c.mask)
            << c.name;
}

TEST(SourceLanguage, StyleCharacters) {
    EXPECT_EQ(quill::style_of_character('_'), 0x11);
    EXPECT_EQ(quill::style_of_character('-'), 0x12);
    EXPECT_EQ(quill::style_of_character('='), 0x13);
    EXPECT_EQ(quill::style_of_character('a'), 0);
}

TEST(SourceLanguage, BoxDrawingGroupsAtTheirEdges) {
    struct Case {
        uint16_t code;
        uint8_t piece;
        // How many times the piece is written; the horizontal lines need it twice. Zero marks a
        // code outside the groups, such as 0xA8A4, whose low byte matches 0xA9A4 but whose high
        // byte does not.
        int count;
    } cases[] = {
        {0xA9A3, 0, 0},    {0xA9A4, 0x87, 2}, {0xA9A5, 0x87, 2}, {0xA9A6, 0x88, 1},
        {0xA9A7, 0x88, 1}, {0xA9A8, 0, 0},    {0xA9AF, 0, 0},    {0xA9B0, 0x7F, 1},
        {0xA9B3, 0x7F, 1}, {0xA9B4, 0x80, 1}, {0xA9B8, 0x81, 1}, {0xA9BF, 0x82, 1},
        {0xA9C0, 0x83, 1}, {0xA9CF, 0x84, 1}, {0xA9D0, 0x85, 1}, {0xA9DF, 0x86, 1},
        {0xA9E0, 0x9F, 1}, {0xA9EF, 0x9F, 1}, {0xA9F0, 0, 0},    {0xA8A4, 0, 0},
    };
    for (const Case& c : cases) {
        quill::BoxPiece piece = quill::box_piece_of(c.code);
        EXPECT_EQ(piece.count, c.count) << std::hex << c.code;
        if (c.count) {
            EXPECT_EQ(piece.piece, c.piece) << std::hex << c.code;
        }
    }
}

TEST(SourceLanguage, WrittenArgumentsReadBack) {
    struct Case {
        uint8_t value;
        const char* hex;
        // Two decimal digits reach 99 (0x63); from 100 on the value is written in hex, so 0x64
        // gives "64". Only the hex form is read back below, because a decimal "64" could stand for
        // 64 or 100.
        const char* decimal;
    } cases[] = {
        {0x00, "00", "00"}, {0x09, "09", "09"}, {0x1E, "1e", "30"},
        {0x63, "63", "99"}, {0x64, "64", "64"}, {0xFF, "ff", "ff"},
    };
    for (const Case& c : cases) {
        uint8_t hex[2];
        uint8_t decimal[2];
        quill::write_hex_pair(hex, c.value);
        quill::write_decimal_pair(decimal, c.value);
        EXPECT_EQ(std::string(hex, hex + 2), c.hex) << int{c.value};
        EXPECT_EQ(std::string(decimal, decimal + 2), c.decimal) << int{c.value};
        uint8_t read = 0;
        EXPECT_TRUE(quill::read_hex_pair(hex[0], hex[1], read));
        EXPECT_EQ(read, c.value);
    }
}

// Arguments are read pair by pair until one does not fit. "1e07ab" has no decimal number in front,
// so 1e and 07 become the two colours and the length is 4; in "99zz07" the 07 behind zz is not
// reached.
TEST(SourceLanguage, LinkArguments) {
    struct Case {
        const char* bytes; // the six bytes behind the letter
        int number;        // -1: not given
        int highlight;
        int own;
        size_t length;
    } cases[] = {
        {"Next p", -1, -1, -1, 0},    {"01Next", 1, -1, -1, 2},      {"011eNe", 1, 0x1E, -1, 4},
        {"011E07", 1, 0x1E, 0x07, 6}, {"1e07ab", -1, 0x1E, 0x07, 4}, {"0x1e07", -1, -1, -1, 0},
        {"99zz07", 99, -1, -1, 2},    {"01ab9g", 1, 0xAB, -1, 4},
    };
    for (const Case& c : cases) {
        quill::LinkArguments a =
            quill::read_link_arguments(reinterpret_cast<const uint8_t*>(c.bytes));
        EXPECT_EQ(a.number_given ? a.number : -1, c.number) << c.bytes;
        EXPECT_EQ(a.highlight_given ? a.highlight : -1, c.highlight) << c.bytes;
        EXPECT_EQ(a.own_given ? a.own : -1, c.own) << c.bytes;
        EXPECT_EQ(a.length, c.length) << c.bytes;
    }
}

// The highlight is left out when it equals the colour with its nibbles exchanged, as a reader
// assumes that value anyway: 0x1E gives 0xE1. Number 100 goes out as hex 64.
TEST(SourceLanguage, WrittenLinkCommands) {
    struct Case {
        uint8_t number;
        uint8_t highlight;
        uint8_t colour;
        const char* text;
    } cases[] = {
        {1, 0x70, 0x07, "`\\01"},
        {12, 0x1E, 0x07, "`\\121e"},
        {100, 0x07, 0x07, "`\\6407"},
        {2, 0xE1, 0x1E, "`\\02"},
    };
    for (const Case& c : cases) {
        uint8_t out[8];
        size_t size = quill::write_link_command(out, c.number, c.highlight, c.colour);
        EXPECT_EQ(std::string(out, out + size), c.text) << int{c.number};
    }
}

TEST(SourceLanguage, BoxPiecesAreWrittenAsTheFirstCodeOfTheirGroup) {
    for (const quill::BoxGroup& group : quill::box_groups) {
        uint16_t code = quill::box_code_of(group.piece);
        EXPECT_EQ(code, 0xA900 | group.first) << std::hex << int{group.piece};
        EXPECT_EQ(quill::box_piece_of(code).piece, group.piece);
    }
    EXPECT_EQ(quill::box_code_of('a'), 0);
}

} // namespace
