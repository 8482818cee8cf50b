// Start-up on the four machines, the screen's geometry, the title row, the end
// of the document and leaving with Esc.
#include "tests/viewer/viewer_fixture.h"

namespace quill::viewer_test {
namespace {

using run::Machine;
using run::StopReason;

// The last line has no line end, so these documents also cover a text that stops in the middle of
// a line.
const std::string sixty_lines = "Title\n" + numbered_lines(1, 59) + "Line 60";

// An exit code of -1 goes with a program that is still waiting for a key. The fixture answers -2
// when there is no session at all, so the two cannot be confused.
struct MachineCase {
    const char* name;
    Machine machine;
    StopReason stop;
    int video_mode;
    int exit_code;
    const char* output;
};

class MachineChoice : public ViewerTest, public ::testing::WithParamInterface<MachineCase> {};

TEST_P(MachineChoice, ShowsTheDocumentOnlyOnEgaAndVga) {
    const MachineCase& c = GetParam();
    build(sixty_lines);
    // This is an EXPECT, so that video mode, exit code and message are still compared when the
    // stop reason differs. Text is read only for an idle program, as the other machines never show
    // the document.
    EXPECT_EQ(start(c.machine), c.stop);
    EXPECT_EQ(video_mode(), c.video_mode);
    EXPECT_EQ(exit_code(), c.exit_code);
    EXPECT_EQ(dos_output(), c.output);
    if (c.stop == StopReason::idle) {
        EXPECT_EQ(text(0), "Title");
        EXPECT_EQ(text(1), "Line 01");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Machines, MachineChoice,
    ::testing::Values(MachineCase{"vga", Machine::vga, StopReason::idle, 0x12, -1, ""},
                      MachineCase{"ega", Machine::ega, StopReason::idle, 0x10, -1, ""},
                      MachineCase{"mono", Machine::mono, StopReason::exited, 7, 255,
                                  "This application requires EGA/VGA."},
                      MachineCase{"none", Machine::none, StopReason::exited, 3, 255,
                                  "This application requires EGA/VGA."}),
    CaseName());

// window_rows is the number of whole rows on the screen less the title and status rows. On VGA at
// height 18 that is 480 / 18 = 26, less 2 = 24; on EGA at height 99 it is 350 / 99 = 3, less 2 =
// 1. A new case should be worked out the same way.
struct GeometryCase {
    const char* name;
    Machine machine;
    const char* line_height_command;
    int row_height;
    int window_rows;
};

class Geometry : public ViewerTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(Geometry, WindowRowsAndStatusRowFollowTheLineHeight) {
    const GeometryCase& c = GetParam();
    // The command is attached to the title line, so it takes up no body line and line n still
    // starts out on row n. Sixty lines overfill even the tallest window of 24 rows, which leaves
    // room to scroll.
    build("Title" + std::string(c.line_height_command) + "\n" + numbered_lines(1, 60));
    // The fixture finds rows by this height, so it must match the document's command before any
    // row is read.
    row_height = c.row_height;
    ASSERT_EQ(start(c.machine), StopReason::idle);

    EXPECT_EQ(text(0), "Title");
    EXPECT_EQ(text(1), "Line 01");
    EXPECT_EQ(text(c.window_rows), line_label(c.window_rows));

    const int status_row = c.window_rows + 1;
    const std::string status = row(status_row);
    EXPECT_EQ(status.substr(page_up_label_column, 8), "PageUp P") << status;
    EXPECT_EQ(status.substr(clock_column, 8), " 9:05:00") << status;

    // Nothing is drawn below the status row.
    const int screen_rows = c.machine == Machine::vga ? 480 : 350;
    int drawn = 0;
    for (int y = (status_row + 1) * c.row_height; y < screen_rows; ++y)
        for (int x = 0; x < 640; ++x)
            drawn += pixel(x, y) != 0;
    EXPECT_EQ(drawn, 0);

    // One more line down shows the next line on the bottom row.
    press("Down");
    EXPECT_EQ(text(c.window_rows), line_label(c.window_rows + 1));
    EXPECT_EQ(text(1), "Line 02");
}

INSTANTIATE_TEST_SUITE_P(Heights, Geometry,
                         ::testing::Values(GeometryCase{"vga_default", Machine::vga, "", 18, 24},
                                           GeometryCase{"ega_default", Machine::ega, "", 18, 17},
                                           GeometryCase{"vga_l18", Machine::vga, "`l18", 18, 24},
                                           GeometryCase{"vga_l20", Machine::vga, "`l20", 20, 22},
                                           GeometryCase{"ega_l20", Machine::ega, "`l20", 20, 15},
                                           GeometryCase{"vga_l32", Machine::vga, "`l32", 32, 13},
                                           GeometryCase{"ega_l25", Machine::ega, "`l25", 25, 12},
                                           GeometryCase{"vga_l99", Machine::vga, "`l99", 99, 2},
                                           GeometryCase{"ega_l99", Machine::ega, "`l99", 99, 1}),
                         CaseName());

// A document's first line is normally the title and is left out of the window. With nothing after
// it, the same line has to serve as both.
TEST_F(ViewerTest, OneLineDocumentShowsItsLineAsTitleAndFirstWindowRow) {
    build("Only line");
    ASSERT_EQ(start(), StopReason::idle);
    EXPECT_EQ(text(0), "Only line");
    EXPECT_EQ(text(1), "Only line");
    for (int r = 2; r <= 24; ++r)
        EXPECT_EQ(text(r), "") << "row " << r;
    // At its top and at its end at once.
    EXPECT_EQ(row(25)[indicator_column], indicator_at_end);
    // The whole document is already in view, so none of these keys may move the window.
    press("Down PgDn End Up PgUp Home");
    EXPECT_EQ(text(1), "Only line");
    EXPECT_EQ(text(2), "");
}

TEST_F(ViewerTest, RowsAfterTheEndAreBlankInTheLastColour) {
    build("Title\nLine 01\nLine 02\n`c1ELast");
    ASSERT_EQ(start(), StopReason::idle);
    EXPECT_EQ(text(3), "Last");
    EXPECT_EQ(cell(3, 0).colour, 0x1E);
    for (int r = 4; r <= 24; ++r) {
        EXPECT_EQ(text(r), "") << "row " << r;
        // The colour 1E set on the last line has background 1, which must carry on below the text.
        // Columns 0 and 79 are both tested, so that the fill is known to reach from edge to edge.
        EXPECT_EQ(background(r, 0), 0x1) << "row " << r;
        EXPECT_EQ(background(r, 79), 0x1) << "row " << r;
    }
    EXPECT_EQ(row(25)[indicator_column], indicator_at_end);
    // The end is already visible, so Down must not scroll.
    press("Down");
    EXPECT_EQ(text(1), "Line 01");
}

TEST_F(ViewerTest, KeyWithoutMeaningLeavesTheScreenUnchanged) {
    build(sixty_lines);
    ASSERT_EQ(start(), StopReason::idle);
    // The whole screen is compared, status row included. That works because the test never calls
    // tick, which would change the clock's digits.
    const std::vector<uint8_t> before = run::screen_colours(*session);
    press("x 5 Left F10");
    EXPECT_EQ(run::screen_colours(*session), before);
}

TEST_F(ViewerTest, EscRestoresTheVideoModeAndExitsWithZero) {
    build(sixty_lines);
    ASSERT_EQ(start(Machine::ega), StopReason::idle);
    // On EGA the viewer runs in mode 0x10, so finding mode 3 afterwards shows that it switched
    // back to text before exiting.
    press("Esc");
    EXPECT_EQ(stop(), StopReason::exited);
    EXPECT_EQ(exit_code(), 0);
    EXPECT_EQ(video_mode(), 3);
    EXPECT_EQ(dos_output(), "");
}

} // namespace
} // namespace quill::viewer_test

namespace quill::viewer_test {
namespace {

// The guided tour with its pictures, driven through every kind of key: the
// program stays in its loop, never faults, and leaves with code 0.
TEST_F(ViewerTest, GuidedTourTakesEveryKey) {
    const std::filesystem::path examples = EXAMPLES_DIR;
    for (const char* name : {"map.bmp", "quill.bmp"})
        add_file(name, read_file(examples / name));
    build(read_file(examples / "tour.txt"), "/p /s");
    // The program is compiled once and started twice. Each start makes a new session, so nothing
    // carries over from VGA to EGA.
    for (Machine machine : {Machine::vga, Machine::ega}) {
        ASSERT_EQ(start(machine), StopReason::idle);
        const std::string title = row(0);
        // The two literals join into one key script, and the blank that ends the first keeps F1
        // and Down apart.
        press("End Home PgDn PgDn Down Down Up Tab Tab Shift+Tab Enter Ctrl+Enter F1 Tab F1 F1 "
              "Down F7 PgUp Tab Enter Enter Ctrl+Enter End Up Tab Enter");
        // Each letter is followed by Tab, Enter and Ctrl+Enter, so that links are also tried from
        // whatever state the letter left behind.
        for (char key = 'a'; key <= 'z'; ++key)
            press(std::string(1, key) + " Tab Enter Ctrl+Enter");
        tick();
        EXPECT_EQ(row(0), title);
        // At least one of the keys must have sent something to the printer.
        EXPECT_NE(printer(), "");
        press("Esc");
        EXPECT_EQ(stop(), StopReason::exited);
        EXPECT_EQ(exit_code(), 0);
    }
}

} // namespace
} // namespace quill::viewer_test
