// The quillrun command, headless: exit codes, messages, key scripts, the clock,
// the command tail and the printer file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_programs.h"
#include "tests/support/child_run.h"

namespace {

// Runs the built command as a child process and holds its exit code and both output streams
// against fixed text. One table covers the runs that need only arguments, and the later tests look
// at the help text and at the files the command writes. file_text reads in binary mode, so line
// ends stay as written, and gives an empty text for a file that cannot be opened, which then fails
// the comparison.
std::string file_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

using quill::run::test::program_path;
using quill::run::test::scratch;

quill::test_support::ChildResult quillrun(const std::vector<std::string>& args) {
    quill::test_support::ChildRun run;
    run.program = QUILLRUN_PATH;
    run.arguments = args;
    // Kept apart so that a case can require the program's exact bytes on one stream and the
    // command's message on the other.
    run.errors = quill::test_support::ErrorOutput::apart;
    return quill::test_support::run_child(run);
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    // A std::string and not a char pointer, because some programs print zero bytes.
    std::string out;
    std::string err; // the first line of standard error
};

class Quillrun : public ::testing::TestWithParam<Case> {};

TEST_P(Quillrun, EndsWithItsCodeOutputAndMessage) {
    const quill::test_support::ChildResult result = quillrun(GetParam().args);
    EXPECT_EQ(result.exit_code, GetParam().code);
    EXPECT_EQ(result.output, GetParam().out);
    // Without a line end find gives npos and the whole text is compared, so an empty expectation
    // requires an empty stream. Usage runs to several lines, of which the table checks the first.
    EXPECT_EQ(result.errors.substr(0, result.errors.find('\n')), GetParam().err);
}

// Programs that exit give their own code, such as 5 or 7, while a script that runs out of keys
// gives 0. The arguments after the program are joined with a blank before each: " /e b c" has
// length 7. After "--" even --keys belongs to the program or its tail. The clock prints its digits
// as BCD, so 10 hours are 0x10. Its literal is split before each letter C, which would otherwise
// be read as a further hex digit, and its length of 9 keeps the zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Runs, Quillrun,
    ::testing::Values(
        Case{"no_program", {}, 255, "", "Usage: quillrun [options] PROGRAM [ARGS...]"},
        Case{"not_mz",
             {"--headless", QUILLRUN_PATH},
             255,
             "",
             std::string(QUILLRUN_PATH) + " is not an MZ program."},
        Case{"missing",
             {"--headless", "/nonexistent/doc.exe"},
             255,
             "",
             "/nonexistent/doc.exe open error."},
        Case{"exit_code", {"--headless", "--keys", "a Esc", program_path("window")}, 5, "bye", ""},
        Case{"script_done", {"--headless", "--keys", "a", program_path("window")}, 0, "", ""},
        Case{"keys_after_exit",
             {"--headless", "--keys", "Esc a b", program_path("keys")},
             7,
             std::string("\x1B\x01", 2),
             ""},
        Case{"tail", {"--headless", program_path("tail"), "/e", "b c"}, 0, "\x07 /e b c\r", ""},
        Case{"options_end",
             {"--headless", "--", program_path("tail"), "--keys"},
             0,
             "\x07 --keys\r",
             ""},
        Case{"clock",
             {"--headless", "--clock", "09:05:07", "--keys", "@10:00:00 @none Esc",
              program_path("clock")},
             0,
             std::string("C\x09\x05\x07"
                         "C\x10\x00\x00"
                         "N",
                         9),
             ""},
        Case{"ega",
             {"--headless", "--machine", "mono", program_path("adapter")},
             255,
             "This application requires EGA/VGA.",
             ""},
        Case{"unsupported",
             {"--headless", program_path("unsupported"), "a"},
             255,
             "",
             program_path("unsupported") + " stopped: unsupported: int 21h AH=3Dh at 0200:0118."},
        Case{"budget",
             {"--headless", "--budget", "5", program_path("count")},
             255,
             "",
             program_path("count") + " did not come to rest within 5 instructions."},
        Case{"bad_option",
             {"--bogus", program_path("count")},
             255,
             "",
             "quillrun: unknown option --bogus; see quillrun --help."},
        Case{"bad_key",
             {"--headless", "--keys", "Down Fx", program_path("count")},
             255,
             "",
             "quillrun: unknown key \"Fx\"; see quillrun --help."},
        Case{"bad_clock",
             {"--headless", "--clock", "24:00:00", program_path("count")},
             255,
             "",
             "quillrun: bad clock \"24:00:00\" (use HH:MM:SS or none); see quillrun --help."},
        Case{
            "bad_machine",
            {"--headless", "--machine", "cga", program_path("count")},
            255,
            "",
            "quillrun: unknown machine \"cga\" (use vga, ega, mono or none); see quillrun --help."},
        Case{"keys_need_headless",
             {"--keys", "a", program_path("count")},
             255,
             "",
             "quillrun: --keys and --screenshot need --headless; see quillrun --help."},
        Case{"screenshot_unwritable",
             {"--headless", "--screenshot", "/nonexistent/s.png", program_path("count")},
             255,
             "",
             "/nonexistent/s.png cannot be created."}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(QuillrunHelp, GoesToStandardOutputWithCodeZero) {
    const quill::test_support::ChildResult help = quillrun({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    // Only the two ends are fixed, so options can be added to the help text without changing this
    // test.
    EXPECT_TRUE(help.output.starts_with("Usage: quillrun [options] PROGRAM [ARGS...]\n"))
        << help.output;
    EXPECT_TRUE(help.output.ends_with("budget.\n")) << help.output;
    EXPECT_EQ(help.errors, "");
    const quill::test_support::ChildResult short_help = quillrun({"-h"});
    EXPECT_EQ(short_help.exit_code, 0);
    EXPECT_EQ(short_help.output, help.output);
    EXPECT_EQ(short_help.errors, "");
    // Without a program the usage text goes to standard error, as a refusal.
    const quill::test_support::ChildResult none = quillrun({});
    // Compared with the help text in full, whereas the table looks only at the first line.
    EXPECT_EQ(none.errors, help.output);
    // A wrong option gets its one line, not the whole text.
    const quill::test_support::ChildResult wrong = quillrun({"--bogus", program_path("count")});
    EXPECT_EQ(wrong.errors, "quillrun: unknown option --bogus; see quillrun --help.\n");
}

TEST(QuillrunPrinter, AppendsPrinterBytesToTheNamedFile) {
    const std::string path = scratch().file("printer.prn");
    // The command appends, so bytes left by an earlier run would stand before the expected ones.
    std::filesystem::remove(path);
    // Two runs are needed to tell appending from overwriting: the file must hold the same 8 bytes
    // twice.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(quillrun({"--headless", "--printer", path, program_path("printer")}).exit_code,
                  0);
    // The length is given because the bytes include a zero, which would end a plain literal after
    // four.
    const std::string once("AB\r\n\0\xFF\xC4\xE3", 8);
    EXPECT_EQ(file_text(path), once + once);
    std::filesystem::remove(path);
}

TEST(QuillrunScreenshot, IsWrittenAtItsScale) {
    const std::string path = scratch().file("shot.png");
    // A failed assertion skips the removal at the end, so a picture from an earlier run may still
    // be here and could pass for a new one.
    std::filesystem::remove(path);
    ASSERT_EQ(quillrun({"--headless", "--machine", "ega", "--screenshot", path, "--scale", "2",
                        program_path("window")})
                  .exit_code,
              0);
    const std::string png = file_text(path);
    // A PNG starts with 8 bytes of signature, 8 of chunk length and type, then 4 each for width
    // and height, 24 in all. The check also keeps the substr calls below within the text.
    ASSERT_GE(png.size(), 24u);
    // Starts at 1 because the first byte of the signature is not a letter.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // IHDR width and height, big-endian: 1280 x 700 for the EGA's 640 x 350.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x05\x00\0\0\x02\xBC", 8));
    std::filesystem::remove(path);
}

} // namespace
