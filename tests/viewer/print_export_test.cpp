// F7 printing and the text export of programs built with /s: the bytes sent
// to the printer and to standard output, and the exit codes.
#include "tests/viewer/viewer_fixture.h"

namespace quill::viewer_test {
namespace {

using run::Machine;
using run::StopReason;

// Chinese text, a box line made of box-drawing pieces, a link, an arrow and
// colour changes; the last line ends the document without a line end. The
// hot key p leads to the box line.
const std::string document = "Print title \xB0\xA1\n"
                             "First`kp\n"
                             "\xB0\xA1\xB0\xA2 two\n"
                             "`tp`r\xA9\xB0\xA9\xA4\xA9\xB4`r\n"
                             "See `\\here\\ now `x18`c1E!\n"
                             "Last";

// The text as it leaves the viewer: tokens and colours are gone, the link keeps only its words,
// the box line becomes four spaces and the arrow one. Lines are separated by CR LF, and the last
// line gets none.
const std::string body_text = "First\r\n"
                              "\xB0\xA1\xB0\xA2 two\r\n"
                              "    \r\n"
                              "See here now  !\r\n"
                              "Last";

// Kept apart from the body because F7 never prints the title, while the export begins with it.
const std::string title_text = "Print title \xB0\xA1\r\n";

struct PrintCase {
    const char* name;
    const char* options;
    const char* keys;
    std::string printed;
};

class Printing : public ViewerTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(Printing, F7SendsTheTextFromTheWindowTopToTheEnd) {
    const PrintCase& c = GetParam();
    build(document, c.options);
    ASSERT_EQ(start(), StopReason::idle);
    // Taken before the keys, so that printing can be shown to leave the screen unchanged.
    const std::vector<uint8_t> before = run::screen_colours(*session);
    press(c.keys);
    EXPECT_EQ(printer(), c.printed);
    // Cases that press the hot key p move the window, so their screen is bound to differ and is
    // not compared.
    if (std::string_view(c.keys).find("p ") == std::string_view::npos) {
        EXPECT_EQ(run::screen_colours(*session), before);
    }
    EXPECT_EQ(stop(), StopReason::idle);
}

// Only /p makes F7 print; /s alone does not. For the window that starts at the box line, the
// expected text is cut at the first run of four spaces, which is that line. The later gap before
// the exclamation mark has only two.
INSTANTIATE_TEST_SUITE_P(Options, Printing,
                         ::testing::Values(PrintCase{"without_p", "", "F7", ""},
                                           PrintCase{"with_p", "/p", "F7", body_text},
                                           PrintCase{"from_window_top", "/p", "p F7",
                                                     body_text.substr(body_text.find("    "))},
                                           PrintCase{"each_press_prints_again", "/p", "F7 F7",
                                                     body_text + body_text},
                                           PrintCase{"not_without_f7", "/p", "p Tab", ""},
                                           PrintCase{"with_export_only", "/s", "F7", ""}),
                         CaseName());

// Built without options, where F7 prints nothing, the label is lit all the same, so it does not
// tell whether printing was built in.
TEST_F(ViewerTest, F7IsLitWithoutPrinting) {
    build(document);
    ASSERT_EQ(start(), StopReason::idle);
    EXPECT_EQ(cell(25, print_label_column).colour, label_lit);
}

struct ExportCase {
    const char* name;
    Machine machine;
    const char* options;
    // Begins with a space, as DOS hands over what follows the program name. An empty string stands
    // for a start without arguments.
    const char* command_tail;
    StopReason stop;
    // Stays at -1 in the cases where the viewer is still running and has no exit code yet.
    int exit_code;
    std::string output;
};

class Export : public ViewerTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(Export, ArgumentWritesTheTextWhenBuiltWithS) {
    const ExportCase& c = GetParam();
    build(document, c.options);
    EXPECT_EQ(start(c.machine, c.command_tail), c.stop);
    EXPECT_EQ(exit_code(), c.exit_code);
    EXPECT_EQ(dos_output(), c.output);
    // A run that ended must have left the machine in text mode and sent nothing to the printer,
    // whether it exported or gave up. One still running must show the document, which proves that
    // the argument was ignored.
    if (c.stop == StopReason::exited) {
        EXPECT_FALSE(run::graphics_mode(*session));
        EXPECT_EQ(printer(), "");
    } else {
        EXPECT_EQ(text(1), "First");
    }
}

// A finished export ends with 0x1A, the DOS end-of-file character, and exits with 1. Any argument
// starts it, not just /e. The export also works on Machine::none, but a mono machine gets the
// message and exit code 255 even with an argument.
INSTANTIATE_TEST_SUITE_P(
    Commands, Export,
    ::testing::Values(ExportCase{"slash_e", Machine::vga, "/s", " /e", StopReason::exited, 1,
                                 title_text + body_text + "\x1A"},
                      ExportCase{"any_letter", Machine::vga, "/s", " x", StopReason::exited, 1,
                                 title_text + body_text + "\x1A"},
                      ExportCase{"on_ega", Machine::ega, "/s", " /e", StopReason::exited, 1,
                                 title_text + body_text + "\x1A"},
                      ExportCase{"before_the_ega_test", Machine::none, "/s", " /e",
                                 StopReason::exited, 1, title_text + body_text + "\x1A"},
                      ExportCase{"not_on_mono", Machine::mono, "/s", " /e", StopReason::exited, 255,
                                 "This application requires EGA/VGA."},
                      ExportCase{"no_argument", Machine::vga, "/s", "", StopReason::idle, -1, ""},
                      ExportCase{"without_s", Machine::vga, "", " /e", StopReason::idle, -1, ""},
                      ExportCase{"without_s_with_p", Machine::vga, "/p", " /e", StopReason::idle,
                                 -1, ""}),
    CaseName());

TEST_F(ViewerTest, OneLineDocumentExportsWithoutLineEnd) {
    // The single line is the title and there is no body, so the end-of-file character follows it
    // directly.
    build("Only", "/s");
    EXPECT_EQ(start(Machine::vga, " /e"), StopReason::exited);
    EXPECT_EQ(exit_code(), 1);
    EXPECT_EQ(dos_output(), "Only\x1A");
}

// About 90 KB of text: the export walks across segment boundaries.
TEST_F(ViewerTest, LargeDocumentExportsEveryLine) {
    std::string source = "Large";
    std::string expected = "Large";
    for (int n = 1; n <= 1200; ++n) {
        std::string line = "Line " + std::to_string(n) + " ";
        while (line.size() < 70)
            line += static_cast<char>('a' + (line.size() + n) % 26);
        // The line end goes before each line, in both strings, so neither ends with one. Source
        // and expected text differ only in LF against CR LF.
        source += "\n" + line;
        expected += "\r\n" + line;
    }
    build(source, "/s");
    EXPECT_EQ(start(Machine::vga, " /e"), StopReason::exited);
    EXPECT_EQ(exit_code(), 1);
    // Compared as a truth value so that a failure reports the two sizes and does not print both
    // texts in full.
    EXPECT_TRUE(dos_output() == expected + "\x1A")
        << "exported " << dos_output().size() << " bytes, expected " << expected.size() + 1;
}

TEST_F(ViewerTest, ExportLeavesOutTheDocumentStatusLine) {
    // The text between the two `! tokens belongs to the status row, so it must vanish from the
    // export while First, on the same line, remains.
    build("Title\n`!Own status`!First\nLast", "/s");
    EXPECT_EQ(start(Machine::vga, " /e"), StopReason::exited);
    EXPECT_EQ(exit_code(), 1);
    EXPECT_EQ(dos_output(), "Title\r\nFirst\r\nLast\x1A");
}

// Printing from a window far beyond the first 64 KB of the document.
TEST_F(ViewerTest, LargeDocumentPrintsFromTheWindowTop) {
    std::string source = "Large\nFirst`kj";
    std::string expected;
    for (int n = 2; n <= 1200; ++n) {
        std::string line = "Line " + std::to_string(n) + " ";
        while (line.size() < 70)
            line += static_cast<char>('a' + (line.size() + n) % 26);
        source += "\n" + std::string(n == 1000 ? "`tj" : "") + line;
        if (n >= 1000) expected += (n > 1000 ? "\r\n" : "") + line;
    }
    build(source, "/p");
    ASSERT_EQ(start(), StopReason::idle);
    press("j");
    ASSERT_EQ(text(1), "Line 1000 " + expected.substr(10, 60));
    press("F7");
    EXPECT_TRUE(printer() == expected)
        << "printed " << printer().size() << " bytes, expected " << expected.size();
}

struct LeaveCase {
    const char* name;
    const char* options;
    const char* command_tail;
    std::string output;
};

class Leave : public ViewerTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leave, EscPrintsTheUsageLineOnlyWithExport) {
    const LeaveCase& c = GetParam();
    build(document, c.options);
    ASSERT_EQ(start(Machine::vga, c.command_tail), StopReason::idle);
    press("Esc");
    EXPECT_EQ(stop(), StopReason::exited);
    // Leaving with Esc gives 0, which sets it apart from the 1 of a finished export.
    EXPECT_EQ(exit_code(), 0);
    // Mode 3 is the 80-column colour text mode, so the viewer must have switched back from
    // graphics.
    EXPECT_EQ(video_mode(), 3);
    EXPECT_EQ(dos_output(), c.output);
}

// The usage line appears only in programs built with /s, the ones that take an argument. Without
// /s, " /e" neither exports nor brings up the line.
INSTANTIATE_TEST_SUITE_P(Options, Leave,
                         ::testing::Values(LeaveCase{"with_s", "/s", "",
                                                     "Usage: this_file [/e[>fileName]]"},
                                           LeaveCase{"without_s", "", "", ""},
                                           LeaveCase{"without_s_argument_ignored", "", " /e", ""},
                                           LeaveCase{"with_p", "/p", "", ""}),
                         CaseName());

} // namespace
} // namespace quill::viewer_test
