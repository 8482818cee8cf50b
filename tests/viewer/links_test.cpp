// Selecting links with Tab and Shift+Tab, following them with Enter and going
// back with Ctrl+Enter.
#include "tests/viewer/viewer_fixture.h"

namespace quill::viewer_test {
namespace {

using run::StopReason;

// The colour of text for which the document sets none: text 7 on background 0.
inline constexpr uint8_t plain = 0x07;
inline constexpr uint8_t highlight = 0x70; // the plain colour's nibbles exchanged

// Links 1 and 2 above, 3, 4 and 5 on lines 31 to 33, 6 below; PgDn shows
// lines 25 to 48, so links 3 to 5 stand on window rows 7 to 9.
const std::string six_links = "Links\n`\\Link one\\\n`\\Link two\\\n" + numbered_lines(3, 30) +
                              "`\\Link three\\\n`\\Link four\\\n`\\Link five\\\n" +
                              numbered_lines(34, 59) + "`\\Link six\\\n";

struct SelectionCase {
    const char* name;
    const char* keys; // after PgDn
    int selected_row; // window row of the highlighted link, 0 = none
};

class LinkSelection : public ViewerTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(LinkSelection, TabAndShiftTabCycleOverTheLinksInTheWindow) {
    const SelectionCase& c = GetParam();
    build(six_links);
    ASSERT_EQ(start(), StopReason::idle);
    press("PgDn");
    press(c.keys);
    // The status line is written on a clock reading, so a second passes before its labels are
    // compared.
    tick();
    EXPECT_EQ(text(7), "Link three");
    EXPECT_EQ(text(8), "Link four");
    EXPECT_EQ(text(9), "Link five");
    for (int r = 7; r <= 9; ++r) {
        EXPECT_EQ(cell(r, 0).colour, r == c.selected_row ? highlight : plain) << "row " << r;
        // Column 5 is the first letter of the second word, so this shows that the highlight covers
        // the link's text and not just its start.
        EXPECT_EQ(cell(r, 5).colour, r == c.selected_row ? highlight : plain) << "row " << r;
    }
    EXPECT_EQ(cell(25, tab_label_column).colour, label_lit);
    // Enter is lit only while the selected link is in the window, whereas Tab is lit as soon as
    // there is a link to select.
    EXPECT_EQ(cell(25, enter_label_column).colour, c.selected_row != 0 ? label_lit : label_unlit);
}

// Tab wraps from row 9 to row 7 and Shift+Tab the other way, though links 1, 2 and 6 exist outside
// the window. This document has no anchors, so Enter on link 3 leaves the window and the selection
// as they were.
INSTANTIATE_TEST_SUITE_P(Keys, LinkSelection,
                         ::testing::Values(SelectionCase{"none", "", 0},
                                           SelectionCase{"tab", "Tab", 7},
                                           SelectionCase{"tab_2", "Tab Tab", 8},
                                           SelectionCase{"tab_3", "Tab Tab Tab", 9},
                                           SelectionCase{"tab_wraps", "Tab Tab Tab Tab", 7},
                                           SelectionCase{"shift_tab", "Shift+Tab", 9},
                                           SelectionCase{"shift_tab_wraps", "Tab Shift+Tab", 9},
                                           SelectionCase{"shift_tab_back", "Tab Tab Shift+Tab", 7},
                                           SelectionCase{"key_does_not_move_selection", "Tab x", 7},
                                           SelectionCase{"enter_without_anchor", "Tab Enter", 7}),
                         CaseName());

TEST_F(ViewerTest, SelectionOutsideTheWindowHighlightsNothing) {
    build(six_links);
    ASSERT_EQ(start(), StopReason::idle);
    press("Tab");
    EXPECT_EQ(cell(1, 0).colour, highlight);
    press("PgDn Enter");
    tick();
    EXPECT_EQ(text(1), "Line 25");
    for (int r = 7; r <= 9; ++r)
        EXPECT_EQ(cell(r, 0).colour, plain) << "row " << r;
    EXPECT_EQ(cell(25, tab_label_column).colour, label_lit);
    EXPECT_EQ(cell(25, enter_label_column).colour, label_unlit);
    // With the selection out of sight, Tab starts at the first link in the window, link 3 on row
    // 7, and not at link 2, the next in number.
    press("Tab");
    EXPECT_EQ(cell(7, 0).colour, highlight);
}

TEST_F(ViewerTest, WithoutLinksTabAndEnterAreUnlitAndDoNothing) {
    build("Title\n" + numbered_lines(1, 60));
    ASSERT_EQ(start(), StopReason::idle);
    // A copy of the whole screen. It is compared before the tick, because a tick changes the clock
    // and the blinking indicator.
    const std::vector<uint8_t> before = run::screen_colours(*session);
    press("Tab Shift+Tab Enter Ctrl+Enter");
    EXPECT_EQ(run::screen_colours(*session), before);
    tick();
    EXPECT_EQ(cell(25, tab_label_column).colour, label_unlit);
    EXPECT_EQ(cell(25, enter_label_column).colour, label_unlit);
}

TEST_F(ViewerTest, LinkColoursComeFromTheLinkCommand) {
    // Link text must not begin with what reads as hex digits.
    build("Links\n`c1E`\\Plain\\ and `\\024F2EOwn\\ end\n");
    ASSERT_EQ(start(), StopReason::idle);
    EXPECT_EQ(text(1), "Plain and Own end");
    EXPECT_EQ(cell(1, 0).colour, 0x1E);
    EXPECT_EQ(cell(1, 10).colour, 0x2E);
    // Column 14 is the word after the second link: the link's colour ends with the link and 1E is
    // in force again.
    EXPECT_EQ(cell(1, 14).colour, 0x1E);
    press("Tab");
    EXPECT_EQ(cell(1, 0).colour, 0xE1);
    EXPECT_EQ(cell(1, 10).colour, 0x2E);
    press("Tab");
    EXPECT_EQ(cell(1, 0).colour, 0x1E);
    // The selection has moved on: the first link is back to its plain colour and the second shows
    // the 4F from its command.
    EXPECT_EQ(cell(1, 10).colour, 0x4F);
    EXPECT_EQ(cell(1, 14).colour, 0x1E);
}

// Link 1 on line 1 leads down to line 40; link 2 on line 70 leads up to line
// 2. Later anchors with the same numbers never count.
const std::string jumps = "Jumps\n`\\Go down\\\n`#02Target above\n" + numbered_lines(3, 39) +
                          "`#01Target below\n" + numbered_lines(41, 69) + "`\\Go up\\\n" +
                          numbered_lines(71, 74) + "`#01Later one\n" + numbered_lines(76, 77) +
                          "`#02Later two\n" + numbered_lines(79, 79) + "Line 80";

// top_text is the text of window row 1, which tells where the jump or the return has put the
// window.
struct JumpCase {
    const char* name;
    const char* keys;
    const char* top_text;
};

class Jumps : public ViewerTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(Jumps, EnterFollowsAndCtrlEnterReturns) {
    const JumpCase& c = GetParam();
    build(jumps);
    ASSERT_EQ(start(), StopReason::idle);
    // The keys are pressed in one go from the start of the document, with nothing selected and no
    // return point stored.
    press(c.keys);
    EXPECT_EQ(text(1), c.top_text);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Jumps,
    ::testing::Values(
        JumpCase{"anchor_after_link", "Tab Enter", "Target below"},
        JumpCase{"anchor_before_link", "End Tab Enter", "Target above"},
        JumpCase{"enter_without_link_in_window", "Tab Enter Enter", "Target below"},
        JumpCase{"return_after_jump", "Tab Enter Ctrl+Enter", "Go down"},
        JumpCase{"return_to_where_tab_was_pressed", "End Tab Enter Ctrl+Enter", "Line 57"},
        JumpCase{"return_twice", "End Tab Enter Ctrl+Enter Ctrl+Enter", "Line 57"},
        JumpCase{"return_after_shift_tab", "End Shift+Tab Enter Ctrl+Enter", "Line 57"},
        JumpCase{"return_from_elsewhere", "Tab PgDn Ctrl+Enter", "Go down"},
        JumpCase{"enter_without_selection", "Enter", "Go down"},
        JumpCase{"return_without_tab", "Ctrl+Enter", "Go down"},
        JumpCase{"return_to_same_place", "Tab Ctrl+Enter", "Go down"}),
    CaseName());

} // namespace
} // namespace quill::viewer_test
