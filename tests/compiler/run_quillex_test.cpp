// quillex run as a program: console output, exit codes and the files it
// leaves behind.
#include "compiler/messages.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace quill::test;

const std::string usage = quill::usage_text;
const std::string two_lines = "Title\nHello\n";
// The end of a good run. In a pipe, as here, the turning indicator is left out.

std::string summary(const std::string& text, const std::string& exe) {
    // The first line end closes the summary line; the second is written when quillex ends, after
    // whatever compression or launching has shown in between.
    return text + " -> " + exe + "\n\r" + "\n\r";
}

TEST(QuillexRun, RefusedCommandLinesShowTheUsageText) {
    std::vector<std::vector<std::string>> command_lines = {
        {},
        {"?"},
        {"doc.txt", "/?"},
        {"/c", "doc.txt"},
        {"doc.txt", "/cr"},
        {"doc.txt", "/x"},
        {"c:\\text\\"},
        {"c:/text/doc.txt"},
        {std::string(64, 'a')},
    };
    for (const auto& arguments : command_lines) {
        TempDirectory dir;
        // The text exists in each run, so a refusal can only come from the command line and not
        // from a missing file.
        write_text(dir.file("doc.txt"), two_lines);
        RunResult run = run_program(arguments, RunOptions(dir.path));
        EXPECT_EQ(run.output, banner() + usage) << ::testing::PrintToString(arguments);
        EXPECT_EQ(run.exit_code, 255);
        EXPECT_FALSE(file_exists(dir.file("doc.exe")));
    }
}

TEST(QuillexRun, SuccessfulRunsNameTheirFilesInLowerCase) {
    struct Case {
        std::string directory; // where quillex runs, inside the test directory
        std::vector<std::string> arguments;
        std::string text_on_disk;
        std::string shown; // the names of the summary line
        std::string exe_on_disk;
    } cases[] = {
        {"", {"doc.txt"}, "doc.txt", "doc.txt -> doc.exe", "doc.exe"},
        {"", {"DOC.TXT"}, "DOC.TXT", "doc.txt -> doc.exe", "doc.exe"},
        {"", {"Doc.Txt", "/E"}, "doc.txt", "doc.txt -> doc.exe", "doc.exe"},
        {"", {"doc.txt", "out.com"}, "doc.txt", "doc.txt -> out.exe", "out.exe"},
        {"", {"doc.txt", "sub\\"}, "doc.txt", "doc.txt -> sub\\doc.exe", "sub/doc.exe"},
        {"", {"doc.txt", "C:SUB\\"}, "doc.txt", "doc.txt -> c:sub\\doc.exe", "sub/doc.exe"},
        {"sub", {"..\\doc.txt", ".."}, "doc.txt", "..\\doc.txt -> ..\\doc.exe", "doc.exe"},
        {"", {"doc.txt/e", "OUT"}, "doc.txt", "doc.txt -> out.exe", "out.exe"},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        mkdir(dir.file("sub").c_str(), 0755);
        write_text(dir.file(c.text_on_disk), two_lines);
        RunResult run = run_program(c.arguments, RunOptions(dir.file(c.directory)));
        // /e may be glued to the file name, as in doc.txt/e, so each argument is searched for it
        // instead of compared with it. The option adds one message ahead of the summary.
        bool saves = false;
        for (const std::string& argument : c.arguments)
            saves |= argument.find("/e") != std::string::npos ||
                     argument.find("/E") != std::string::npos;
        std::string information = saves ? "\rSaving UNQUILL information ... \r\n\r\n" : "";
        EXPECT_EQ(run.output, banner() + information + c.shown + "\n\r\n\r") << c.shown;
        EXPECT_EQ(run.exit_code, 0) << c.shown;
        EXPECT_TRUE(file_exists(dir.file(c.exe_on_disk))) << c.shown;
    }
}

