// Scrolling keys, the key mask, hot keys and moving back over very long lines.
#include "tests/viewer/viewer_fixture.h"

namespace quill::viewer_test {
namespace {

using run::Machine;
using run::StopReason;

// Sixty body lines scroll under a fixed title. top_line counts body lines from 1, so the title on
// row 0 is not part of it, and window row r is expected to show body line top_line + r - 1.
struct ScrollCase {
    const char* name;
    Machine machine;
    const char* keys;
    int top_line; // body line shown on window row 1
    char indicator;
};

class Scrolling : public ViewerTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(Scrolling, KeysMoveTheWindowOverSixtyLines) {
    const ScrollCase& c = GetParam();
    // The title takes row 0 and the status row follows the window, so the indicator is read from
    // row 25 on a VGA (24 + 1) and from row 18 on an EGA (17 + 1).
    const int window_rows = c.machine == Machine::vga ? 24 : 17;
    std::string source = "Title\n" + numbered_lines(1, 60);
    source.pop_back(); // "Line 60" is the last line
    build(source);
    ASSERT_EQ(start(c.machine), StopReason::idle);
    // Key names are separated by spaces and pressed in order. The empty string of the "start" case
    // presses nothing and leaves the start-up screen to be checked.
    press(c.keys);
    // In this file, checks that read the status row after keys let a tick pass first. Tests that
    // look only at window text, such as HotKeys, do without it.
    tick();
    EXPECT_EQ(text(0), "Title");
    for (int r = 1; r <= window_rows; ++r)
        EXPECT_EQ(text(r), line_label(c.top_line + r - 1)) << "window row " << r;
    EXPECT_EQ(row(window_rows + 1)[indicator_column], c.indicator);
}

// A page is a whole window without overlap: PgDn goes from 1 to 25 on a VGA and from 1 to 18 on an
// EGA. The last window starts at 60 - 24 + 1 = 37, or at 60 - 17 + 1 = 44 on an EGA. A second PgDn
// would reach 49 and stops at 37, while PgUp from there gives 37 - 24 = 13. Three lines down and
// PgUp would pass the body start, so the window stops at 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, Scrolling,
    ::testing::Values(
        ScrollCase{"start", Machine::vga, "", 1, indicator_at_top},
        ScrollCase{"up_at_top", Machine::vga, "Up", 1, indicator_at_top},
        ScrollCase{"down", Machine::vga, "Down", 2, indicator_middle},
        ScrollCase{"down_up", Machine::vga, "Down Up", 1, indicator_at_top},
        ScrollCase{"page_down", Machine::vga, "PgDn", 25, indicator_middle},
        ScrollCase{"page_down_down", Machine::vga, "PgDn Down", 26, indicator_middle},
        ScrollCase{"page_down_near_end", Machine::vga, "PgDn PgDn", 37, indicator_at_end},
        ScrollCase{"page_up_from_second_window", Machine::vga, "PgDn PgUp", 1, indicator_at_top},
        ScrollCase{"page_up_lands_on_body_start", Machine::vga, "Down Down Down PgUp", 1,
                   indicator_at_top},
        ScrollCase{"end", Machine::vga, "End", 37, indicator_at_end},
        ScrollCase{"down_at_end", Machine::vga, "End Down", 37, indicator_at_end},
        ScrollCase{"page_down_at_end", Machine::vga, "End PgDn", 37, indicator_at_end},
        ScrollCase{"up_from_end", Machine::vga, "End Up", 36, indicator_middle},
        ScrollCase{"page_up_from_end", Machine::vga, "End PgUp", 13, indicator_middle},
        ScrollCase{"home_from_end", Machine::vga, "End Home", 1, indicator_at_top},
        ScrollCase{"ega_page_down", Machine::ega, "PgDn", 18, indicator_middle},
        ScrollCase{"ega_end", Machine::ega, "End", 44, indicator_at_end},
        ScrollCase{"ega_end_up_down", Machine::ega, "End Up Down", 44, indicator_at_end}),
    CaseName());

// Which labels are lit, in the order up, down, PageUp, PageDown, Home, End, F1.
struct MaskCase {
    const char* name;
    // Tokens placed in front of the first body line, so they are in the window from the start. An
    // empty string leaves every key on.
    const char* command;
    const char* keys;
    int top_line;
    // The order must match the columns array in the test, which pairs the two by index.
    bool lit[7];
};

class KeyMask : public ViewerTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(KeyMask, SwitchesKeysAndTheirLabels) {
    const MaskCase& c = GetParam();
    build("Title\n" + std::string(c.command) + numbered_lines(1, 60));
    ASSERT_EQ(start(), StopReason::idle);
    press(c.keys);
    tick();
    // The window position proves that a key was ignored, and the label colours below prove that
    // the status row says so. Both are needed, since either could change without the other.
    for (int r = 1; r <= 24; ++r)
        EXPECT_EQ(text(r), line_label(c.top_line + r - 1)) << "window row " << r;
    const int columns[7] = {up_label_column,        down_label_column, page_up_label_column,
                            page_down_label_column, home_label_column, end_label_column,
                            help_label_column};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(cell(25, columns[i]).colour, c.lit[i] ? label_lit : label_unlit)
            << "label at column " << columns[i];
    // F7 and Esc are always lit.
    EXPECT_EQ(cell(25, print_label_column).colour, label_lit);
    EXPECT_EQ(cell(25, escape_label_column).colour, label_lit);
}

// `dnp turns off Down, PgDn and End together, and `dpp turns off Up, PgUp and Home; the other `d
// tokens here take one key each. Keys that must be ignored are mixed with keys that still work:
// with `dpp, PgDn moves to 25 and the three keys after it must leave the window there. In the last
// case `epd gives back PgDn alone, so PgDn reaches 25 and End does nothing.
INSTANTIATE_TEST_SUITE_P(
    Masks, KeyMask,
    ::testing::Values(
        MaskCase{"all_on", "", "", 1, {true, true, true, true, true, true, true}},
        MaskCase{"next_page_keys_off",
                 "`dnp",
                 "Down PgDn End",
                 1,
                 {true, false, true, false, true, false, true}},
        MaskCase{"previous_page_keys_off",
                 "`dpp",
                 "PgDn Up PgUp Home",
                 25,
                 {false, true, false, true, false, true, true}},
        MaskCase{"down_off", "`ddn", "Down PgDn", 25, {true, false, true, true, true, true, true}},
        MaskCase{"end_off", "`den", "End", 1, {true, true, true, true, true, false, true}},
        MaskCase{"help_off", "`df1", "F1", 1, {true, true, true, true, true, true, false}},
        MaskCase{"off_then_on_again",
                 "`dnp`epd",
                 "PgDn End",
                 25,
                 {true, false, true, true, true, false, true}}),
    CaseName());

// A key-mask token counts once its line is in the window, and holds after
// the line has left it.
struct MaskScrollCase {
    const char* name;
    // How often Down is pressed before more_keys. It may exceed the lines actually moved, because
    // Down stops working once the token is in the window.
    int downs;
    const char* more_keys;
    int top_line;
};

class MaskInTheWindow : public ViewerTest, public ::testing::WithParamInterface<MaskScrollCase> {};

TEST_P(MaskInTheWindow, TakesEffectWhenScrolledIn) {
    const MaskScrollCase& c = GetParam();
    build("Title\n" + numbered_lines(1, 29) + "`ddnLine 30\n" + numbered_lines(31, 80));
    ASSERT_EQ(start(), StopReason::idle);
    for (int i = 0; i < c.downs; ++i)
        press("Down");
    press(c.more_keys);
    tick();
    EXPECT_EQ(text(1), line_label(c.top_line));
    EXPECT_EQ(text(24), line_label(c.top_line + 23));
    const bool down_off = c.top_line + 23 >= 30;
    EXPECT_EQ(cell(25, down_label_column).colour, down_off ? label_unlit : label_lit);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MaskInTheWindow,
    ::testing::Values(MaskScrollCase{"below_window", 5, "", 6},
                      MaskScrollCase{"scrolled_in", 6, "", 7},
                      MaskScrollCase{"down_then_off", 9, "", 7},
                      MaskScrollCase{"holds_after_its_line_left", 6, "PgDn Down", 31},
                      MaskScrollCase{"page_down_from_top", 0, "PgDn Down", 25}),
    CaseName());

// Only the first window row is compared. A key that leads nowhere must leave the text that was
// there, so the expected text of such a case is the line on top before the key.
struct HotKeyCase {
    const char* name;
    const char* keys;
    const char* top_text;
};

class HotKeys : public ViewerTest, public ::testing::WithParamInterface<HotKeyCase> {};

TEST_P(HotKeys, JumpToTheTopicOfAMarkInTheWindow) {
    const HotKeyCase& c = GetParam();
    // Topic s stands above its mark; a second topic s after the mark never counts.
    std::string source = "Topics\nPress q`kq or w`kw`k `k1\n" + numbered_lines(2, 2);
    source += "`tsTopic S\n" + numbered_lines(4, 29);
    source += "Hidden z`kz\n" + numbered_lines(31, 34);
    source += "Mark s`ks\n" + numbered_lines(36, 39);
    source += "`tsLater S\n" + numbered_lines(41, 44);
    source += "`tqTopic Q\n" + numbered_lines(46, 47) + "`t Topic Space\n`t1Topic 1\n";
    source += "`tzTopic Z\n" + numbered_lines(51, 60);
    build(source);
    ASSERT_EQ(start(), StopReason::idle);
    press(c.keys);
    EXPECT_EQ(text(1), c.top_text);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HotKeys,
    ::testing::Values(
        HotKeyCase{"lower_case", "q", "Topic Q"}, HotKeyCase{"upper_case", "Q", "Topic Q"},
        HotKeyCase{"mark_below_window", "z", "Press q or w"},
        HotKeyCase{"mark_without_topic", "w", "Press q or w"},
        HotKeyCase{"no_mark", "x", "Press q or w"},
        HotKeyCase{"mark_scrolled_into_window", "Down Down Down Down Down Down Z", "Topic Z"},
        HotKeyCase{"mark_scrolled_out_of_window", "Down q", "Line 02"},
        HotKeyCase{"topic_above_the_mark", "PgDn s", "Topic S"},
        HotKeyCase{"topic_mark_not_in_window", "s", "Press q or w"},
        HotKeyCase{"space", "Space", "Topic Space"}, HotKeyCase{"digit", "1", "Topic 1"}),
    CaseName());

// A topic on the first body line puts the window just behind its anchor, not
// at the body start; Up from there must not show that line twice.
TEST_F(ViewerTest, UpFromATopicOnTheFirstLineShowsItOnce) {
    build("Title\n`taTopic line\nMark a`ka\n" + numbered_lines(3, 59) + "Line 60");
    ASSERT_EQ(start(), StopReason::idle);
    press("a");
    EXPECT_EQ(text(1), "Topic line");
    EXPECT_EQ(text(2), "Mark a");
    press("Up");
    tick();
    EXPECT_EQ(text(1), "Topic line");
    EXPECT_EQ(text(2), "Mark a");
    EXPECT_EQ(text(24), "Line 24");
    EXPECT_EQ(row(25)[indicator_column], indicator_at_top);
}

// Marks on the window's last row count; marks on the row below do not.
// On an EGA, sixteen lines down put line 17 on the first window row.
constexpr char line_17_on_top_then_e[] =
    "Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down e";
constexpr char line_18_on_top_then_e[] =
    "Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down e";
struct EdgeMarkCase {
    const char* name;
    run::Machine machine;
    const char* keys;
    const char* top_text;
};

class MarkAtTheWindowEdge : public ViewerTest,
                            public ::testing::WithParamInterface<EdgeMarkCase> {};

TEST_P(MarkAtTheWindowEdge, CountsOnlyInsideTheWindow) {
    const EdgeMarkCase& c = GetParam();
    std::string source = "Edges\n" + numbered_lines(1, 16) + "Mark e`ke\nMark f`kf\n" +
                         numbered_lines(19, 23) + "Mark a`ka\nMark b`kb\n" +
                         numbered_lines(26, 49) + "`taTopic A\n`tbTopic B\n`teTopic E\n" +
                         "`tfTopic F\n" + numbered_lines(54, 80);
    build(source);
    ASSERT_EQ(start(c.machine), StopReason::idle);
    press(c.keys);
    EXPECT_EQ(text(1), c.top_text);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MarkAtTheWindowEdge,
    ::testing::Values(EdgeMarkCase{"vga_last_row", Machine::vga, "a", "Topic A"},
                      EdgeMarkCase{"vga_below", Machine::vga, "b", "Line 01"},
                      EdgeMarkCase{"vga_below_scrolled_in", Machine::vga, "Down b", "Topic B"},
                      EdgeMarkCase{"ega_last_row", Machine::ega, "e", "Topic E"},
                      EdgeMarkCase{"ega_below", Machine::ega, "f", "Line 01"},
                      EdgeMarkCase{"ega_first_row", Machine::ega, line_17_on_top_then_e, "Topic E"},
                      EdgeMarkCase{"ega_above", Machine::ega, line_18_on_top_then_e, "Mark f"}),
    CaseName());

// Hot-key marks are tokens without columns, so one document line can hold far
// more bytes than the backward line search looks at in one go.
std::string long_line(std::string_view text, char key) {
    std::string line(text);
    // Each round adds one complete mark, so the line grows by thousands of bytes while the screen
    // still shows only the text in front. The key given must be one that no case presses.
    for (int i = 0; i < 2500; ++i)
        line += std::string("`k") + key;
    return line + "\n";
}

struct LongLineCase {
    const char* name;
    const char* keys;
    const char* top_text;
    char indicator;
};

class LongLines : public ViewerTest, public ::testing::WithParamInterface<LongLineCase> {};

TEST_P(LongLines, UpAndPageUpLandOnLineStarts) {
    const LongLineCase& c = GetParam();
    std::string source = "Long lines\n" + long_line("First`kj`kk", 'y') + numbered_lines(2, 30);
    source += long_line("Long", 'z');
    source += "`tjLine 32\n" + numbered_lines(33, 39) + "`tkLine 40\n" + numbered_lines(41, 60);
    build(source);
    // The two long lines really are longer than one backward search.
    ASSERT_GT(std::filesystem::file_size(work.file("doc.exe")), 0x18D0u + 2 * 4096u);
    ASSERT_EQ(start(), StopReason::idle);
    press(c.keys);
    tick();
    EXPECT_EQ(text(1), c.top_text);
    EXPECT_EQ(row(25)[indicator_column], c.indicator);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LongLines,
    ::testing::Values(
        LongLineCase{"jump", "j", "Line 32", indicator_middle},
        LongLineCase{"up_onto_long_line", "j Up", "Long", indicator_middle},
        LongLineCase{"up_over_long_line", "j Up Up", "Line 30", indicator_middle},
        LongLineCase{"page_up_over_long_line", "k PgUp", "Line 16", indicator_middle},
        LongLineCase{"page_up_over_two_long_lines", "j PgUp", "Line 08", indicator_middle},
        LongLineCase{"page_up_to_body_start", "j PgUp PgUp", "First", indicator_at_top},
        LongLineCase{"up_onto_long_first_line", "Down Up", "First", indicator_at_top}),
    CaseName());

} // namespace
} // namespace quill::viewer_test

