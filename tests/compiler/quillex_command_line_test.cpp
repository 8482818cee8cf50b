/*
 * Checks how a DOS-style command tail becomes file names and options, and which tails are answered
 * with the usage text. Except in the last test, plain strings go through command_tail_from into
 * parse_command_line; show_usage is asserted false before the names or options are compared. The
 * last test covers the step before parsing, where command_tail_of joins argv into a tail of
 * limited length.
 */
#include "compiler/command_line.h"

#include <gtest/gtest.h>

namespace {

using quill::command_tail_from;
using quill::parse_command_line;

// Names come out in lower case and the program always ends in .exe, whatever extension was typed.
// An output that is only a drive, a directory or dots takes the base name of the text. The name is
// cut at a dot even inside a directory, so d:\my.dir\doc.txt gives d:\my.exe.
TEST(CommandLine, DerivesTheGeneratedProgramName) {
    struct Case {
        const char* tail;
        const char* text_file;
        const char* exe_file;
    } cases[] = {
        {"doc.txt", "doc.txt", "doc.exe"},
        {"doc.txt out", "doc.txt", "out.exe"},
        {"doc.txt out.com", "doc.txt", "out.exe"},
        {"C:\\TEXT\\DOC.TXT", "c:\\text\\doc.txt", "c:\\text\\doc.exe"},
        {"doc.txt d:\\bin\\", "doc.txt", "d:\\bin\\doc.exe"},
        {"doc.txt d:", "doc.txt", "d:doc.exe"},
        {"doc.txt ..", "doc.txt", "..\\doc.exe"},
        {"doc.txt .", "doc.txt", ".\\doc.exe"},
        {"..\\doc.txt /c", "..\\doc.txt", "..\\doc.exe"},
        {"doc.txt/c out", "doc.txt", "out.exe"},
        {"DOC.TXT", "doc.txt", "doc.exe"},
        {"   doc.txt    out   ignored words", "doc.txt", "out.exe"},
        {"doc", "doc", "doc.exe"},
        {"..\\notes\\doc.txt", "..\\notes\\doc.txt", "..\\notes\\doc.exe"},
        {"d:\\my.dir\\doc.txt", "d:\\my.dir\\doc.txt", "d:\\my.exe"},
        {"c:\\text\\doc.txt d:\\bin\\", "c:\\text\\doc.txt", "d:\\bin\\doc.exe"},
        // An option in the place of the output name leaves it empty.
        {"doc.txt /e out", "doc.txt", "doc.exe"},
        {"doc.txt /e", "doc.txt", "doc.exe"},
    };
    for (const Case& c : cases) {
        quill::CommandLine line = parse_command_line(command_tail_from(c.tail));
        ASSERT_FALSE(line.show_usage) << c.tail;
        EXPECT_EQ(line.text_file, c.text_file) << c.tail;
        EXPECT_EQ(line.exe_file, c.exe_file) << c.tail;
    }
}

// The text name must come first, and a slash starts an option even inside a path, so
// c:/text/doc.txt is refused. Length is judged on the name as typed: the last output name has 66
// characters and is refused, though with .exe in place of its extension it would have 55.
TEST(CommandLine, RefusesWithTheUsageText) {
    const char* tails[] = {
        "",
        "d",
        "?",
        "doc.txt /?",
        "/c doc.txt",
        "doc.txt /cr",
        "doc.txt /x",
        "doc.txt /",
        "c:\\text\\",
        "d:",
        "c:/text/doc.txt",
        "  ",
        "? doc.txt",
        "doc.txt out /c/x",
        // A name longer than a name field.
        "a123456789b123456789c123456789d123456789e123456789f123456789g123.txt",
        "doc.txt a123456789b123456789c123456789d123456789e123456789f123456789",
        "doc.txt a123456789b123456789c123456789d123456789e123456789f.extension.long",
    };
    for (const char* tail : tails)
        EXPECT_TRUE(parse_command_line(command_tail_from(tail)).show_usage) << tail;
}

// Both names may have 63 characters; the program name reaches that with 59 letters and the added
// .exe.
TEST(CommandLine, LongestNamesThatFit) {
    std::string text(63, 'a');
    std::string exe(59, 'b');
    quill::CommandLine line = parse_command_line(command_tail_from(text + " " + exe));
    ASSERT_FALSE(line.show_usage);
    EXPECT_EQ(line.text_file, text);
    EXPECT_EQ(line.exe_file, exe + ".exe");
}

// The five flags of an expected value stand for /c, /e, /p, /r and /s in that order. Giving an
// option twice, as in /p /s /p, is the same as giving it once.
TEST(CommandLine, ReadsOptionsAnywhereInEitherCase) {
    struct Case {
        const char* tail;
        quill::Options expected;
    } cases[] = {
        {"doc.txt", {}},
        {"doc.txt /C /R", {true, false, false, true, false}},
        {"doc.txt /c/r", {true, false, false, true, false}},
        {"doc.txt/e", {false, true, false, false, false}},
        {"doc.txt out /p /s /p", {false, false, true, false, true}},
        {"doc.txt /s out /e", {false, true, false, false, true}},
        {"doc.txt /c/e/p/r/s", {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        quill::CommandLine line = parse_command_line(command_tail_from(c.tail));
        ASSERT_FALSE(line.show_usage) << c.tail;
        EXPECT_EQ(line.options.compress, c.expected.compress) << c.tail;
        EXPECT_EQ(line.options.save_information, c.expected.save_information) << c.tail;
        EXPECT_EQ(line.options.print, c.expected.print) << c.tail;
        EXPECT_EQ(line.options.run_after, c.expected.run_after) << c.tail;
        EXPECT_EQ(line.options.self_export, c.expected.self_export) << c.tail;
    }
}

TEST(CommandLine, TailIsABlankAndTheArgumentsAndStopsAt127Characters) {
    std::string long_argument(200, 'x');
    char program[] = "quillex";
    char first[] = "doc.txt";
    char second[] = "/e";
    char* argv[] = {program, first, second, long_argument.data()};
    quill::CommandTail tail = quill::command_tail_of(4, argv);
    // Blank, doc.txt, blank, /e and blank take 12 characters, so 115 of the 200 x's still fit. The
    // carriage return follows the counted text and is not part of the length.
    EXPECT_EQ(tail.length, 127);
    EXPECT_EQ(std::string(tail.text, 12), " doc.txt /e ");
    EXPECT_EQ(tail.text[127], '\r');

    char* short_argv[] = {program, first, second};
    tail = quill::command_tail_of(3, short_argv);
    EXPECT_EQ(std::string(tail.text, static_cast<size_t>(tail.length) + 1), " doc.txt /e\r");
    tail = quill::command_tail_of(1, short_argv);
    EXPECT_EQ(tail.length, 0);
    EXPECT_EQ(tail.text[0], '\r');
}

} // namespace