// A directory in the place of the text gets the same message as a missing file. The third case has
// a good text but an output directory that does not exist, so it fails only when the program is
// created. These messages end the output without a line end.
TEST(QuillexRun, MissingTextAndUncreatableProgram) {
    TempDirectory dir;
    mkdir(dir.file("folder.txt").c_str(), 0755);
    write_text(dir.file("doc.txt"), two_lines);
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"missing.txt"}, "missing.txt isn't exist."},
        {{"folder.txt"}, "folder.txt isn't exist."},
        {{"doc.txt", "nowhere\\out"}, "nowhere\\out.exe creat error."},
    };
    for (const Case& c : cases) {
        RunResult run = run_program(c.arguments, RunOptions(dir.path));
        EXPECT_EQ(run.output, banner() + c.message);
        EXPECT_EQ(run.exit_code, 255) << c.message;
    }
    EXPECT_FALSE(file_exists(dir.file("missing.exe")));
    EXPECT_FALSE(file_exists(dir.file("folder.exe")));
}

TEST(QuillexRun, ProgramNamedLikeItsTextIsRefused) {
    // Creating doc.exe would destroy the text it is compiled from.
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"doc.exe"}, "doc.exe is the text file itself."},
        {{"DOC.EXE"}, "doc.exe is the text file itself."},
        {{"doc.exe", ".\\doc"}, ".\\doc.exe is the text file itself."},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        write_text(dir.file("doc.exe"), two_lines);
        // The waiting y would agree to an overwrite; the expected output has no question, so the
        // refusal must come before it. The .\doc case shows that comparing the two names as typed
        // is not enough, since doc.exe and .\doc.exe are the same file.
        RunResult run = run_program(c.arguments, RunOptions(dir.path, "y"));
        EXPECT_EQ(run.output, banner() + c.message);
        EXPECT_EQ(run.exit_code, 255);
        Bytes now = read_bytes(dir.file("doc.exe"));
        EXPECT_EQ(std::string(now.begin(), now.end()), two_lines);
    }
}

// Only y, n and Esc count, in either case; other keys are passed over without an echo, so "x1 Y"
// is a yes. The first valid key decides: in "q\x1by" Esc comes before y and the answer is no. The
// echo is a plain y or n whatever was pressed, and a no ends with exit code 255 and the old file
// untouched.
TEST(QuillexRun, OverwriteQuestion) {
    const std::string question = "\rdoc.exe has exist, overwrite(y/n)? ";
    struct Case {
        std::string keys;
        bool replaced;
        std::string answer_shown;
    } cases[] = {
        {"y", true, "y\n\r\n\r"},   {"Y", true, "y\n\r\n\r"}, {"x1 Y", true, "y\n\r\n\r"},
        {"n", false, "n\n\r"},      {"N", false, "n\n\r"},    {"\x1b", false, "n\n\r"},
        {"q\x1by", false, "n\n\r"}, {"", false, "n\n\r"}, // end of input counts as Esc
        {"zz", false, "n\n\r"},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        write_text(dir.file("doc.txt"), two_lines);
        write_text(dir.file("doc.exe"), "old program");
        RunOptions options(dir.path, c.keys);
        RunResult run = run_program({"doc.txt"}, options);
        std::string expected = banner() + question + c.answer_shown;
        if (c.replaced) expected += summary("doc.txt", "doc.exe");
        EXPECT_EQ(run.output, expected) << ::testing::PrintToString(c.keys);
        EXPECT_EQ(run.exit_code, c.replaced ? 0 : 255);
        Bytes now = read_bytes(dir.file("doc.exe"));
        if (c.replaced) {
            // Stops before now[0] is read from an empty file. The M opens the program's 0x5A4D
            // signature, and the old content starts with another letter, so it proves the
            // replacement.
            ASSERT_GE(now.size(), 2u);
            EXPECT_EQ(now[0], 'M');
        } else {
            EXPECT_EQ(std::string(now.begin(), now.end()), "old program");
        }
    }
}

