// Documents larger than one 64 KB segment, and a line longer than one: every
// walk of the viewer renormalises its far pointer, forwards and backwards.
#include <cstdio>

#include "tests/viewer/viewer_fixture.h"

namespace quill::viewer_test {
namespace {

using run::Machine;
using run::StopReason;

// Lines are counted in the body, without the title. At 61 source bytes a line, the topic lies
// about 76 KB in, past the first 64 KB, and the anchor about 146 KB in, past the second.
constexpr int large_line_count = 2500;
constexpr int topic_line = 1250;
constexpr int anchor_line = 2400;

// Four digits with leading zeros keep every label 5 characters long, as in L0002 and L2500.
std::string large_label(int n) {
    char label[16];
    std::snprintf(label, sizeof label, "L%04d", n);
    return label;
}

// The text is 60 characters, so it stays on one window row, and the label shows which line a row
// holds.
std::string large_line_text(int n) {
    return large_label(n) + " the quick brown fox jumps over the lazy dog 0123456789";
}

// About 160 KB: a link and a hot-key mark on the first line, the topic in the
// middle, the link's anchor near the end.
std::string large_document() {
    // The first body line appears as "Go far and M", since the marks themselves take no columns.
    std::string source = "Large\n`\\Go far\\ and `kmM\n";
    for (int n = 2; n <= large_line_count; ++n) {
        if (n == topic_line) source += "`tm";
        if (n == anchor_line) source += "`#01";
        source += large_line_text(n);
        if (n < large_line_count) source += '\n';
    }
    // The last line has no newline, which the export and print tests below count on.
    return source;
}

struct LargeCase {
    const char* name;
    Machine machine;
    const char* keys;
    int top_line; // body line on window row 1; 1 is the line with the link
};

// CaseName, given where the suite is instantiated, names the tests by each case's name field.
class LargeDocument : public ViewerTest, public ::testing::WithParamInterface<LargeCase> {};

TEST_P(LargeDocument, KeysLandOnTheRightLine) {
    const LargeCase& c = GetParam();
    // The height is also the distance of a page, so the expected top lines depend on the machine.
    const int window_rows = c.machine == Machine::vga ? 24 : 17;
    build(large_document());
    // Stops the test here if the document is ever made too small to cross segments.
    ASSERT_GT(std::filesystem::file_size(work.file("doc.exe")), 2u * 0x10000u);
    ASSERT_EQ(start(c.machine), StopReason::idle);
    press(c.keys);
    for (int r = 1; r <= window_rows; ++r) {
        const int line = c.top_line + r - 1;
        if (line > large_line_count) break;
        EXPECT_EQ(text(r), line == 1 ? "Go far and M" : large_line_text(line))
            << "window row " << r;
    }
}

// End puts the last line on the bottom row: 2500 - 23 = 2477 on top of 24 rows. PgUp from there
// goes back 24 to 2453, which is 2500 - 47. With 17 rows the tops are 2484 and then 2467, which is
// 2500 - 33.
INSTANTIATE_TEST_SUITE_P(
    Keys, LargeDocument,
    ::testing::Values(LargeCase{"end", Machine::vga, "End", large_line_count - 23},
                      LargeCase{"end_up", Machine::vga, "End Up", large_line_count - 24},
                      LargeCase{"end_page_up", Machine::vga, "End PgUp", large_line_count - 47},
                      LargeCase{"end_home", Machine::vga, "End Home", 1},
                      LargeCase{"ega_end_page_up", Machine::ega, "End PgUp", large_line_count - 33},
                      LargeCase{"hot_key_to_the_middle", Machine::vga, "m", topic_line},
                      LargeCase{"middle_up", Machine::vga, "m Up", topic_line - 1},
                      LargeCase{"middle_down", Machine::vga, "m Down", topic_line + 1},
                      LargeCase{"middle_page_up", Machine::vga, "m PgUp", topic_line - 24},
                      LargeCase{"middle_page_down", Machine::vga, "m PgDn", topic_line + 24},
                      LargeCase{"link_near_the_end", Machine::vga, "Tab Enter", anchor_line},
                      LargeCase{"return_from_near_the_end", Machine::vga, "Tab Enter Ctrl+Enter",
                                1}),
    CaseName());

// Compares the whole output, so a line lost or doubled at a segment border shows up. The last line
// is followed by 0x1A in place of CR LF.
TEST_F(ViewerTest, LargeDocumentExportsEveryLine) {
    build(large_document(), "/s");
    ASSERT_EQ(start(Machine::vga, "/e"), StopReason::exited);
    EXPECT_EQ(exit_code(), 1);
    std::string expected = "Large\r\nGo far and M\r\n";
    for (int n = 2; n <= large_line_count; ++n)
        expected += large_line_text(n) + (n < large_line_count ? "\r\n" : "\x1A");
    EXPECT_EQ(dos_output(), expected);
}

TEST_F(ViewerTest, LargeDocumentPrintsFromTheMiddle) {
    build(large_document(), "/p");
    ASSERT_EQ(start(), StopReason::idle);
    press("m F7");
    std::string expected;
    for (int n = topic_line; n <= large_line_count; ++n)
        expected += large_line_text(n) + (n < large_line_count ? "\r\n" : "");
    EXPECT_EQ(printer(), expected);
}

// One line of 80 KB: hot-key marks take bytes but no columns.
std::string huge_line_document() {
    std::string source = "Huge line\nLine 01\nLine 02\nHuge";
    for (int i = 0; i < 40000; ++i)
        source += "`kz";
    return source + "\n" + numbered_lines(4, 60);
}

// Only window row 1 is compared, with top_text.
struct HugeCase {
    const char* name;
    const char* keys;
    const char* top_text;
};

class HugeLine : public ViewerTest, public ::testing::WithParamInterface<HugeCase> {};

// Moving up has to find the start of the huge line by going back over more than 64 KB.
TEST_P(HugeLine, UpAndPageUpCrossIt) {
    const HugeCase& c = GetParam();
    build(huge_line_document());
    ASSERT_GT(std::filesystem::file_size(work.file("doc.exe")), 0x10000u);
    ASSERT_EQ(start(), StopReason::idle);
    press(c.keys);
    EXPECT_EQ(text(1), c.top_text);
}

INSTANTIATE_TEST_SUITE_P(Keys, HugeLine,
                         ::testing::Values(HugeCase{"down_past_it", "Down Down Down", "Line 04"},
                                           HugeCase{"up_onto_it", "Down Down Down Up", "Huge"},
                                           HugeCase{"up_over_it", "Down Down Down Up Up",
                                                    "Line 02"},
                                           HugeCase{"page_up_over_it", "PgDn PgUp", "Line 01"}),
                         CaseName());

} // namespace
} // namespace quill::viewer_test
