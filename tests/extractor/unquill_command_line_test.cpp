/*
 * Checks how a typed command tail turns into an exe name, a text name and two flags. Both
 * parameterized suites send each tail through command_tail_from and then parse_command_line; one
 * compares all four results, the other expects a refusal. A last test tries name lengths on either
 * side of the limit. Each parameterized case starts with its own ExtractorNames, so no result
 * carries over from one tail to the next.
 */
#include "extractor/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace quill {
namespace {

struct AcceptedCase {
    const char* tail;
    const char* exe_file;
    const char* text_file;
    bool save_commands;
    // Last and defaulted, so a row that stops after save_commands still checks that utf8 stays
    // false.
    bool utf8 = false;
};

class AcceptedTail : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedTail, GivesTheNames) {
    const AcceptedCase& c = GetParam();
    ExtractorNames names;
    // A refused tail ends the case here, so the comparisons below only see names that a successful
    // parse filled in.
    ASSERT_TRUE(parse_command_line(command_tail_from(c.tail), names)) << c.tail;
    EXPECT_EQ(names.exe_file, c.exe_file);
    EXPECT_EQ(names.text_file, c.text_file);
    EXPECT_EQ(names.save_commands, c.save_commands);
    EXPECT_EQ(names.utf8, c.utf8) << c.tail;
}

// A text name without a base name borrows the program's: "c:\doc\prog.com d:" gives "d:prog.txt",
// with no backslash after the colon, while "." and ".." count as directories and get one. Leading
// dots do not cut the name, so "..\x.y" becomes "..\x.txt". An option is judged by its first
// letter, so "/eu" sets save_commands but not utf8.
INSTANTIATE_TEST_SUITE_P(
    Names, AcceptedTail,
    testing::Values(AcceptedCase{"prog", "prog.exe", "prog.txt", false},
                    AcceptedCase{"prog /e", "prog.exe", "prog.qsr", true},
                    AcceptedCase{"c:\\doc\\prog.com d:", "c:\\doc\\prog.exe", "d:prog.txt", false},
                    AcceptedCase{"prog .", "prog.exe", ".\\prog.txt", false},
                    AcceptedCase{"prog \\out\\", "prog.exe", "\\out\\prog.txt", false},
                    AcceptedCase{"prog notes.doc", "prog.exe", "notes.txt", false},
                    AcceptedCase{"prog/e out", "prog.exe", "out.qsr", true},
                    AcceptedCase{"d:\\my.dir\\prog", "d:\\my.exe", "d:\\my.txt", false},
                    // Option letter in either case; only the first option counts.
                    AcceptedCase{"prog /E", "prog.exe", "prog.qsr", true},
                    AcceptedCase{"prog /e /x", "prog.exe", "prog.qsr", true},
                    AcceptedCase{"prog /ex", "prog.exe", "prog.qsr", true},
                    AcceptedCase{"prog/e", "prog.exe", "prog.qsr", true},
                    AcceptedCase{"prog out /e", "prog.exe", "out.qsr", true},
                    AcceptedCase{"prog out/e", "prog.exe", "out.qsr", true},
                    AcceptedCase{"  prog   out", "prog.exe", "out.txt", false},
                    AcceptedCase{"prog ..", "prog.exe", "..\\prog.txt", false},
                    AcceptedCase{"prog ..\\x.y", "prog.exe", "..\\x.txt", false},
                    AcceptedCase{"prog.exe out.txt more", "prog.exe", "out.txt", false},
                    AcceptedCase{"a:\\x\\prog.exe d:\\t\\", "a:\\x\\prog.exe", "d:\\t\\prog.txt",
                                 false},
                    // A typed extension is replaced; the dot in a directory ends the name.
                    AcceptedCase{"prog.com", "prog.exe", "prog.txt", false},
                    AcceptedCase{"prog d:\\my.dir\\x", "prog.exe", "d:\\my.txt", false},
                    // /u with or without /e, in any order; a later other option is passed over.
                    AcceptedCase{"prog /u", "prog.exe", "prog.txt", false, true},
                    AcceptedCase{"prog out /U", "prog.exe", "out.txt", false, true},
                    AcceptedCase{"prog /e /u", "prog.exe", "prog.qsr", true, true},
                    AcceptedCase{"prog /u/e", "prog.exe", "prog.qsr", true, true},
                    AcceptedCase{"prog/u out /E", "prog.exe", "out.qsr", true, true},
                    AcceptedCase{"prog /u /x", "prog.exe", "prog.txt", false, true},
                    AcceptedCase{"prog /eu", "prog.exe", "prog.qsr", true, false}));

class RefusedTail : public testing::TestWithParam<const char*> {};

// The contents of names after a refusal are left unchecked, so callers get no promise about them
// from this test.
TEST_P(RefusedTail, GivesTheUsageText) {
    ExtractorNames names;
    EXPECT_FALSE(parse_command_line(command_tail_from(GetParam()), names)) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Usage, RefusedTail,
                         testing::Values("", "p", "/e prog", "  /e prog", "? prog", "?", "prog /x",
                                         "prog /", "c:\\dir\\ out", "c: out", "prog/x out",
                                         "/u prog", "prog /x /u"));

std::string repeated(char c, size_t count) {
    // The parentheses select the count-and-character constructor; braces would select the list of
    // characters.
    return std::string(count, c);
}

TEST(CommandLineLimits, NamesUpToSixtyThreeCharactersFit) {
    ExtractorNames names;
    // 59 characters and ".exe" fill the 64-byte field with its terminator.
    ASSERT_TRUE(parse_command_line(command_tail_from(repeated('p', 59)), names));
    EXPECT_EQ(names.exe_file.size(), 63u);
    // 60 characters and ".exe" make 64, which leaves no room for the terminator.
    EXPECT_FALSE(parse_command_line(command_tail_from(repeated('p', 60)), names));
    // The program name is short here, so the refusal can only come from the text name: 60
    // characters and ".txt" again make 64.
    EXPECT_FALSE(parse_command_line(command_tail_from("prog " + repeated('t', 60)), names));
    EXPECT_TRUE(parse_command_line(command_tail_from("prog " + repeated('t', 59)), names));
    // A long typed name does not fit its field even when its extension would go.
    EXPECT_FALSE(parse_command_line(command_tail_from("prog t." + repeated('x', 62)), names));
}

} // namespace
} // namespace quill
