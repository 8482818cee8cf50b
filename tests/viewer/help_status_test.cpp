// The help box (F1) and the built-in status line: clock, scroll indicator and
// the document's own status line.
#include "tests/viewer/viewer_fixture.h"

namespace quill::viewer_test {
namespace {

using run::Machine;
using run::StopReason;

// The box keeps its own row height of 18 pixels whatever height the document sets, so cells inside
// it are read with this height and cells of the document with row_height.
inline constexpr int help_row_height = 18;
// Colours hold the background in the high four bits and the text colour in the low four: text 1 on
// background 7.
inline constexpr uint8_t help_key_colour = 0x71;

// "Line 60" is the last line: no line end after it.
const std::string sixty_lines = "Title\n" + numbered_lines(1, 59) + "Line 60";

// help_row counts rows of 18 pixels from the top of the screen; window_rows counts document rows
// between the title row and the status row, which puts the status line on row window_rows + 1.
struct HelpPlaceCase {
    const char* name;
    Machine machine;
    const char* line_height_command;
    int row_height;
    int help_row;
    int window_rows;
};

class HelpPlace : public ViewerTest, public ::testing::WithParamInterface<HelpPlaceCase> {};

TEST_P(HelpPlace, BoxStandsInTheMiddleOfTheWindow) {
    const HelpPlaceCase& c = GetParam();
    // The line height command stands on the title line, so it is in force before the first row of
    // the body.
    build("Title" + std::string(c.line_height_command) + "\n" + numbered_lines(1, 60));
    // The fixture's readers use this height unless they are given one, so it must match the height
    // the document sets.
    row_height = c.row_height;
    ASSERT_EQ(start(c.machine), StopReason::idle);
    press("F1");
    const int h = help_row_height;
    const int top = c.help_row;
    const std::string keys_row = row(top + 6, h);
    EXPECT_EQ(keys_row.substr(31, 3), "\x18 \x19") << keys_row;
    // The 21 characters include the blank after Home, so the cell behind the label is checked too.
    EXPECT_EQ(keys_row.substr(35, 21), "PageUp PageDown Home ") << keys_row;
    EXPECT_EQ(cell(top + 6, 35, h).colour, help_key_colour);
    EXPECT_EQ(row(top + 7, h).substr(31, 14), "Tab  Shift+Tab");
    EXPECT_EQ(row(top + 8, h).substr(31, 5), "Enter");
    EXPECT_EQ(row(top + 9, h).substr(31, 10), "Ctrl+Enter");
    EXPECT_EQ(row(top + 10, h).substr(31, 2), "F7");
    // Takes pixels: the left edge and the bottom line. With the box at row 5 the bottom is 9 * 18
    // - 1 = 161, the last pixel line of screen row 8.
    EXPECT_EQ(builtin_picture_mismatches(21 * 8, (top + 4) * h - 1), 0);

    // The menu labels are the interface glyphs.
    row_height = h;
    EXPECT_TRUE(chinese(top + 6, 20, 0xC4DA) && chinese(top + 6, 22, 0xC8DD)) << "contents";
    EXPECT_TRUE(chinese(top + 6, 24, 0xD2C6) && chinese(top + 6, 26, 0xB6AF)) << "move";
    EXPECT_TRUE(chinese(top + 7, 20, 0xD6F7) && chinese(top + 7, 26, 0xD4F1)) << "select";
    EXPECT_TRUE(chinese(top + 8, 24, 0xCCF8) && chinese(top + 8, 26, 0xD7AA)) << "jump";
    EXPECT_TRUE(chinese(top + 9, 20, 0xB7B5) && chinese(top + 9, 26, 0xBBD8)) << "return";
    EXPECT_TRUE(chinese(top + 10, 20, 0xB4F2) && chinese(top + 10, 26, 0xB1BE)) << "print text";

    // The document's own row height comes back with the window.
    row_height = c.row_height;
    press("Down");
    tick();
    EXPECT_EQ(text(1), "Line 02");
    EXPECT_EQ(row(c.window_rows + 1).substr(page_up_label_column, 6), "PageUp");
}

// A box that covers the title row must not leave its remains there.
TEST_P(HelpPlace, TitleRowIsWholeAgainAfterTheBox) {
    const HelpPlaceCase& c = GetParam();
    // 66 characters, so the title runs on beneath the box columns. The bare word of five letters
    // would end left of the box and show no damage there.
    const std::string title = "Title " + std::string(60, 'T');
    build(title + std::string(c.line_height_command) + "\n" + numbered_lines(1, 60));
    row_height = c.row_height;
    ASSERT_EQ(start(c.machine), StopReason::idle);
    press("F1 x");
    EXPECT_EQ(text(0), title);
    EXPECT_EQ(text(1), "Line 01");
    // A box reaching down over the status row does not leave it either.
    EXPECT_EQ(row(c.window_rows + 1).substr(page_up_label_column, 6), "PageUp");
}

// The row counts fit screens of 480 and 350 pixels less the title and status rows: 480 / 18 = 26
// gives 24, 350 / 25 = 14 gives 12. The box is 13 rows high and its place fits (window_rows - 13)
// / 2, never below 0: 24 rows give 5, 17 give 2. From 13 rows down it starts at row 0 and covers
// the title.
INSTANTIATE_TEST_SUITE_P(
    Geometry, HelpPlace,
    ::testing::Values(HelpPlaceCase{"vga", Machine::vga, "", 18, 5, 24},
                      HelpPlaceCase{"ega", Machine::ega, "", 18, 2, 17},
                      HelpPlaceCase{"vga_13_rows", Machine::vga, "`l32", 32, 0, 13},
                      HelpPlaceCase{"vga_11_rows", Machine::vga, "`l36", 36, 0, 11},
                      HelpPlaceCase{"ega_12_rows", Machine::ega, "`l25", 25, 0, 12},
                      HelpPlaceCase{"ega_1_row", Machine::ega, "`l99", 99, 0, 1}),
    CaseName());

// The default title lines: "QUILLEX V4.01" in full-width letters, then the
// logo; the rights notice ends with the ideographic full stop.
TEST_F(ViewerTest, HelpBoxShowsTheInterfaceTitleLines) {
    build(sixty_lines);
    ASSERT_EQ(start(), StopReason::idle);
    press("F1");
    // A full-width letter is 0xA3 followed by its ASCII code plus 0x80, so Q (0x51) is 0xA3D1.
    const uint16_t first_line[] = {0xA3D1, 0xA3D5, 0xA3C9, 0xA3CC, 0xA3CC, 0xA3C5, 0xA3D8,
                                   0xA1A1, 0xA3D6, 0xA3B4, 0xAFA9, 0xA3B0, 0xA3B1};
    for (int i = 0; i < 13; ++i) {
        // The full-width space is passed over, but it still takes its two columns: the glyph after
        // it is looked for at column 49.
        if (first_line[i] == 0xA1A1) continue;
        EXPECT_TRUE(chinese(6, 33 + 2 * i, first_line[i])) << "glyph " << i;
    }
    EXPECT_EQ(cell(6, 33).colour, 0x7A);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(chinese(7, 33 + 2 * i, static_cast<uint16_t>(0xAFA1 + i))) << "logo " << i;
    // The three logo glyphs end at column 38. The 20 columns after them, up to 58 where the line
    // above ends, must be blank.
    EXPECT_EQ(row(7).substr(39, 20), std::string(20, ' '));
    EXPECT_TRUE(chinese(8, 45, 0xA1A3));
}

TEST_F(ViewerTest, HelpBoxLeavesTheDocumentBesideIt) {
    build(sixty_lines);
    ASSERT_EQ(start(), StopReason::idle);
    press("F1");
    // Box rows 5 to 17; the columns left of it and the rows around it keep the document.
    EXPECT_EQ(text(4), "Line 04");
    // Row 11 also holds the box's key labels, so only the seven columns of the document's text are
    // compared.
    EXPECT_EQ(row(11).substr(0, 7), "Line 11");
    EXPECT_EQ(text(18), "Line 18");
    EXPECT_EQ(text(0), "Title");
    // The frame's open part (columns 47 to 59 of box lines 8 to 10) shows the document.
    EXPECT_EQ(background(13, 50), 0);
    EXPECT_EQ(background(12, 50), 7);
}

TEST_F(ViewerTest, HelpBoxShowsTheBuiltInPicture) {
    build(sixty_lines);
    ASSERT_EQ(start(), StopReason::idle);
    press("F1");
    // At column 21, bottom on box line 3 (screen row 8).
    EXPECT_EQ(builtin_picture_mismatches(21 * 8, 9 * help_row_height - 1), 0);
}

struct HelpKeyCase {
    const char* name;
    const char* keys; // after F1
    const char* top_text;
};

// The box doesn't swallow the key that removes it: each case expects the window where the same key
// would leave it without help.
class KeyWhileHelpIsUp : public ViewerTest, public ::testing::WithParamInterface<HelpKeyCase> {};

TEST_P(KeyWhileHelpIsUp, DoesItsWorkAndTakesTheBoxAway) {
    const HelpKeyCase& c = GetParam();
    build(sixty_lines);
    ASSERT_EQ(start(), StopReason::idle);
    press("F1");
    // Makes sure that the box really is up; otherwise the checks for its removal would pass
    // without proving anything.
    ASSERT_EQ(row(11).substr(35, 6), "PageUp");
    press(c.keys);
    EXPECT_EQ(text(1), c.top_text);
    for (int r = 5; r <= 17; ++r)
        EXPECT_EQ(text(r).substr(0, 5), "Line ") << "row " << r;
    // "Line " and two digits make seven characters. A remnant of the key labels, which start at
    // column 20 on this row, would make the text longer.
    EXPECT_EQ(text(11).size(), 7u) << text(11);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyWhileHelpIsUp,
                         ::testing::Values(HelpKeyCase{"f1_again", "F1", "Line 01"},
                                           HelpKeyCase{"down", "Down", "Line 02"},
                                           HelpKeyCase{"page_down", "PgDn", "Line 25"},
                                           HelpKeyCase{"end", "End", "Line 37"},
                                           HelpKeyCase{"tab_without_links", "Tab", "Line 01"},
                                           HelpKeyCase{"no_meaning", "x", "Line 01"},
                                           HelpKeyCase{"up_at_top", "Up", "Line 01"}),
                         CaseName());

// A picture under the box stays covered while the box is up and comes back
// with the window.
TEST_F(ViewerTest, PictureUnderTheHelpBoxReturnsWithTheWindow) {
    // The picture must be there before build, since the document names it. It is 16 by 18 pixels,
    // two columns by one row, all in colour 13.
    add_file("red.bmp", bmp_picture(16, 18, [](int, int) -> uint8_t { return 13; }));
    build("Title\n" + numbered_lines(1, 8) + "Line 09 `s20`{red}\n" + numbered_lines(10, 60));
    ASSERT_EQ(start(), StopReason::idle);
    const int x = 28 * 8 + 4;
    const int y = 9 * 18 + 9;
    EXPECT_EQ(pixel(x, y), 13);
    press("F1");
    EXPECT_EQ(pixel(x, y), 7);
    // A clock second passes with the box up: refreshing the screen then must not bring the picture
    // through.
    tick();
    EXPECT_EQ(pixel(x, y), 7);
    press("x");
    EXPECT_EQ(pixel(x, y), 13);
    EXPECT_EQ(text(11), "Line 11");
}

TEST_F(ViewerTest, PrintAndHotKeyWhileHelpIsUp) {
    build("Help\nPrint`kq\n" + numbered_lines(2, 29) + "`tqTopic\nLast", "/p");
    ASSERT_EQ(start(), StopReason::idle);
    press("F1 F7");
    // The printout holds the body without the title and without the commands, with CR LF between
    // lines and none after the last.
    std::string expected = "Print\r\n";
    for (int n = 2; n <= 29; ++n)
        expected += line_label(n) + "\r\n";
    EXPECT_EQ(printer(), expected + "Topic\r\nLast");
    EXPECT_EQ(text(11), "Line 11");
    press("F1 q");
    EXPECT_EQ(text(1), "Topic");
    EXPECT_EQ(text(2), "Last");
    EXPECT_EQ(text(11), "");
}

TEST_F(ViewerTest, EscWhileHelpIsUpLeavesTheProgram) {
    build(sixty_lines);
    ASSERT_EQ(start(), StopReason::idle);
    // One Esc is enough: it ends the program instead of just closing the box.
    press("F1 Esc");
    EXPECT_EQ(stop(), StopReason::exited);
    EXPECT_EQ(exit_code(), 0);
    // Mode 3 is the PC's usual 80-column text mode, so the viewer must leave graphics before it
    // exits.
    EXPECT_EQ(video_mode(), 3);
}

// Link 1 on line 1 leads to line 40.
const std::string one_link =
    "Help\n`\\Go down\\\n" + numbered_lines(2, 39) + "`#01Target\n" + numbered_lines(41, 60);

TEST_F(ViewerTest, TabWhileHelpIsUpSelectsWithoutSettingTheReturnPoint) {
    build(one_link);
    ASSERT_EQ(start(), StopReason::idle);
    // Tab does both things at once: the box goes and link 1 is selected, shown by the exchanged
    // colour nibbles.
    press("F1 Tab");
    EXPECT_EQ(text(11), "Line 11");
    EXPECT_EQ(cell(1, 0).colour, 0x70);
    press("Enter");
    EXPECT_EQ(text(1), "Target");
    press("Ctrl+Enter");
    // Ctrl+Enter has nowhere to go, because the Tab pressed over the box stored no place; the
    // window stays at the target.
    EXPECT_EQ(text(1), "Target");
}

TEST_F(ViewerTest, TabWithoutHelpSetsTheReturnPoint) {
    build(one_link);
    ASSERT_EQ(start(), StopReason::idle);
    press("Tab Enter");
    EXPECT_EQ(text(1), "Target");
    // The counterpart of the test above: a Tab without the box stores the window's place, and
    // Ctrl+Enter goes back to it.
    press("Ctrl+Enter");
    EXPECT_EQ(text(1), "Go down");
}

struct ClockCase {
    const char* name;
    run::Clock clock;
    const char* shown;
};

class StatusClock : public ViewerTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(StatusClock, ShowsTheTimeWithABlankForALeadingZero) {
    const ClockCase& c = GetParam();
    build(sixty_lines);
    // Must be set before start, which gives the session its first clock reading from now.
    now = c.clock;
    ASSERT_EQ(start(), StopReason::idle);
    EXPECT_EQ(row(25).substr(clock_column, 8), c.shown);
    // The second column is used because the first is blank for hours below 10, while this one
    // holds a digit in all the cases.
    EXPECT_EQ(cell(25, clock_column + 1).colour, 0x8A);
    EXPECT_EQ(row(25).substr(clock_icon_column, 2), "\x0B\x0C");
    EXPECT_EQ(cell(25, clock_icon_column).colour, 0x8E);
}

INSTANTIATE_TEST_SUITE_P(Times, StatusClock,
                         ::testing::Values(ClockCase{"five_past_nine", {9, 5, 0, true}, " 9:05:00"},
                                           ClockCase{"ten", {10, 0, 0, true}, "10:00:00"},
                                           ClockCase{"midnight", {0, 0, 7, true}, " 0:00:07"},
                                           ClockCase{"evening", {23, 59, 59, true}, "23:59:59"},
                                           ClockCase{"noon", {12, 34, 56, true}, "12:34:56"}),
                         CaseName());

TEST_F(ViewerTest, ClockMovesOnWithEachSecond) {
    build(sixty_lines);
    ASSERT_EQ(start(), StopReason::idle);
    set_clock({9, 5, 1, true});
    EXPECT_EQ(row(25).substr(clock_column, 8), " 9:05:01");
    set_clock({9, 59, 59, true});
    EXPECT_EQ(row(25).substr(clock_column, 8), " 9:59:59");
    set_clock({10, 0, 0, true});
    EXPECT_EQ(row(25).substr(clock_column, 8), "10:00:00");
}

TEST_F(ViewerTest, StatusLineWaitsForAClockReading) {
    build(sixty_lines);
    // The last field says whether the clock gives a reading. Without one the status row stays
    // empty, but the document is shown all the same.
    now = {9, 5, 0, false};
    ASSERT_EQ(start(), StopReason::idle);
    EXPECT_EQ(text(25), "");
    EXPECT_EQ(text(1), "Line 01");
    set_clock({9, 5, 3, true});
    EXPECT_EQ(row(25).substr(clock_column, 8), " 9:05:03");
}

TEST_F(ViewerTest, StatusLineKeepsItsTimeWhileTheClockGivesNoReading) {
    build(sixty_lines);
    ASSERT_EQ(start(), StopReason::idle);
    set_clock({9, 5, 1, false});
    press("Down");
    EXPECT_EQ(row(25).substr(clock_column, 8), " 9:05:00");
    EXPECT_EQ(row(25)[indicator_column], indicator_at_top);
    EXPECT_EQ(text(1), "Line 02");
    set_clock({9, 5, 2, true});
    EXPECT_EQ(row(25).substr(clock_column, 8), " 9:05:02");
    EXPECT_EQ(row(25)[indicator_column], indicator_middle);
}

TEST_F(ViewerTest, StatusLineShowsLogoLabelsAndClock) {
    build(sixty_lines);
    ASSERT_EQ(start(), StopReason::idle);
    const std::string status = row(25);
    // One blank, six logo glyphs and two blanks put the scroll indicator at column 9.
    EXPECT_EQ(status.substr(0, 10), std::string(" \x0D\x0F\x10\x11\x17\x1C  ") + indicator_at_top)
        << status;
    // These 62 characters fill columns 17 to 78. Of the two blanks before the 9 one is the gap
    // after the icon, the other stands for the leading zero.
    EXPECT_EQ(status.substr(17, 62), "\x18 \x19 PageUp PageDown Home End Tab Enter F1  F7  Esc "
                                     "\x0B\x0C  9:05:00");
    EXPECT_EQ(cell(25, 1).colour, 0x8A);
    EXPECT_EQ(background(25, 12), 8);
    EXPECT_EQ(background(25, 79), 8);
}

TEST_F(ViewerTest, IndicatorBlinksOncePerSecond) {
    build(sixty_lines);
    ASSERT_EQ(start(), StopReason::idle);
    const uint8_t first = cell(25, indicator_column).colour;
    tick();
    const uint8_t second = cell(25, indicator_column).colour;
    tick();
    // Only bit 3 changes, the intensity of the text colour.
    EXPECT_EQ(first ^ second, 0x08);
    EXPECT_EQ(cell(25, indicator_column).colour, first);
    // Bit 3 is masked out because either half of the blink may come first: 0x87 and 0x8F both
    // pass.
    EXPECT_EQ(first & 0xF7, 0x87);
}

// A tick writes the cells whose text changed and no others: the blinking
// scroll indicator and the clock digits that moved on.
struct TickCase {
    const char* name;
    run::Clock from;
    run::Clock to;
    int cells;
};

class TickWrites : public ViewerTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(TickWrites, OnlyTheCellsThatChange) {
    const TickCase& c = GetParam();
    build(sixty_lines);
    ASSERT_EQ(start(), StopReason::idle);
    // Brings the screen to the starting time before counting, so that only the step from here to
    // c.to is measured.
    set_clock(c.from);
    const uint64_t before = run::screen_changes(*session);
    set_clock(c.to);
    // The counter rises by one for each pixel line of a written cell: two cells of 18 lines make
    // 36.
    EXPECT_EQ(run::screen_changes(*session) - before, static_cast<uint64_t>(c.cells * row_height));
}

// The indicator is one cell in each case. From 9:05:59 to 9:06:00 three digits change, which gives
// 4; from 9:59:59 to 10:00:00 the blank becomes a digit and all six positions change, which gives
// 7.
INSTANTIATE_TEST_SUITE_P(Clock, TickWrites,
                         ::testing::Values(TickCase{"second", {9, 5, 1, true}, {9, 5, 2, true}, 2},
                                           TickCase{"minute", {9, 5, 59, true}, {9, 6, 0, true}, 4},
                                           TickCase{
                                               "hour", {9, 59, 59, true}, {10, 0, 0, true}, 7}),
                         CaseName{});

TEST_F(ViewerTest, TickWritesNothingOnTheDocumentsOwnStatusLine) {
    build("Title\n`!`c1EOwn `c1Fstatus line`!Line 01\n" + numbered_lines(2, 60));
    ASSERT_EQ(start(), StopReason::idle);
    // A first tick lets anything left over from start-up be written before the count is taken.
    tick();
    const uint64_t before = run::screen_changes(*session);
    tick();
    EXPECT_EQ(run::screen_changes(*session), before);
    EXPECT_EQ(text(25), "Own status line");
}

TEST_F(ViewerTest, DocumentStatusLineReplacesTheBuiltInOne) {
    build("Title\n`!`c1EOwn status line`!Line 01\n" + numbered_lines(2, 59) + "Line 60");
    ASSERT_EQ(start(), StopReason::idle);
    EXPECT_EQ(text(1), "Line 01");
    EXPECT_EQ(text(25), "Own status line");
    EXPECT_EQ(cell(25, 0).colour, 0x1E);
    press("End");
    tick();
    EXPECT_EQ(text(25), "Own status line");
    // End puts the last line on row 24, so the document's own status line costs the window no row.
    EXPECT_EQ(text(24), "Line 60");
}

} // namespace
} // namespace quill::viewer_test
