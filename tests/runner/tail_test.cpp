// The command tail that a program finds in its prefix: DOSBox (a DOS of its
// own) and quillrun give the tail probe the same bytes for the same command.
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

namespace fs = std::filesystem;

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

std::string file_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments)
        text += " " + argument;
    return text;
}

struct Scratch {
    fs::path path = fs::temp_directory_path() / ("quill_tail_test_" + std::to_string(getpid()));
    Scratch() { fs::create_directories(path); }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

TEST(CommandTail, DosBoxGivesTheProbeTheExpectedBytes) {
    Scratch scratch;
    fs::copy_file(std::string(RUNNER_TEST_PROGRAMS) + "/tail.exe", scratch.path / "tail.exe");
    std::string config = "[sdl]\noutput=surface\n[mixer]\nnosound=true\n[autoexec]\n"
                         "mount c \"" +
                         scratch.path.string() + "\"\nc:\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        config += "tail.exe" + joined(cases[i].arguments) + " > out" + std::to_string(i) + ".txt\n";
    config += "exit\n";
    std::ofstream(scratch.path / "dosbox.conf") << config;
    const std::string command = "cd '" + scratch.path.string() + "' && HOME='" +
                                scratch.path.string() +
                                "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 '" +
                                DOSBOX_PATH + "' -conf dosbox.conf >dosbox.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << file_text(scratch.path / "dosbox.log");
    // DOSBox names the files it creates in upper case.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(file_text(scratch.path / ("OUT" + std::to_string(i) + ".TXT")),
                  cases[i].probe_output)
            << joined(cases[i].arguments);
}

TEST(CommandTail, QuillrunGivesTheProbeTheSameBytes) {
    Scratch scratch;
    for (const Case& c : cases) {
        std::string command = std::string("'") + QUILLRUN_PATH + "' --headless '" +
                              RUNNER_TEST_PROGRAMS + "/tail.exe'";
        for (const std::string& argument : c.arguments)
            command += " '" + argument + "'";
        command += " >'" + (scratch.path / "out").string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        EXPECT_EQ(file_text(scratch.path / "out"), c.probe_output) << joined(c.arguments);
    }
}

} // namespace
