// The viewer's 8x16 font: size, the exact box-drawing strokes, the edge bars, our own cells,
// and the ASCII glyphs of the console font.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "font_files.h"

namespace {

using Rows = std::array<uint8_t, 16>;

constexpr int first_code = 0x0B;
constexpr size_t font_size = 150 * 16;

Rows rows_of(const std::vector<uint8_t>& font, int code) {
    Rows rows{};
    for (size_t row = 0; row < rows.size(); ++row)
        rows[row] = font.at(static_cast<size_t>(code - first_code) * 16 + row);
    return rows;
}

// The strokes of a box piece: vertical strokes in columns 3 and 4, horizontal ones in rows 7
// and 8; a stroke leaving the cell runs to its edge, one ending inside meets the other stroke.
struct BoxPiece {
    int code;
    bool up, down, left, right;
};

Rows expected_box(const BoxPiece& piece) {
    Rows rows{};
    for (int row = 0; row < 16; ++row) {
        uint8_t bits = 0;
        if ((piece.up && row <= 8) || (piece.down && row >= 7)) bits |= 0x18;
        if (row == 7 || row == 8) {
            if (piece.left) bits |= 0xF8;  // columns 0..4
            if (piece.right) bits |= 0x1F; // columns 3..7
        }
        rows[static_cast<size_t>(row)] = bits;
    }
    return rows;
}

Rows same_rows(uint8_t bits) {
    Rows rows;
    rows.fill(bits);
    return rows;
}

class ViewerFont : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { font = file_bytes(VIEWER_FONT_FILE); }
    static std::vector<uint8_t> font;
};
std::vector<uint8_t> ViewerFont::font;

TEST_F(ViewerFont, Holds150GlyphsOf16Rows) {
    EXPECT_EQ(font.size(), font_size);
}

TEST_F(ViewerFont, BoxPiecesHaveExactStrokes) {
    ASSERT_EQ(font.size(), font_size);
    const BoxPiece pieces[] = {
        {0x7F, false, true, false, true}, // corner top-left
        {0x80, false, true, true, false}, // corner top-right
        {0x81, true, false, false, true}, // corner bottom-left
        {0x82, true, false, true, false}, // corner bottom-right
        {0x83, true, true, false, true},  // tee on the left edge
        {0x84, true, true, true, false},  // tee on the right edge
        {0x85, false, true, true, true},  // tee on the top edge
        {0x86, true, false, true, true},  // tee on the bottom edge
        {0x87, false, false, true, true}, // horizontal line
        {0x88, true, true, false, false}, // vertical line
        {0x9F, true, true, true, true},   // cross
    };
    for (const BoxPiece& piece : pieces)
        EXPECT_EQ(rows_of(font, piece.code), expected_box(piece)) << std::hex << piece.code;
}

TEST_F(ViewerFont, BarsAndHalfBlockCoverTheirEdges) {
    ASSERT_EQ(font.size(), font_size);
    EXPECT_EQ(rows_of(font, 0x9C), same_rows(0x80)) << "bar along the left edge";
    EXPECT_EQ(rows_of(font, 0x9D), same_rows(0x01)) << "bar along the right edge";
    Rows lower_half{};
    for (size_t row = 8; row < 16; ++row)
        lower_half[row] = 0xFF;
    EXPECT_EQ(rows_of(font, 0x9E), lower_half);
}

TEST_F(ViewerFont, EveryOwnCellIsDrawn) {
    ASSERT_EQ(font.size(), font_size);
    for (int code = first_code; code <= 0xA0; ++code) {
        if (code >= 0x20 && code <= 0x7E) continue;
        EXPECT_NE(rows_of(font, code), Rows{}) << std::hex << code;
    }
}

// A plain reading of a PSF1 font of 8x16 glyphs: the glyph of a character through the
// unicode table, or the glyph with its number when the font has none.
Rows console_glyph(const std::vector<uint8_t>& psf, int character) {
    size_t glyph_count = (psf.at(2) & 1) != 0 ? 512 : 256;
    size_t glyph_bytes = psf.at(3);
    size_t glyph = static_cast<size_t>(character);
    if ((psf.at(2) & 0x06) != 0) {
        size_t at = 4 + glyph_count * glyph_bytes;
        size_t index = 0;
        bool in_sequence = false;
        bool found = false;
        for (; at + 1 < psf.size() && index < glyph_count && !found; at += 2) {
            int value = psf[at] | psf[at + 1] << 8;
            if (value == 0xFFFF) {
                ++index;
                in_sequence = false;
            } else if (value == 0xFFFE) {
                in_sequence = true;
            } else if (!in_sequence && value == character) {
                glyph = index;
                found = true;
            }
        }
        EXPECT_TRUE(found) << "no glyph for " << character;
    }
    Rows rows{};
    for (size_t row = 0; row < 16; ++row)
        rows[row] = psf.at(4 + glyph * glyph_bytes + row);
    return rows;
}

TEST_F(ViewerFont, AsciiComesFromTheConsoleFont) {
    ASSERT_EQ(font.size(), font_size);
    std::vector<uint8_t> psf = file_bytes(CONSOLE_FONT_FILE);
    ASSERT_GE(psf.size(), 4u);
    ASSERT_EQ(psf[0], 0x36) << "the installed console font is PSF1";
    ASSERT_EQ(psf[1], 0x04);
    ASSERT_EQ(psf[3], 16);
    for (int character : {'A', 'g', '0', ' ', '~', '_', '|'})
        EXPECT_EQ(rows_of(font, character), console_glyph(psf, character))
            << static_cast<char>(character);
}

} // namespace
