// quillex under a failing machine: whatever fails, no half-written program
// stays behind, every file the user did not agree to replace keeps its bytes
// and mode, the message is the one for the fault and the exit code is 255.
#include "fault_run.h"
#include "tests/support/bmp_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace quill::fault_test {
namespace {

const std::string banner =
    "Quillex V4.01  - hypertext to DOS program maker.  (C) Quillex authors.\r\n\n";
const std::string two_lines = "Title\nA line.\n";
const std::string with_picture = "Title\nA picture: `{pic}\n";

RunResult quillex(const TempDirectory& dir, const Invocation& run) {
    return run_program(QUILLEX_PATH, dir.path, run);
}

// The turning indicator of the compile pass, `count` steps, as a terminal
// shows it (a pipe gets none).
std::string spins(int count) {
    const char* const texts[4] = {"- \r", "\\ \r", "| \r", "/ \r"};
    return indicator_steps(texts, count);
}

// One step of a picture's progress line: number and name, then from column 40
// the step text.
std::string picture_step(const std::string& number_and_name, const std::string& step) {
    std::string line = "\r" + number_and_name;
    line.append(40 - line.size() + 1, ' ');
    return line + step;
}

std::string question(const std::string& name, char answer) {
    return "\r" + name + " has exist, overwrite(y/n)? " + answer;
}

struct Case {
    const char* what;
    std::function<void(const TempDirectory&)> setup;
    Invocation run;
    std::string output; // after the banner
    int exit_code;
    Expected expected;
};

void check(const Case& c) {
    TempDirectory dir;
    c.setup(dir);
    Snapshot before = snapshot(dir.path);
    RunResult result = quillex(dir, c.run);
    EXPECT_EQ(result.output, banner + c.output) << c.what;
    EXPECT_EQ(result.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(differences(before, snapshot(dir.path), c.expected), "") << c.what;
}

auto text_only(const std::string& text) {
    return [text](const TempDirectory& dir) { dir.write("doc.txt", text); };
}

TEST(QuillexFaults, FilesThatCannotBeUsed) {
    const Case cases[] = {
        {"the text is a directory",
         [](const TempDirectory& dir) { dir.make_directory("doc.txt"); },
         with({"doc.txt"}),
         "doc.txt isn't exist.",
         255,
         {{"doc.exe"}, {}}},
        {"the text is a dangling link",
         [](const TempDirectory& dir) { dir.link("doc.txt", "gone.txt"); },
         with({"doc.txt"}),
         "doc.txt isn't exist.",
         255,
         {{"doc.exe"}, {}}},
        // As root a mode of 000 does not stop a read; a process's own memory
        // read from offset 0 fails for every user.
        {"the text cannot be read",
         [](const TempDirectory& dir) { dir.link("doc.txt", "/proc/self/mem"); },
         with({"doc.txt"}),
         "doc.txt read error.",
         255,
         {{"doc.exe"}, {}}},
        {"the output directory does not exist",
         text_only(two_lines),
         with({"doc.txt", "nowhere\\out"}),
         "nowhere\\out.exe creat error.",
         255,
         {{"nowhere"}, {}}},
        {"the output is a directory",
         [](const TempDirectory& dir) {
             dir.write("doc.txt", two_lines);
             dir.make_directory("doc.exe");
         },
         with({"doc.txt"}),
         "doc.exe creat error.",
         255,
         {}},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(QuillexFaults, OpenRefused) {
    // The loader needs four handles; a limit of three comes while the
    // compiler waits at the overwrite question, before it opens the text.
    Invocation after_question = with_open_files({"doc.txt"}, 3);
    after_question.limit_after = "\rdoc.exe has exist, overwrite(y/n)? ";
    after_question.keys = "y";
    auto old_program = [](const TempDirectory& dir) {
        dir.write("doc.txt", two_lines);
        dir.write("doc.exe", "MZ an older program");
    };
    const Case cases[] = {
        {"the text",
         old_program,
         after_question,
         question("doc.exe", 'y') + "\n\r\n\rdoc.txt open error.",
         255,
         {}},
        {"the program",
         text_only(two_lines),
         with_open_files({"doc.txt"}, 4),
         "doc.exe creat error.",
         255,
         {{"doc.exe"}, {}}},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(QuillexFaults, OverwriteQuestionAnsweredNo) {
    auto read_only_program = [](const TempDirectory& dir) {
        dir.write("doc.txt", two_lines);
        dir.write("doc.exe", "MZ an older program", 0444);
    };
    const Case cases[] = {
        {"n",
         read_only_program,
         with({"doc.txt"}, "n"),
         question("doc.exe", 'n') + "\n\r",
         255,
         {}},
        {"N",
         read_only_program,
         with({"doc.txt"}, "N"),
         question("doc.exe", 'n') + "\n\r",
         255,
         {}},
        {"Esc",
         read_only_program,
         with({"doc.txt"}, "\x1b"),
         question("doc.exe", 'n') + "\n\r",
         255,
         {}},
        {"other keys, then n",
         read_only_program,
         with({"doc.txt"}, "x\rq n"),
         question("doc.exe", 'n') + "\n\r",
         255,
         {}},
        {"end of input",
         read_only_program,
         with({"doc.txt"}, ""),
         question("doc.exe", 'n') + "\n\r",
         255,
         {}},
        {"end of input after other keys",
         read_only_program,
         with({"doc.txt"}, "abc"),
         question("doc.exe", 'n') + "\n\r",
         255,
         {}},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(QuillexFaults, FullDisk) {
    auto replaced_program = [](const TempDirectory& dir) {
        dir.write("doc.txt", two_lines);
        dir.write("doc.exe", "MZ an older program", 0444);
    };
    Invocation header_cut = with({"doc.txt"}, "", 100);
    Invocation header_cut_agreed = with({"doc.txt"}, "y", 100);
    // A limit without a handler for its signal: the process must still end
    // through its exit routine.
    Invocation header_cut_signal = with({"doc.txt"}, "", 100);
    header_cut_signal.ignore_size_signal = false;
    const Case cases[] = {
        {"in the header",
         text_only(two_lines),
         header_cut,
         "doc.exe write error.",
         255,
         {{"doc.exe"}, {}}},
        {"in the header, size signal not ignored",
         text_only(two_lines),
         header_cut_signal,
         "doc.exe write error.",
         255,
         {{"doc.exe"}, {}}},
        // The old program stays exactly, mode included, and nothing else.
        {"in the header of a program the user agreed to replace",
         replaced_program,
         header_cut_agreed,
         question("doc.exe", 'y') + "\n\r\n\rdoc.exe write error.",
         255,
         {{}, {}}},
        {"in the document of a program the user agreed to replace",
         [](const TempDirectory& dir) {
             std::string text = "Title\n";
             for (int i = 0; i < 2000; ++i)
                 text += "A line of the document, long enough to need more than one write.\n";
             dir.write("doc.txt", text);
             dir.write("doc.exe", "MZ an older program", 0640);
         },
         with({"doc.txt"}, "y", 0x18D0 + 70000),
         question("doc.exe", 'y') + "\n\r\n\rdoc.exe write error.",
         255,
         {{}, {}}},
    };
    for (const Case& c : cases)
        check(c);
}

// Positions of the blocks of a generated program, from its far-pointer table.
uint32_t far_pointer_position(const std::string& program, int slot) {
    auto byte = [&](size_t at) { return static_cast<uint8_t>(program[0x90 + at]); };
    size_t at = static_cast<size_t>(slot) * 4;
    uint32_t offset = byte(at) | byte(at + 1) << 8;
    uint32_t segment = byte(at + 2) | byte(at + 3) << 8;
    return segment * 16 + offset;
}

TEST(QuillexFaults, FullDiskInEveryBlock) {
    std::string text = "Title\nA picture: `{pic}\n";
    for (int i = 0; i < 400; ++i)
        text += "A line that makes the document longer than one write, \xb0\xa1.\n";
    auto setup = [&](const TempDirectory& dir) {
        dir.write("doc.txt", text);
        dir.write("pic.bmp", test_support::bmp_file(40, 30, test_support::bmp_rows(40, 30, 0x55)));
    };
    std::string program;
    {
        TempDirectory dir;
        setup(dir);
        ASSERT_EQ(quillex(dir, with({"doc.txt", "/e"})).exit_code, 0);
        std::ifstream in(dir.file("doc.exe"), std::ios::binary);
        program.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_GT(program.size(), 0x18D0u);
    }
    struct Limit {
        const char* where;
        uint64_t size;
    } limits[] = {
        {"document", 0x18D0 + 3000},
        {"glyph block", 0x90 + far_pointer_position(program, 1) + 10},
        {"picture", 0x90 + far_pointer_position(program, 1) + 32 * 60},
        {"picture table", 0x90 + far_pointer_position(program, 3) + 2},
        {"glyph code list", program.size() - 1},
    };
    const std::string error = "doc.exe write error.";
    for (const Limit& limit : limits) {
        TempDirectory dir;
        setup(dir);
        Snapshot before = snapshot(dir.path);
        RunResult result = quillex(dir, with({"doc.txt", "/e"}, "", limit.size));
        ASSERT_GE(result.output.size(), banner.size() + error.size()) << limit.where;
        EXPECT_EQ(result.output.substr(0, banner.size()), banner) << limit.where;
        EXPECT_EQ(result.output.substr(result.output.size() - error.size()), error) << limit.where;
        EXPECT_EQ(result.output.find(" -> "), std::string::npos) << limit.where;
        EXPECT_EQ(result.exit_code, 255) << limit.where;
        EXPECT_EQ(differences(before, snapshot(dir.path), {{"doc.exe"}, {}}), "") << limit.where;
    }
}

TEST(QuillexFaults, FullDiskInALaterChunkOfTheDocument) {
    // Every line the same: 4 line-start bytes, 70 characters and the line end,
    // so a chunk is the first 856 lines that pass 0xFE00 bytes; the sixth and
    // last chunk is written as the pass ends, after the indicator's last step.
    const std::string line(70, 'q');
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += line + "\n";
    constexpr uint64_t document_position = 0x18D0;
    constexpr uint64_t chunk_bytes = 856 * 76;
    const std::string error = "doc.exe write error.";
    struct Failure {
        int chunk;
        int lines_shown;
    } failures[] = {{1, 856}, {3, 3 * 856}, {5, 5 * 856}, {6, 5000}};
    for (const Failure& failure : failures) {
        const int failing_chunk = failure.chunk;
        TempDirectory dir;
        dir.write("doc.txt", text);
        Snapshot before = snapshot(dir.path);
        uint64_t limit = document_position + (failing_chunk - 1) * chunk_bytes + 100;
        Invocation on_terminal = with({"doc.txt"}, "", limit);
        on_terminal.terminal = true;
        RunResult result = quillex(dir, on_terminal);
        // The indicator for the lines of the refused chunk, then at once the
        // message, and the line end that a terminal gets at the end.
        EXPECT_EQ(result.output, banner + spins(failure.lines_shown) + error + "\r\n")
            << failing_chunk;
        EXPECT_EQ(result.exit_code, 255);
        EXPECT_EQ(differences(before, snapshot(dir.path), {{"doc.exe"}, {}}), "") << failing_chunk;
    }
}

TEST(QuillexFaults, PictureThatVanishes) {
    // The name is found by the search step's rules or not at all: a directory
    // and a dangling link are no normal files, and a file whose read fails
    // fails after it was opened.
    const std::string searching = picture_step("(01) pic.bmp", " Searching ... ");
    const std::string opening = picture_step("(01) pic.bmp", " Opening ...   ");
    const std::string reading = picture_step("(01) pic.bmp", " Reading ...   ");
    const std::string end = " Error.\n\r\n\rdoc.txt -> doc.exe\n\r\n\r";
    const Case cases[] = {
        {"a directory",
         [](const TempDirectory& dir) {
             dir.write("doc.txt", with_picture);
             dir.make_directory("pic.bmp");
         },
         with({"doc.txt"}),
         searching + end,
         0,
         {{}, {"doc.exe"}}},
        {"a dangling link",
         [](const TempDirectory& dir) {
             dir.write("doc.txt", with_picture);
             dir.link("pic.bmp", "deleted.bmp");
         },
         with({"doc.txt"}),
         searching + end,
         0,
         {{}, {"doc.exe"}}},
        {"a read that fails",
         [](const TempDirectory& dir) {
             dir.write("doc.txt", with_picture);
             dir.link("pic.bmp", "/proc/self/mem");
         },
         with({"doc.txt"}),
         searching + opening + reading + end,
         0,
         {{}, {"doc.exe"}}},
    };
    for (const Case& c : cases)
        check(c);
}

// A help file beside the compiler that cannot be read leaves the default
// title lines: the program is the one made without any help file.
TEST(QuillexFaults, HelpFileThatCannotBeRead) {
    auto compile_beside = [](const std::function<void(const TempDirectory&)>& help) {
        TempDirectory tools;
        std::filesystem::copy_file(QUILLEX_PATH, tools.file("quillex"));
        chmod(tools.file("quillex").c_str(), 0755);
        help(tools);
        TempDirectory work;
        work.write("doc.txt", two_lines);
        RunResult result = run_program(tools.file("quillex"), work.path, with({"doc.txt"}));
        EXPECT_EQ(result.exit_code, 0);
        std::ifstream in(work.file("doc.exe"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string without = compile_beside([](const TempDirectory&) {});
    ASSERT_GT(without.size(), 0x18D0u);
    const struct {
        const char* what;
        std::function<void(const TempDirectory&)> help;
    } cases[] = {
        {"a directory", [](const TempDirectory& dir) { dir.make_directory("UserHelp.Ini"); }},
        {"a dangling link", [](const TempDirectory& dir) { dir.link("UserHelp.Ini", "gone.ini"); }},
        {"a read that fails",
         [](const TempDirectory& dir) { dir.link("UserHelp.Ini", "/proc/self/mem"); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compile_beside(c.help), without) << c.what;
}

} // namespace
} // namespace quill::fault_test
