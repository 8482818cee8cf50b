// The command tail that a program finds in its prefix: DOSBox (a DOS of its
// own) and quillrun give the tail probe the same bytes for the same command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_run.h"
#include "tests/support/temp_directory.h"

namespace {

namespace fs = std::filesystem;
using quill::test_support::ChildResult;
using quill::test_support::ChildRun;
using quill::test_support::run_child;
using quill::test_support::TempDirectory;

struct Case {
    std::vector<std::string> arguments;
    std::string probe_output; // the length byte, the tail and its CR
};

// A blank before the first argument, single blanks between them; arguments
// only, as the shell's redirection is not part of the tail.
const Case cases[] = {
    {{}, std::string("\x00\r", 2)},
    {{"a"}, "\x02 a\r"},
    {{"doc.txt", "/e"}, "\x0B doc.txt /e\r"},
    {{"prog/e", "out"}, "\x0B prog/e out\r"},
};

std::string joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments)
        text += " " + argument;
    return text;
}

TEST(CommandTail, DosBoxGivesTheProbeTheExpectedBytes) {
    TempDirectory scratch;
    fs::copy_file(std::string(RUNNER_TEST_PROGRAMS) + "/tail.exe", scratch.file("tail.exe"));
    std::string config = "[sdl]\noutput=surface\n[mixer]\nnosound=true\n[autoexec]\n"
                         "mount c \"" +
                         scratch.path + "\"\nc:\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        config += "tail.exe" + joined(cases[i].arguments) + " > out" + std::to_string(i) + ".txt\n";
    config += "exit\n";
    scratch.write("dosbox.conf", config);
    const std::string command = "cd '" + scratch.path + "' && HOME='" + scratch.path +
                                "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 '" +
                                DOSBOX_PATH + "' -conf dosbox.conf >dosbox.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << scratch.read("dosbox.log");
    // DOSBox names the files it creates in upper case.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(scratch.read("OUT" + std::to_string(i) + ".TXT"), cases[i].probe_output)
            << joined(cases[i].arguments);
}

TEST(CommandTail, QuillrunGivesTheProbeTheSameBytes) {
    for (const Case& c : cases) {
        ChildRun run;
        run.program = QUILLRUN_PATH;
        run.arguments = {"--headless", std::string(RUNNER_TEST_PROGRAMS) + "/tail.exe"};
        run.arguments.insert(run.arguments.end(), c.arguments.begin(), c.arguments.end());
        const ChildResult result = run_child(run);
        ASSERT_EQ(result.exit_code, 0) << joined(c.arguments);
        EXPECT_EQ(result.output, c.probe_output) << joined(c.arguments);
    }
}

} // namespace
