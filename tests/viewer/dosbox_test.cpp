// A generated program runs unchanged in DOSBox: its text export, started with
// an argument and redirected to a file inside the DOS session, gives the same
// bytes and the same exit code as in the runner.
#include "tests/viewer/viewer_fixture.h"

#include <cstdlib>

namespace quill::viewer_test {
namespace {

// Chinese text, a box line and a link, over several lines.
const std::string source = "DOSBox title \xB0\xA1\n"
                           "First line\n"
                           "\xB0\xA1\xB0\xA2 two\n"
                           "`r\xA9\xB0\xA9\xA4\xA9\xB4`r\n"
                           "See `\\here\\ now\n"
                           "Last";

TEST_F(ViewerTest, ExportInDosBoxMatchesTheRunner) {
    build(source, "/s", "dosdoc");
    ASSERT_EQ(start(run::Machine::vga, " /e"), run::StopReason::exited);
    ASSERT_EQ(exit_code(), 1);
    const std::string expected = dos_output();

    // DOSBox creates files with upper-case names. The shell opens a redirection
    // before it tests the condition, so the code files exist either way and
    // only their contents tell.
    const std::string config = "[sdl]\noutput=surface\n"
                               "[mixer]\nnosound=true\n"
                               "[autoexec]\n"
                               "mount c \"" +
                               work.path +
                               "\"\n"
                               "c:\n"
                               "dosdoc.exe /e > out.txt\n"
                               "if errorlevel 1 echo one > code1.txt\n"
                               "if errorlevel 2 echo two > code2.txt\n"
                               "exit\n";
    ASSERT_TRUE(write_file(work.file("dosbox.conf"), config));
    const std::string command = "cd '" + work.path + "' && HOME='" + work.path +
                                "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 '" +
                                DOSBOX_PATH + "' -conf dosbox.conf >dosbox.log 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << read_file(work.file("dosbox.log"));

    EXPECT_EQ(read_file(work.file("OUT.TXT")), expected);
    EXPECT_EQ(read_file(work.file("CODE1.TXT")), "one\r\n");
    EXPECT_EQ(read_file(work.file("CODE2.TXT")), "");
}

} // namespace
} // namespace quill::viewer_test
