// The quillrun command, headless: exit codes, messages, key scripts, the clock,
// the command tail and the printer file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string program(const std::string& name) {
    return std::string(RUNNER_TEST_PROGRAMS) + "/" + name + ".exe";
}

std::string quoted(const std::string& arg) {
    std::string text = "'";
    for (char c : arg) {
        if (c == '\'')
            text += "'\\''";
        else
            text += c;
    }
    return text + "'";
}

std::string file_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Result {
    int code = -1;
    std::string out, err;
};

// A scratch folder of this test process, so parallel runs never share files.
std::filesystem::path scratch_dir() {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("quill_quillrun_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

struct ScratchRemover {
    ~ScratchRemover() {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                        ("quill_quillrun_test_" + std::to_string(getpid())),
                                    ignored);
    }
} scratch_remover;

Result quillrun(const std::vector<std::string>& args) {
    const auto dir = scratch_dir();
    std::string command = quoted(QUILLRUN_PATH);
    for (const std::string& arg : args)
        command += " " + quoted(arg);
    command += " >" + quoted((dir / "out").string()) + " 2>" + quoted((dir / "err").string());
    const int status = std::system(command.c_str());
    Result result;
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = file_text(dir / "out");
    result.err = file_text(dir / "err");
    return result;
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string out;
    std::string err; // the first line of standard error
};

class Quillrun : public ::testing::TestWithParam<Case> {};

TEST_P(Quillrun, EndsWithItsCodeOutputAndMessage) {
    const Result result = quillrun(GetParam().args);
    EXPECT_EQ(result.code, GetParam().code);
    EXPECT_EQ(result.out, GetParam().out);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), GetParam().err);
}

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
        Case{"exit_code", {"--headless", "--keys", "a Esc", program("window")}, 5, "bye", ""},
        Case{"script_done", {"--headless", "--keys", "a", program("window")}, 0, "", ""},
        Case{"keys_after_exit",
             {"--headless", "--keys", "Esc a b", program("keys")},
             7,
             std::string("\x1B\x01", 2),
             ""},
        Case{"tail", {"--headless", program("tail"), "/e", "b c"}, 0, "\x07 /e b c\r", ""},
        Case{
            "options_end", {"--headless", "--", program("tail"), "--keys"}, 0, "\x07 --keys\r", ""},
        Case{"clock",
             {"--headless", "--clock", "09:05:07", "--keys", "@10:00:00 @none Esc",
              program("clock")},
             0,
             std::string("C\x09\x05\x07"
                         "C\x10\x00\x00"
                         "N",
                         9),
             ""},
        Case{"ega",
             {"--headless", "--machine", "mono", program("adapter")},
             255,
             "This application requires EGA/VGA.",
             ""},
        Case{"unsupported",
             {"--headless", program("unsupported"), "a"},
             255,
             "",
             program("unsupported") + " stopped: unsupported: int 21h AH=3Dh at 0200:0118."},
        Case{"budget",
             {"--headless", "--budget", "5", program("count")},
             255,
             "",
             program("count") + " did not come to rest within 5 instructions."},
        Case{"bad_option",
             {"--bogus", program("count")},
             255,
             "",
             "quillrun: unknown option --bogus; see quillrun --help."},
        Case{"bad_key",
             {"--headless", "--keys", "Down Fx", program("count")},
             255,
             "",
             "quillrun: unknown key \"Fx\"; see quillrun --help."},
        Case{"bad_clock",
             {"--headless", "--clock", "24:00:00", program("count")},
             255,
             "",
             "quillrun: bad clock \"24:00:00\" (use HH:MM:SS or none); see quillrun --help."},
        Case{
            "bad_machine",
            {"--headless", "--machine", "cga", program("count")},
            255,
            "",
            "quillrun: unknown machine \"cga\" (use vga, ega, mono or none); see quillrun --help."},
        Case{"keys_need_headless",
             {"--keys", "a", program("count")},
             255,
             "",
             "quillrun: --keys and --screenshot need --headless; see quillrun --help."},
        Case{"screenshot_unwritable",
             {"--headless", "--screenshot", "/nonexistent/s.png", program("count")},
             255,
             "",
             "/nonexistent/s.png cannot be created."}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(QuillrunHelp, GoesToStandardOutputWithCodeZero) {
    const Result help = quillrun({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: quillrun [options] PROGRAM [ARGS...]\n")) << help.out;
    EXPECT_TRUE(help.out.ends_with("budget.\n")) << help.out;
    EXPECT_EQ(help.err, "");
    const Result short_help = quillrun({"-h"});
    EXPECT_EQ(short_help.code, 0);
    EXPECT_EQ(short_help.out, help.out);
    EXPECT_EQ(short_help.err, "");
    // Without a program the usage text goes to standard error, as a refusal.
    const Result none = quillrun({});
    EXPECT_EQ(none.err, help.out);
}

TEST(QuillrunPrinter, AppendsPrinterBytesToTheNamedFile) {
    const auto path = scratch_dir() / "printer.prn";
    std::filesystem::remove(path);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(quillrun({"--headless", "--printer", path.string(), program("printer")}).code, 0);
    const std::string once("AB\r\n\0\xFF\xC4\xE3", 8);
    EXPECT_EQ(file_text(path), once + once);
    std::filesystem::remove(path);
}

TEST(QuillrunScreenshot, IsWrittenAtItsScale) {
    const auto path = scratch_dir() / "shot.png";
    std::filesystem::remove(path);
    ASSERT_EQ(quillrun({"--headless", "--machine", "ega", "--screenshot", path.string(), "--scale",
                        "2", program("window")})
                  .code,
              0);
    const std::string png = file_text(path);
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // IHDR width and height, big-endian: 1280 x 700 for the EGA's 640 x 350.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x05\x00\0\0\x02\xBC", 8));
    std::filesystem::remove(path);
}

} // namespace