// The existing file is in upper case, so quillex must find it under that name when it creates
// doc.exe. Reading the result from DOC.EXE also shows that the new program keeps the old spelling,
// and the mode check that the owner can write to it again.
TEST(QuillexRun, ReadOnlyProgramIsReplacedAfterYes) {
    TempDirectory dir;
    write_text(dir.file("doc.txt"), two_lines);
    write_text(dir.file("DOC.EXE"), "old program");
    chmod(dir.file("DOC.EXE").c_str(), 0444);
    RunResult run = run_program({"doc.txt"}, RunOptions(dir.path, "y"));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    Bytes now = read_bytes(dir.file("DOC.EXE"));
    ASSERT_GE(now.size(), 2u);
    EXPECT_EQ(now[0], 'M');
    struct stat info;
    ASSERT_EQ(stat(dir.file("DOC.EXE").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IWUSR);
}

TEST(QuillexRun, WriteErrorLeavesNoProgram) {
    // Limits that stop the header and image, the document, and a later block.
    std::string long_text;
    // 3000 lines of 36 bytes make 108000 bytes, far more than the limit used with this text, so
    // writing is cut off well before the document ends.
    for (int i = 0; i < 3000; ++i)
        long_text += "A line of text that is long enough.\n";
    // The limit of 100 bytes falls inside the header, which is at least 0x90 bytes long. The other
    // two lie past 0x18D0, so that the early writes succeed and a later one fails.
    struct Case {
        uint64_t limit;
        std::string text;
    } cases[] = {
        {100, two_lines},
        {0x18D0 + 500, long_text},
        {0x18D0 + 40, two_lines},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        write_text(dir.file("doc.txt"), c.text);
        RunOptions options(dir.path);
        options.file_size_limit = c.limit;
        RunResult run = run_program({"doc.txt"}, options);
        const std::string error = "doc.exe write error.";
        ASSERT_GE(run.output.size(), error.size()) << c.limit;
        // Only the end is compared, because other output may come before the error. The summary
        // arrow must be absent, as it would announce a program that has been removed.
        EXPECT_EQ(run.output.substr(run.output.size() - error.size()), error) << c.limit;
        EXPECT_EQ(run.output.find("->"), std::string::npos) << c.limit;
        EXPECT_EQ(run.exit_code, 255) << c.limit;
        EXPECT_FALSE(file_exists(dir.file("doc.exe"))) << c.limit;
    }
}

TEST(QuillexRun, ReadErrorLeavesNoProgram) {
    // Reading a process's memory from offset 0 fails: a text that cannot be read.
    TempDirectory dir;
    // The path opens but cannot be read, which separates this message from the one for a missing
    // text. The output name is given because the default would put the program beside the text,
    // under \proc\self, and not in the test directory.
    RunResult run = run_program({"\\proc\\self\\mem", "out"}, RunOptions(dir.path));
    EXPECT_EQ(run.output, banner() + "\\proc\\self\\mem read error.");
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_FALSE(file_exists(dir.file("out.exe")));
}

// The compressor is looked for beside the running compiler, not in the working directory, so the
// compiler is copied to a directory of its own that has no pklite.exe. Its absence is no failure:
// the exit code is 0 and the uncompressed program stays.
TEST(QuillexRun, CompressionWithoutPkliteNamesThePathLookedFor) {
    TempDirectory tools;
    TempDirectory work;
    std::string compiler = tools.file("QuillEx");
    std::filesystem::copy_file(QUILLEX_PATH, compiler);
    chmod(compiler.c_str(), 0755);
    write_text(work.file("doc.txt"), two_lines);
    RunOptions options(work.path);
    options.program = compiler;
    RunResult run = run_program({"doc.txt", "/c"}, options);

    std::string looked_for = tools.path + "/pklite.exe";
    // Puts the path in the form quillex shows: backslashes, and ASCII capitals moved to lower case
    // by adding 32, so Q (81) becomes q (113). The directory is converted too, since its name may
    // hold capitals.
    for (char& c : looked_for) {
        if (c == '/') c = '\\';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    EXPECT_EQ(run.output, banner() + "doc.txt -> doc.exe\n\r" + "\r\n\nCan't find " + looked_for +
                              ", doc.exe can't be compressed." + "\n\r");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(file_exists(work.file("doc.exe")));
}

// A stand-in for a child program: records its arguments beside itself.
void write_recorder(const std::string& path) {
    // $0 is the path the script was started by, so the record lands next to it as, say,
    // pklite.exe.args. echo joins the arguments with blanks and adds a line feed, hence the
    // expected "doc.exe\n".
    write_text(path, "#!/bin/sh\necho \"$@\" > \"$0.args\"\n");
    chmod(path.c_str(), 0755);
}

// Keys matter only with /r: Enter or x launches the program, while Esc and the end of input both
// decline. /c alone asks nothing. With /c/r both children run, and declining a launch still exits
// with 0.
TEST(QuillexRun, CompressionAndLaunchStartChildren) {
    struct Case {
        std::vector<std::string> arguments;
        std::string keys;
        bool compressed, launched;
    } cases[] = {
        {{"doc.txt", "/c"}, "", true, false},  {{"doc.txt", "/r"}, "\r", false, true},
        {{"doc.txt", "/r"}, "x", false, true}, {{"doc.txt", "/r"}, "\x1b", false, false},
        {{"doc.txt", "/r"}, "", false, false}, {{"doc.txt", "/c/r"}, "k", true, true},
    };
    for (const Case& c : cases) {
        TempDirectory tools;
        TempDirectory work;
        std::string compiler = tools.file("quillex");
        std::filesystem::copy_file(QUILLEX_PATH, compiler);
        chmod(compiler.c_str(), 0755);
        write_recorder(tools.file("pklite.exe"));
        write_recorder(tools.file("quillrun"));
        write_text(work.file("doc.txt"), two_lines);
        RunOptions options(work.path, c.keys);
        options.program = compiler;
        RunResult run = run_program(c.arguments, options);
        std::string name =
            ::testing::PrintToString(c.arguments) + " keys " + ::testing::PrintToString(c.keys);

        std::string expected = banner() + "doc.txt -> doc.exe\n\r";
        // The question appears for /r and /c/r, whether or not a launch follows. The \a in it is a
        // bell character, and the program name starts right after it.
        if (c.arguments[1] != "/c")
            expected += "\r\n\nPress ESC to return to DOS or other key to execute \adoc.exe";
        EXPECT_EQ(run.output, expected + "\n\r") << name;
        EXPECT_EQ(run.exit_code, 0) << name;

        // A child that was not started leaves no record, so the empty expectation relies on
        // read_bytes giving no bytes for an absent file. The records are read as soon as quillex
        // returns, so it must have waited for its children.
        Bytes pklite_args = read_bytes(tools.file("pklite.exe.args"));
        EXPECT_EQ(std::string(pklite_args.begin(), pklite_args.end()),
                  c.compressed ? "doc.exe\n" : "")
            << name;
        Bytes run_args = read_bytes(tools.file("quillrun.args"));
        EXPECT_EQ(std::string(run_args.begin(), run_args.end()), c.launched ? "doc.exe\n" : "")
            << name;
    }
}

// In the test above pklite.exe is a script and is started directly. Here it begins with MZ, so it
// has to be handed to quillrun, with the compressor's full path as the first argument and the
// program to compress as the second.
TEST(QuillexRun, DosCompressorRunsThroughQuillrun) {
    TempDirectory tools;
    TempDirectory work;
    std::string compiler = tools.file("quillex");
    std::filesystem::copy_file(QUILLEX_PATH, compiler);
    chmod(compiler.c_str(), 0755);
    write_text(tools.file("pklite.exe"), "MZ a DOS program");
    write_recorder(tools.file("quillrun"));
    write_text(work.file("doc.txt"), two_lines);
    RunOptions options(work.path);
    options.program = compiler;
    RunResult run = run_program({"doc.txt", "/c"}, options);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    Bytes run_args = read_bytes(tools.file("quillrun.args"));
    EXPECT_EQ(std::string(run_args.begin(), run_args.end()),
              tools.file("pklite.exe") + " doc.exe\n");
}

} // namespace