namespace quill::viewer_test {
namespace {

// Every line holds bytes 0x0A and 0x09 that are no line end: link numbers 9
// and 10, a colour operand 0x0A, a skip of 9 and of 16 columns, and glyph
// references to the interface glyphs 9 and 10 (full-width 4 and the centred
// dot of the default help title). Links 9 and 10 lead to lines 45 and 50.
std::string tricky_line(int n) {
    // The label, a space and the link text fill columns 0 to 9. The two full-width characters take
    // columns 10 to 13, the skip of 16 leads to column 30 for the x, and the skip of 9 leaves
    // columns 31 to 39 blank.
    std::string line = line_label(n) + " `\\go\\`c0A\xA3\xB4\xAF\xA9`s16`c09x`s09`c07";
    if (n == 45) line = "`#09" + line;
    if (n == 50) line = "`#10" + line;
    return line + "\n";
}

// Also used by LargeDocument, where top_line runs up to 1177.
struct TrickyCase {
    const char* name;
    const char* keys;
    int top_line;
};

class BytesLikeLineEnds : public ViewerTest, public ::testing::WithParamInterface<TrickyCase> {};

TEST_P(BytesLikeLineEnds, DoNotEndLines) {
    const TrickyCase& c = GetParam();
    std::string source = "Title\n";
    for (int n = 1; n <= 80; ++n)
        source += tricky_line(n);
    source.pop_back();
    build(source);
    ASSERT_EQ(start(), StopReason::idle);
    press(c.keys);
    for (int r = 1; r <= 24; ++r) {
        // The whole row is taken because the checks go by column. A line cut short at one of the
        // tricky bytes would lose its x at column 30, and a wrong line start would show another
        // label.
        const std::string shown = row(r);
        EXPECT_EQ(shown.substr(0, 10), line_label(c.top_line + r - 1) + " go") << "row " << r;
        EXPECT_EQ(shown.substr(30, 10), "x         ") << "row " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BytesLikeLineEnds,
    ::testing::Values(TrickyCase{"start", "", 1}, TrickyCase{"down", "Down Down", 3},
                      TrickyCase{"down_up", "Down Down Down Up", 3},
                      TrickyCase{"page_down", "PgDn", 25},
                      TrickyCase{"page_down_up", "PgDn Up", 24}, TrickyCase{"end", "End", 57},
                      TrickyCase{"end_page_up", "End PgUp", 33},
                      TrickyCase{"link_9", "Tab Tab Tab Tab Tab Tab Tab Tab Tab Enter", 45},
                      TrickyCase{"link_10", "Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Enter", 50},
                      TrickyCase{"link_10_back", "Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Enter Up",
                                 49}),
    CaseName());

// 1,200 lines of 76 bytes each: the document runs far beyond 64 KB, so the
// window's far pointer crosses segment boundaries. Hot keys lead to lines 860
// (near the first 64 KB) and 1000.
constexpr int large_lines = 1200;

std::string large_line(int n) {
    std::string label = std::to_string(n);
    // The number is padded to four digits, which keeps all lines equally long. It must not have
    // more than four, since the subtraction is unsigned and would wrap round.
    label = "Line " + std::string(4 - label.size(), '0') + label + " ";
    std::string line = label;
    for (int i = 0; line.size() < 70; ++i)
        line += static_cast<char>('a' + (n + i) % 26);
    return line;
}

std::string large_document() {
    std::string text = "Large\n" + large_line(1) + "`kb`kj\n";
    for (int n = 2; n <= large_lines; ++n) {
        if (n == 860) text += "`tb";
        if (n == 1000) text += "`tj";
        text += large_line(n);
        if (n < large_lines) text += "\n";
    }
    return text;
}

class LargeDocument : public ViewerTest, public ::testing::WithParamInterface<TrickyCase> {};

TEST_P(LargeDocument, WindowMovesAcrossSegments) {
    const TrickyCase& c = GetParam();
    build(large_document());
    // 1,200 lines of 76 bytes make about 91,200 bytes. The check makes sure that the document has
    // not become small enough to fit in one segment, where the cases would prove nothing.
    ASSERT_GT(std::filesystem::file_size(work.file("doc.exe")), 0x18D0u + 85000u);
    ASSERT_EQ(start(), StopReason::idle);
    press(c.keys);
    for (int r = 1; r <= 24; ++r)
        EXPECT_EQ(text(r), large_line(c.top_line + r - 1)) << "row " << r;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LargeDocument,
    ::testing::Values(TrickyCase{"end", "End", large_lines - 23},
                      TrickyCase{"end_page_up", "End PgUp", large_lines - 47},
                      TrickyCase{"end_up", "End Up", large_lines - 24},
                      TrickyCase{"end_home", "End Home", 1}, TrickyCase{"topic_near_64k", "b", 860},
                      TrickyCase{"page_down_across_64k", "b PgDn", 884},
                      TrickyCase{"page_up_across_64k", "b PgDn PgDn PgUp PgUp PgUp", 836},
                      TrickyCase{"lines_across_64k",
                                 "b Down Down Down Down Down Down Down Down "
                                 "Down Down Down Down Up Up Up",
                                 869},
                      TrickyCase{"topic_beyond_64k", "j", 1000},
                      TrickyCase{"topic_beyond_64k_up", "j Up Up", 998}),
    CaseName());

} // namespace
} // namespace quill::viewer_test
