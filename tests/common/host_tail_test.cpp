// The command tail as COMMAND.COM builds it, and the host's own command lines.
#include "common/host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The pointers lead into the strings of arguments, which must outlive the result. Slot 0 holds a
// program name, as in a real argv, and is no part of the tail.
std::vector<const char*> argv_of(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv = {"program"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    return argv;
}

// The text holds at most 127 characters, blanks included. In the last case 1 + 120 + 1 leaves room
// for five, so "abcdefgh" is cut to "abcde". An empty argument still adds its blank.
TEST(HostCommandTail, ABlankBeforeEachArgument) {
    struct Case {
        std::vector<std::string> arguments;
        std::string tail; // without the CR
    } cases[] = {
        {{}, ""},
        {{"a"}, " a"},
        {{"doc.txt", "/e"}, " doc.txt /e"},
        {{"doc.txt/c", "out"}, " doc.txt/c out"},
        {{""}, " "},
        {{"two words"}, " two words"},
        {{std::string(126, 'x')}, " " + std::string(126, 'x')},
        {{std::string(200, 'x')}, " " + std::string(126, 'x')},
        {{std::string(120, 'x'), "abcdefgh"}, " " + std::string(120, 'x') + " abcde"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = argv_of(c.arguments);
        quill::CommandTail tail =
            quill::command_tail_of(static_cast<int>(argv.size()), const_cast<char**>(argv.data()));
        EXPECT_EQ(std::string(tail.text, static_cast<size_t>(tail.length)), c.tail) << c.tail;
        // The carriage return follows the text and is not counted in length, so it must be there
        // even when the tail is empty or cut.
        EXPECT_EQ(tail.text[tail.length], '\r') << c.tail;
    }
}

// The match is exact: a second argument on either side, capitals or a trailing blank make the line
// an ordinary one, which is left to the program.
TEST(HostCommandTail, OnlyExactlyOneHostOptionIsTheHosts) {
    using quill::HostCommand;
    struct Case {
        std::vector<std::string> arguments;
        HostCommand command;
    } cases[] = {
        {{"--help"}, HostCommand::help},       {{"-h"}, HostCommand::help},
        {{"--version"}, HostCommand::version}, {{}, HostCommand::none},
        {{"--help", "x"}, HostCommand::none},  {{"x", "--help"}, HostCommand::none},
        {{"--HELP"}, HostCommand::none},       {{"-H"}, HostCommand::none},
        {{"/h"}, HostCommand::none},           {{"-v"}, HostCommand::none},
        {{"--help "}, HostCommand::none},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = argv_of(c.arguments);
        // The message shows the first argument, with a guard for the case that has none.
        EXPECT_EQ(quill::host_command_of(static_cast<int>(argv.size()), argv.data()), c.command)
            << (c.arguments.empty() ? "" : c.arguments[0]);
    }
}

} // namespace
