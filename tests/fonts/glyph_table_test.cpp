// The 16x16 glyph table: size, glyphs as the BDF font draws them, empty cells, our own glyphs.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/glyph_table_layout.h"
#include "font_files.h"

namespace {

using Glyph = std::array<uint8_t, quill::glyph_bytes>;

Glyph table_glyph(const std::vector<uint8_t>& table, int code) {
    const size_t index = quill::table_index(code);
    Glyph glyph{};
    for (size_t i = 0; i < glyph.size(); ++i)
        glyph[i] = table.at(quill::glyph_bytes * index + i);
    return glyph;
}

bool is_blank(const Glyph& glyph) {
    for (uint8_t b : glyph)
        if (b != 0) return false;
    return true;
}

bool pixel(const Glyph& glyph, int column, int row) {
    uint8_t bits = glyph[static_cast<size_t>((column < 8 ? 0 : 16) + row)];
    return (bits & (0x80 >> (column & 7))) != 0;
}

// A plain reading of one glyph of the BDF font: its box placed against the font ascent.
Glyph bdf_glyph(int code) {
    std::ifstream in(GB_FONT_BDF_FILE);
    std::string line;
    int ascent = 0;
    int wanted = code - 0x8080;
    bool found = false;
    int width = 0, height = 0, x_offset = 0, y_offset = 0;
    Glyph glyph{};
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "FONT_ASCENT") words >> ascent;
        if (key == "ENCODING") {
            int encoding = -1;
            words >> encoding;
            found = encoding == wanted;
        }
        if (found && key == "BBX") words >> width >> height >> x_offset >> y_offset;
        if (found && key == "BITMAP") {
            for (int y = 0; y < height && std::getline(in, line); ++y) {
                unsigned long bits = std::stoul(line, nullptr, 16);
                int digits = static_cast<int>(line.size());
                for (int x = 0; x < width; ++x) {
                    if ((bits >> (4 * digits - 1 - x) & 1) == 0) continue;
                    int column = x_offset + x;
                    int row = ascent - (y_offset + height) + y;
                    glyph[static_cast<size_t>((column < 8 ? 0 : 16) + row)] |=
                        static_cast<uint8_t>(0x80 >> (column & 7));
                }
            }
            return glyph;
        }
    }
    ADD_FAILURE() << "no glyph for " << std::hex << code << " in the BDF font";
    return glyph;
}

class GlyphTable : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { table = file_bytes(GLYPH_TABLE_FILE); }
    static std::vector<uint8_t> table;
};
std::vector<uint8_t> GlyphTable::table;

TEST_F(GlyphTable, HoldsEightySevenRowsOfNinetyFourGlyphs) {
    EXPECT_EQ(table.size(), quill::glyph_table_size);
}

TEST_F(GlyphTable, GlyphsAreTheFontsBitmapsInTheirCells) {
    ASSERT_EQ(table.size(), quill::glyph_table_size);
    const int codes[] = {
        0xB0A1, // first character of level 1, the start of the compiler's font cache
        0xC4E9, // last character served from that cache
        0xC4EA, // first one read from the file by itself
        0xA3C1, // full-width A, row 3
        0xA1A3, // ideographic full stop: ink low in the cell, so misplaced rows show
        0xD2BB, // the character "one": a single horizontal stroke
        0xF7FE, // the last cell of the table
    };
    for (int code : codes) {
        Glyph glyph = table_glyph(table, code);
        EXPECT_FALSE(is_blank(glyph)) << std::hex << code;
        EXPECT_EQ(glyph, bdf_glyph(code)) << std::hex << code;
    }
}

TEST_F(GlyphTable, CellsThatGb2312LeavesEmptyAreZero) {
    ASSERT_EQ(table.size(), quill::glyph_table_size);
    const int codes[] = {0xA1A1, 0xA2A1, 0xA2B0, 0xA9A1, 0xD7FA, 0xD7FE, 0xABA1, 0xAFFE};
    for (int code : codes)
        EXPECT_TRUE(is_blank(table_glyph(table, code))) << std::hex << code;
}

TEST_F(GlyphTable, OwnGlyphsOfTheHelpPageAreDrawn) {
    ASSERT_EQ(table.size(), quill::glyph_table_size);
    for (int code : {0xAFA1, 0xAFA2, 0xAFA3, 0xAFA9})
        EXPECT_FALSE(is_blank(table_glyph(table, code))) << std::hex << code;
}

TEST_F(GlyphTable, CentredDotIsCentred) {
    ASSERT_EQ(table.size(), quill::glyph_table_size);
    Glyph dot = table_glyph(table, 0xAFA9);
    int left = 16, right = -1, top = 16, bottom = -1;
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            if (pixel(dot, column, row)) {
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
    EXPECT_EQ(left + right, 15);
    EXPECT_EQ(top + bottom, 15);
    EXPECT_LE(right - left, 5) << "a dot, not a disc";
}

} // namespace
