// Drawing: pictures over the text, underline and overline, box lines through
// the gap rows, skipped cells and full lines.
#include "tests/viewer/viewer_fixture.h"

namespace quill::viewer_test {
namespace {

using run::StopReason;

// 16 x 54: top row light green, bottom row light magenta, green between.
uint8_t striped(int, int y) {
    // The first and last rows differ from the body, so a picture drawn one row off or cut at the
    // wrong end fails, where a plain fill could pass.
    return y == 0 ? 10 : y == 53 ? 13 : 2;
}

// Each case follows one formula: the last picture row lies at the foot of the token's text row,
// the picture reaches 54 rows up from there, and the title row cuts it. Window row 3 at height 18
// gives 72 - 54 = 18; window row 2 gives 0, raised to 18 by the title.
struct PictureRowCase {
    const char* name;
    int window_row;      // where the picture token stands
    int first_pixel_row; // topmost pixel row drawn
    int row_height = 18;
};

class PictureRows : public ViewerTest, public ::testing::WithParamInterface<PictureRowCase> {};

TEST_P(PictureRows, PictureGrowsUpFromItsRowAndSparesTheTitle) {
    const PictureRowCase& c = GetParam();
    add_file("pic.bmp", bmp_picture(16, 54, striped));
    // The `l command in the title line sets the document's line height, so row_height below must
    // be given the same value before rows are turned into pixels.
    std::string source = "Title`l" + std::to_string(c.row_height) + "\n";
    // Row 0 is the title, so window_row - 1 filler lines put the picture token on exactly
    // window_row.
    for (int r = 1; r < c.window_row; ++r)
        source += "Above\n";
    source += "Pic`{pic}\nBelow\n";
    build(source);
    row_height = c.row_height;
    ASSERT_EQ(start(), StopReason::idle);

    EXPECT_EQ(text(0), "Title");
    EXPECT_EQ(text(c.window_row + 1), "Below");
    const int bottom = (c.window_row + 1) * c.row_height - 1;
    for (int y = 0; y < 200; ++y) {
        // Counts picture rows back from the bottom, so a cut picture loses its top. For window row
        // 1, bottom is 35 and y 18 gives data row 36: rows 0 to 35 are hidden and 36 to 53 remain.
        const int data_row = y - (bottom - 53);
        // "Pic" fills three columns of 8 pixels, so the picture starts at x 24 and its 16 pixels
        // end before x 40.
        for (int x = 24; x < 40; ++x) {
            if (y < c.first_pixel_row || y > bottom) {
                // Text may lie outside the picture's rows, so the test asks only that none of the
                // three picture colours appears there.
                const uint8_t p = pixel(x, y);
                EXPECT_TRUE(p != 2 && p != 10 && p != 13) << "x " << x << " y " << y;
            } else {
                EXPECT_EQ(pixel(x, y), striped(x - 24, data_row)) << "x " << x << " y " << y;
            }
        }
        // Nothing beside it.
        EXPECT_NE(pixel(40, y), 2) << "y " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PictureRows,
                         ::testing::Values(PictureRowCase{"window_row_3", 3, 18},
                                           PictureRowCase{"window_row_2", 2, 18},
                                           PictureRowCase{"window_row_1", 1, 18},
                                           PictureRowCase{"window_row_5", 5, 54},
                                           PictureRowCase{"l24_window_row_3", 3, 42, 24},
                                           PictureRowCase{"l24_window_row_2", 2, 24, 24}),
                         CaseName());

// The token stands on row 3, so the 54 rows of the picture fill pixel rows 18 to 71. Column 76 is
// x 608, which leaves 640 - 608 = 32 of its 40 pixels on the screen.
TEST_F(ViewerTest, PictureIsCutAtTheRightEdge) {
    // 40 pixels wide from column 76: the left pixel light green, the last 8 light
    // magenta, green between; only 32 pixels fit.
    add_file("wide.bmp", bmp_picture(40, 54, [](int x, int) -> uint8_t {
                 return x == 0 ? 10 : x >= 32 ? 13 : 2;
             }));
    build("Title\nAbove\nAbove\n`s76`{wide}\nBelow\n");
    ASSERT_EQ(start(), StopReason::idle);
    EXPECT_EQ(text(0), "Title");
    EXPECT_EQ(text(1).substr(0, 6), "Above ");
    for (int y = 18; y < 72; ++y) {
        EXPECT_EQ(pixel(608, y), 10) << "y " << y;
        for (int x = 609; x < 640; ++x)
            EXPECT_EQ(pixel(x, y), 2) << "x " << x << " y " << y;
    }
    // The cut pixels are the light magenta ones. If a row ran on past the screen edge they would
    // turn up at the left, one pixel row further down, so this scan goes well below the picture.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_NE(pixel(x, y), 13) << "x " << x << " y " << y;
    EXPECT_EQ(text(4), "Below");
}

// Nine pixels a row: the low half of each row's fifth byte is no pixel.
TEST_F(ViewerTest, OddWidthPictureDrawsOnlyItsPixels) {
    add_file("odd.bmp", bmp_picture(9, 18, [](int x, int) -> uint8_t { return x == 8 ? 13 : 2; }));
    // Background 7 carries over from row 1 to row 2. On it a stray pixel of colour 0 from the
    // unused half byte would show, which it would not on black.
    build("Title\n`c70" + std::string(20, ' ') + "\n`s04`{odd}\n");
    ASSERT_EQ(start(), StopReason::idle);
    // The picture stands on row 2 and reaches up into row 1.
    for (int y = 18; y < 54; ++y) {
        // Text row 2 covers pixel rows 36 to 53, the full height of this 18-row picture; the rows
        // above must keep the plain background.
        const bool drawn = y >= 36;
        for (int x = 32; x < 40; ++x)
            EXPECT_EQ(pixel(x, y), drawn ? 2 : 7) << "x " << x << " y " << y;
        EXPECT_EQ(pixel(40, y), drawn ? 13 : 7) << "y " << y;
        EXPECT_EQ(pixel(41, y), 7) << "y " << y;
    }
}

TEST_F(ViewerTest, MissingPictureShowsTheBuiltInPicture) {
    build("Title\nAbove\nAbove\n`{missing}\n");
    ASSERT_EQ(start(), StopReason::idle);
    // No add_file call supplies "missing". The token stands on window row 3, whose last pixel row
    // is (3 + 1) * 18 - 1 = 71.
    EXPECT_EQ(builtin_picture_mismatches(0, 71), 0);
}

// Serves both LineStyles and BoxLines. The command is appended to the title line; an empty one
// keeps the default height, so row_height must then be 18.
struct LineStyleCase {
    const char* name;
    const char* line_height_command;
    int row_height;
};

class LineStyles : public ViewerTest, public ::testing::WithParamInterface<LineStyleCase> {};

TEST_P(LineStyles, UnderlineOnTheLastPixelRowOverlineOnTheFirst) {
    const LineStyleCase& c = GetParam();
    // Each style command switches its style on and, when repeated, off again. The five lines are
    // underline, overline, both, an underlined Chinese character and an unstyled line for
    // comparison.
    build("Title" + std::string(c.line_height_command) +
          "\n`uHello`u x\n`aHello`a x\n`=Hello`= x\n`u\xB0\xA1`u x\nHello x\n");
    row_height = c.row_height;
    ASSERT_EQ(start(), StopReason::idle);
    const int h = c.row_height;
    struct Expected {
        int text_row;
        int width; // pixels styled
        bool under;
        bool over;
        bool top_row_blank; // the glyphs leave their first pixel row empty
    };
    // Five letters cover 5 * 8 = 40 pixels and one Chinese character 16. Row 4 sets top_row_blank
    // to false because its glyph may use its own first pixel row, so that row is not compared
    // there.
    const Expected rows[] = {{1, 40, true, false, true},
                             {2, 40, false, true, true},
                             {3, 40, true, true, true},
                             {4, 16, true, false, false},
                             {5, 40, false, false, true}};
    for (const Expected& e : rows) {
        const int y0 = e.text_row * h;
        for (int x = 0; x < e.width; ++x) {
            // Glyphs take the first 16 pixel rows of a text row and the underline takes the last.
            // At height 18 that leaves one blank row between them, at height 24 seven.
            EXPECT_EQ(pixel(x, y0 + h - 1), e.under ? 7 : 0) << "row " << e.text_row << " x " << x;
            if (e.over || e.top_row_blank) {
                EXPECT_EQ(pixel(x, y0), e.over ? 7 : 0) << "row " << e.text_row << " x " << x;
            }
            // The gap between glyph and underline stays background.
            for (int y = y0 + 16; y < y0 + h - 1; ++y)
                EXPECT_EQ(pixel(x, y), 0) << "row " << e.text_row << " x " << x << " y " << y;
        }
        // The blank after the styled text is plain.
        for (int x = e.width; x < e.width + 8; ++x) {
            EXPECT_EQ(pixel(x, y0 + h - 1), 0) << "row " << e.text_row << " x " << x;
            EXPECT_EQ(pixel(x, y0), 0) << "row " << e.text_row << " x " << x;
        }
    }
    EXPECT_TRUE(chinese(4, 0, 0xB0A1));
    EXPECT_EQ(text(1), "Hello x");
}

INSTANTIATE_TEST_SUITE_P(Heights, LineStyles,
                         ::testing::Values(LineStyleCase{"default", "", 18},
                                           LineStyleCase{"l24", "`l24", 24}),
                         CaseName());

// A Chinese character whose glyph reaches its bottom pixel row.
uint16_t glyph_touching_bottom() {
    for (int first = 0xB0; first <= 0xD7; ++first)
        for (int second = 0xA1; second <= 0xFE; ++second) {
            const auto code = static_cast<uint16_t>(first << 8 | second);
            const std::vector<uint8_t> glyph = glyph_of(code);
            // Bytes 15 and 31 are the two halves of the bottom pixel row, as the glyph is stored
            // as two 16-byte strips, each 8 pixels wide. The empty test must come first, or the
            // indexing would read past a missing glyph.
            if (!glyph.empty() && (glyph[15] != 0 || glyph[31] != 0)) return code;
        }
    // Zero means that no character qualified; the caller asserts against it before it builds a
    // document.
    return 0;
}

class BoxLines : public ViewerTest, public ::testing::WithParamInterface<LineStyleCase> {};

TEST_P(BoxLines, VerticalStrokesRunThroughTheGapRows) {
    const LineStyleCase& c = GetParam();
    // Only a glyph with ink in its bottom row can reveal a wrong extension into the gap. With a
    // blank bottom row the last check of this test would pass whatever the viewer did.
    const uint16_t tall = glyph_touching_bottom();
    ASSERT_NE(tall, 0);
    const std::string chinese_char{static_cast<char>(tall >> 8), static_cast<char>(tall & 0xFF)};
    build("Title" + std::string(c.line_height_command) +
          "\n`x7F`x87`x87`x80\n`x88  `x88\n`x83`x87`x87`x84\n`x81`x87`x87`x82\n" + chinese_char +
          "\n");
    row_height = c.row_height;
    ASSERT_EQ(start(), StopReason::idle);
    const int h = c.row_height;
    EXPECT_EQ(row(2).substr(0, 4), "\x88  \x88");
    EXPECT_EQ(row(1).substr(0, 4), "\x7F\x87\x87\x80");
    // Left and right edges: pixel columns 3 and 4 of columns 0 and 3, unbroken
    // from the middle of row 1 to the middle of row 4.
    for (int y = h + 9; y <= 4 * h + 6; ++y)
        for (int x : {3, 4, 27, 28})
            EXPECT_EQ(pixel(x, y), 7) << "x " << x << " y " << y;
    // Below the bottom corners nothing continues.
    for (int y = 4 * h + 10; y < 5 * h; ++y)
        for (int x : {3, 4, 27, 28})
            EXPECT_EQ(pixel(x, y), 0) << "x " << x << " y " << y;
    // A Chinese glyph is not extended into the gap.
    EXPECT_TRUE(chinese(5, 0, tall));
    // The glyph ends at pixel row 15 of its text row, so the gap is two rows at height 18 and
    // eight at height 24.
    for (int y = 5 * h + 16; y < 6 * h; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(pixel(x, y), 0) << "x " << x << " y " << y;
}

INSTANTIATE_TEST_SUITE_P(Heights, BoxLines,
                         ::testing::Values(LineStyleCase{"default", "", 18},
                                           LineStyleCase{"l24", "`l24", 24}),
                         CaseName());

TEST_F(ViewerTest, SkippedCellsKeepWhatTheScreenHeld) {
    build("Title\n" + numbered_lines(1, 24) + "`s05XYZ\n" + numbered_lines(26, 40));
    ASSERT_EQ(start(), StopReason::idle);
    EXPECT_EQ(text(24), "Line 24");
    press("Down");
    // The new bottom row is drawn over the old one, which moved up.
    EXPECT_EQ(text(23), "Line 24");
    EXPECT_EQ(text(24), "Line XYZ");
}

TEST_F(ViewerTest, SkipAtTheStartOfAWindowKeepsTheTextBelow) {
    // After Up the freed top row is drawn over what scrolled down from it.
    build("Title\n`s05XYZ\n" + numbered_lines(2, 40));
    ASSERT_EQ(start(), StopReason::idle);
    EXPECT_EQ(text(1), "     XYZ");
    press("Down");
    EXPECT_EQ(text(1), "Line 02");
    press("Up");
    EXPECT_EQ(text(1), "Line XYZ");
    EXPECT_EQ(text(2), "Line 02");
}

// 78 letters and a character two columns wide make exactly 80 columns. "Next" on row 2 shows that
// a full row adds no extra line.
TEST_F(ViewerTest, GlyphAtColumn78FillsTheRowWithoutWrapping) {
    build("Title\n" + std::string(78, 'a') + "\xB0\xA1\nNext\n");
    ASSERT_EQ(start(), StopReason::idle);
    EXPECT_EQ(row(1).substr(0, 78), std::string(78, 'a'));
    EXPECT_TRUE(chinese(1, 78, 0xB0A1));
    EXPECT_EQ(text(2), "Next");
}

TEST_F(ViewerTest, EmptyLineIsDrawnInItsOwnColour) {
    build("Title\n`c1E\nAfter\n");
    ASSERT_EQ(start(), StopReason::idle);
    EXPECT_EQ(text(1), "");
    // The first, a middle and the last column show that the background covers the full width of a
    // line without text.
    for (int column : {0, 40, 79})
        EXPECT_EQ(background(1, column), 1) << "column " << column;
    // The colour command holds beyond its own line: "After" has none of its own and still gets 1E.
    EXPECT_EQ(cell(2, 0).colour, 0x1E);
}

} // namespace
} // namespace quill::viewer_test

namespace quill::viewer_test {
namespace {

// Colour numbers that the BMP palette order keeps as they are.
constexpr uint8_t unmapped_colours[] = {2, 5, 7, 8, 10, 13, 15};

// 24 x 54, each pixel row in its own band colour.
uint8_t banded(int, int y) {
    // Neighbouring rows always differ, and a shift by one text row, 18 pixel rows, moves the bands
    // by 18 mod 7 = 4, so it cannot pass unnoticed.
    return unmapped_colours[y % 7];
}

struct BelowCase {
    const char* name;
    const char* keys;
    int bottom_pixel_row; // where the picture's last row would stand
};

class PictureBelowTheWindow : public ViewerTest, public ::testing::WithParamInterface<BelowCase> {};

TEST_P(PictureBelowTheWindow, ReachesUpIntoItButNotOverTheStatusRow) {
    const BelowCase& c = GetParam();
    add_file("band.bmp", bmp_picture(24, 54, banded));
    // The picture stands on body line 25, just below the 24-row window.
    build("Title\n" + numbered_lines(1, 24) + "`{band}Line 25\n" + numbered_lines(26, 40));
    ASSERT_EQ(start(), StopReason::idle);
    press(c.keys);
    tick();
    const int window_end = 25 * 18; // first pixel row of the status row
    for (int y = 18; y < 480; ++y) {
        // At the start the picture would cover pixel rows 414 to 467. The window ends at 449, so
        // data rows 0 to 35 show and the last 18 are cut.
        const int data_row = y - (c.bottom_pixel_row - 53);
        const bool inside = data_row >= 0 && data_row < 54 && y < window_end;
        for (int x = 0; x < 24; ++x) {
            if (inside) {
                EXPECT_EQ(pixel(x, y), banded(x, data_row)) << "x " << x << " y " << y;
            } else if (y >= window_end) {
                // These are bands 0, 1 and 5 of the seven, so any four adjacent picture rows that
                // spill over contain at least one of them. The other band colours are not tested
                // here.
                EXPECT_FALSE(pixel(x, y) == 2 || pixel(x, y) == 5 || pixel(x, y) == 13)
                    << "x " << x << " y " << y;
            }
        }
    }
    EXPECT_EQ(row(25).substr(page_up_label_column, 6), "PageUp");
}

// Down Up must end with the same pixels as the start, though the picture was moved and partly
// redrawn on the way.
INSTANTIATE_TEST_SUITE_P(Keys, PictureBelowTheWindow,
                         ::testing::Values(BelowCase{"start", "", 26 * 18 - 1},
                                           BelowCase{"down", "Down", 25 * 18 - 1},
                                           BelowCase{"down_down", "Down Down", 24 * 18 - 1},
                                           BelowCase{"down_up", "Down Up", 26 * 18 - 1},
                                           BelowCase{"page_down", "PgDn", 9 * 18 - 1}),
                         CaseName());

class PictureNearTheTop : public ViewerTest, public ::testing::WithParamInterface<BelowCase> {};

// At the start the picture fits exactly between the title and the foot of row 3, pixel rows 18 to
// 71. One line down, its first 18 rows fall behind the title, and Up has to bring them back. Tab
// selects the link on the line just below, which must leave the picture intact.
TEST_P(PictureNearTheTop, OneRowScrollsAndTabKeepItWhole) {
    const BelowCase& c = GetParam();
    add_file("band.bmp", bmp_picture(24, 54, banded));
    // The picture stands on body line 3, a link on line 4.
    build("Title\nLine 01\nLine 02\n`{band}Line 03\nLine 04 `\\go\\\n" + numbered_lines(5, 40));
    ASSERT_EQ(start(), StopReason::idle);
    press(c.keys);
    for (int y = 0; y < 25 * 18; ++y) {
        const int data_row = y - (c.bottom_pixel_row - 53);
        const bool inside = data_row >= 0 && data_row < 54 && y >= 18;
        for (int x = 0; x < 24; ++x) {
            if (inside) {
                EXPECT_EQ(pixel(x, y), banded(x, data_row)) << "x " << x << " y " << y;
            } else {
                EXPECT_FALSE(pixel(x, y) == 2 || pixel(x, y) == 5 || pixel(x, y) == 13)
                    << "x " << x << " y " << y;
            }
        }
    }
    EXPECT_EQ(text(0), "Title");
}

INSTANTIATE_TEST_SUITE_P(Keys, PictureNearTheTop,
                         ::testing::Values(BelowCase{"start", "", 4 * 18 - 1},
                                           BelowCase{"down", "Down", 3 * 18 - 1},
                                           BelowCase{"down_up", "Down Up", 4 * 18 - 1},
                                           BelowCase{"down_down_up", "Down Down Up", 3 * 18 - 1},
                                           BelowCase{"tab", "Tab", 4 * 18 - 1},
                                           BelowCase{"down_tab", "Down Tab", 3 * 18 - 1},
                                           BelowCase{"tab_down_up", "Tab Down Up", 4 * 18 - 1}),
                         CaseName());

} // namespace
} // namespace quill::viewer_test

namespace quill::viewer_test {
namespace {

// 3,000 different Chinese characters, 39 a line: the glyph block grows to
// about 98 KB, so glyphs are found beyond its first 64 KB.
uint16_t nth_level_one_code(int n) {
    // The second byte runs through 94 values, 0xA1 to 0xFE, before the first byte steps. So n = 94
    // gives 0xB1A1 and the last one used, n = 2999, gives 0xCFF6.
    return static_cast<uint16_t>((0xB0 + n / 94) << 8 | (0xA1 + n % 94));
}

constexpr int many_glyphs = 3000;
// Each character takes two columns, so a line uses 78 of the 80 and does not wrap; the line
// arithmetic below depends on that.
constexpr int glyphs_per_line = 39;

std::string many_glyph_source() {
    std::string text = "Glyphs";
    for (int n = 0; n < many_glyphs; ++n) {
        // The break comes before each group, so the first one ends the title and no line break
        // follows the last character. An extra line at the end would shift the window that End
        // shows.
        if (n % glyphs_per_line == 0) text += "\n";
        const uint16_t code = nth_level_one_code(n);
        text += static_cast<char>(code >> 8);
        text += static_cast<char>(code & 0xFF);
    }
    return text;
}

struct GlyphWindowCase {
    const char* name;
    const char* keys;
    int top_line; // 1-based body line on window row 1
};

class ManyGlyphs : public ViewerTest, public ::testing::WithParamInterface<GlyphWindowCase> {};

TEST_P(ManyGlyphs, EveryCellShowsItsCharacter) {
    const GlyphWindowCase& c = GetParam();
    build(many_glyph_source());
    ASSERT_EQ(start(), StopReason::idle);
    press(c.keys);
    for (int r = 1; r <= 24; ++r) {
        const int line = c.top_line + r - 1;
        for (int i = 0; i < glyphs_per_line; ++i) {
            const int n = (line - 1) * glyphs_per_line + i;
            if (n >= many_glyphs) break;
            EXPECT_TRUE(chinese(r, 2 * i, nth_level_one_code(n)))
                << "row " << r << " column " << 2 * i << " code " << std::hex
                << nth_level_one_code(n);
        }
    }
}

constexpr int many_glyph_lines = (many_glyphs + glyphs_per_line - 1) / glyphs_per_line;

INSTANTIATE_TEST_SUITE_P(Windows, ManyGlyphs,
                         ::testing::Values(GlyphWindowCase{"start", "", 1},
                                           GlyphWindowCase{"end", "End", many_glyph_lines - 23},
                                           GlyphWindowCase{"end_up", "End Up",
                                                           many_glyph_lines - 24}),
                         CaseName());

TEST_F(ViewerTest, ManyGlyphsExportTheirCodes) {
    const std::string source = many_glyph_source();
    build(source, "/s");
    EXPECT_EQ(start(run::Machine::vga, " /e"), StopReason::exited);
    std::string expected;
    for (char c : source) {
        // Both bytes of each character are 0xA1 or higher, so a line feed byte is always a real
        // line break and never half a character.
        if (c == '\n') expected += '\r';
        expected += c;
    }
    // The export ends with 0x1A, the DOS end-of-file mark, hence the one extra byte in the
    // message. Comparing inside EXPECT_TRUE keeps thousands of unreadable bytes out of a failure
    // report.
    EXPECT_TRUE(dos_output() == expected + "\x1A")
        << "exported " << dos_output().size() << " bytes, expected " << expected.size() + 1;
}

} // namespace
} // namespace quill::viewer_test
