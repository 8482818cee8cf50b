// The status-line settings that a document's commands write into the program
// reach the screen: label colour, style and text, the style of the rest of the
// line, and the colours of indicator, blank, lit and unlit labels, clock icon
// and clock.
#include "tests/viewer/viewer_fixture.h"

namespace quill::viewer_test {
namespace {

using run::StopReason;

// The two style flags have no "not checked" value, so every case states both. A case about colour
// alone therefore also proves that no underline or overline appeared in its cell.
struct SettingCase {
    const char* name;
    const char* command; // on a body line of its own
    int column;          // of the status row
    char code;           // expected glyph, 0 = not checked
    int colour;          // expected colour byte, -1 = not checked
    int background;      // expected background of a blank cell, -1 = not checked
    bool underline;
    bool overline;
};

class StatusSetting : public ViewerTest, public ::testing::WithParamInterface<SettingCase> {};

// Row 25 is the status row at the fixture's default height of 18: the title is row 0 and the
// window takes rows 1 to 24. The command stands on the first body line, so the setting has to take
// effect although the line belongs to the document's text.
TEST_P(StatusSetting, ReachesTheStatusRow) {
    const SettingCase& c = GetParam();
    build("Title\n" + std::string(c.command) + "\n" + numbered_lines(1, 60));
    ASSERT_EQ(start(), StopReason::idle);
    const run::TextCell shown = cell(25, c.column);
    if (c.code != 0) {
        EXPECT_EQ(shown.code, c.code) << row(25);
    }
    if (c.colour >= 0) {
        EXPECT_EQ(shown.colour, c.colour);
    }
    // A blank cell shows no foreground pixels, so its colour byte cannot be checked in full. Cases
    // that look at a blank give the background digit instead, such as 2 for the pair 2D.
    if (c.background >= 0) {
        EXPECT_EQ(background(25, c.column), c.background);
    }
    EXPECT_EQ(shown.underline, c.underline);
    EXPECT_EQ(shown.overline, c.overline);
}

// In the bar command an optional style character comes first: _ for underline, - for overline, =
// for both. Colour pairs follow by position, and a shorter list sets only the leading ones. In
// 1C2D3E4F5A6B they are indicator 1C, blanks 2D, lit labels 3E, unlit labels 4F, clock icon 5A and
// clock 6B. The clock reads " 9:05:00", so clock_column + 1 holds the 9 and clock_column + 3 the
// first 0.
INSTANTIATE_TEST_SUITE_P(
    Commands, StatusSetting,
    ::testing::Values(
        SettingCase{"label_default", "", 1, 0, 0x8A, -1, false, false},
        SettingCase{"label_colour_and_text", "`[1FAbc]", 0, 'A', 0x1F, -1, false, false},
        SettingCase{"label_text_keeps_the_rest", "`[1FAbc]", 3, '\x10', 0x1F, -1, false, false},
        SettingCase{"label_colour_covers_the_label", "`[1FAbc]", 7, ' ', -1, 1, false, false},
        SettingCase{"label_text_third", "`[1FAbc]", 2, 'c', 0x1F, -1, false, false},
        SettingCase{"label_underline", "`[_Quill]", 0, 'Q', 0x8A, -1, true, false},
        SettingCase{"label_overline", "`[-Quill]", 4, 'l', 0x8A, -1, false, true},
        SettingCase{"label_both", "`[=Quill]", 1, 'u', 0x8A, -1, true, true},
        SettingCase{"label_style_stays_in_label", "`[_Quill]", page_up_label_column, 'P', 0x8B, -1,
                    false, false},
        SettingCase{"rest_underline", "`|_", page_up_label_column, 'P', 0x8B, -1, true, false},
        SettingCase{"rest_overline", "`|-", clock_column + 1, '9', 0x8A, -1, false, true},
        SettingCase{"rest_both", "`|=", escape_label_column, 'E', 0x8B, -1, true, true},
        SettingCase{"rest_style_not_on_label", "`|=", 1, 0, 0x8A, -1, false, false},
        SettingCase{"blank_colour", "`|1C2D", 12, ' ', -1, 2, false, false},
        SettingCase{"lit_label_colour", "`|1C2D3E", print_label_column, 'F', 0x3E, -1, false,
                    false},
        SettingCase{"lit_label_colour_on_keys", "`|1C2D3E", page_up_label_column, 'P', 0x3E, -1,
                    false, false},
        SettingCase{"unlit_label_colour", "`|1C2D3E4F", tab_label_column, 'T', 0x4F, -1, false,
                    false},
        SettingCase{"clock_icon_colour", "`|1C2D3E4F5A", clock_icon_column, 0x0B, 0x5A, -1, false,
                    false},
        SettingCase{"clock_colour", "`|1C2D3E4F5A6B", clock_column + 1, '9', 0x6B, -1, false,
                    false},
        SettingCase{"style_and_colours", "`|_1C2D3E4F5A6B", clock_column + 3, '0', 0x6B, -1, true,
                    false}),
    CaseName());

TEST_F(ViewerTest, IndicatorColourFromTheDocumentBlinks) {
    build("Title\n`|1C\n" + numbered_lines(1, 60));
    ASSERT_EQ(start(), StopReason::idle);
    const uint8_t first = cell(25, indicator_column).colour;
    tick();
    const uint8_t second = cell(25, indicator_column).colour;
    // The blink flips only bit 3, the foreground's intensity, so the indicator alternates between
    // 0x1C and 0x14. The XOR holds whichever phase is drawn first, and masking with 0xF7 reduces
    // both to 0x14.
    EXPECT_EQ(first ^ second, 0x08);
    EXPECT_EQ(first & 0xF7, 0x14);
    EXPECT_EQ(cell(25, indicator_column).code, indicator_at_top);
}

TEST_F(ViewerTest, ChineseStatusLabel) {
    // B0 A1 is one GB code that fills columns 0 and 1, which puts Z in column 2. A hex escape in
    // C++ takes every hex digit after it, so the letter behind \xA1 must not be a digit or A to F.
    build("Title\n`[\xB0\xA1Z]\n" + numbered_lines(1, 60));
    ASSERT_EQ(start(), StopReason::idle);
    EXPECT_TRUE(chinese(25, 0, 0xB0A1));
    EXPECT_EQ(cell(25, 2).code, 'Z');
    // The label's remaining bytes keep the logo's last cells.
    EXPECT_EQ(cell(25, 3).code, '\x10');
}

TEST_F(ViewerTest, LabelColoursFromTheDocumentFollowTheKeyMask) {
    // The first four pairs are enough here, since only lit (3E) and unlit (4F) labels are
    // compared. Up and Help must come out lit, Down and End unlit, which shows that the mask picks
    // between the document's own two colours.
    build("Title\n`|1C2D3E4F`dnp\n" + numbered_lines(1, 60));
    ASSERT_EQ(start(), StopReason::idle);
    EXPECT_EQ(cell(25, up_label_column).colour, 0x3E);
    EXPECT_EQ(cell(25, down_label_column).colour, 0x4F);
    EXPECT_EQ(cell(25, end_label_column).colour, 0x4F);
    EXPECT_EQ(cell(25, help_label_column).colour, 0x3E);
}

// Every picture of the table is relocated, not only the first.
TEST_F(ViewerTest, AllPicturesOfTheTableAreShown) {
    // Each picture is one solid colour, so a single pixel tells which one was drawn. The files
    // must exist before build, because the compiler runs in the work directory and finds them
    // there.
    add_file("one.bmp", bmp_picture(16, 18, [](int, int) -> uint8_t { return 10; }));
    add_file("two.bmp", bmp_picture(16, 18, [](int, int) -> uint8_t { return 13; }));
    add_file("three.bmp", bmp_picture(16, 18, [](int, int) -> uint8_t { return 5; }));
    // The last two commands show pictures 1 and 3 again by number, so their colours 10 and 5 are
    // expected a second time, at columns 30 and 40.
    build("Pictures\n`{one}`s10`{two}`s10`{three}`s10`<01`s10`<03\n");
    ASSERT_EQ(start(), StopReason::idle);
    const int y = 18 + 9;
    EXPECT_EQ(pixel(4, y), 10);
    EXPECT_EQ(pixel(10 * 8 + 4, y), 13);
    EXPECT_EQ(pixel(20 * 8 + 4, y), 5);
    EXPECT_EQ(pixel(30 * 8 + 4, y), 10);
    EXPECT_EQ(pixel(40 * 8 + 4, y), 5);
}

} // namespace
} // namespace quill::viewer_test
