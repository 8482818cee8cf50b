// The turning indicator is buffered, not flushed per line: whatever the number
// of lines, a terminal gets the same bytes in the same order.
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace quill::test;

TEST(ConsoleOrder, EveryIndicatorStepComesBeforeTheSummary) {
    const char* const steps[4] = {"- \r", "\\ \r", "| \r", "/ \r"};
    // Around the indicator's buffer (3 bytes a step) and its clock checks.
    for (int lines : {1, 1023, 1024, 1365, 1366, 5000}) {
        TempDirectory dir;
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "Line\n";
        write_text(dir.file("doc.txt"), text);
        RunOptions on_terminal(dir.path);
        on_terminal.terminal = true;
        RunResult run = run_program({"doc.txt", "/s"}, on_terminal);
        ASSERT_EQ(run.exit_code, 0) << run.output;
        // Each line feed ends a line and turns the indicator once.
        std::string expected = banner();
        for (int i = 0; i < lines; ++i)
            expected += steps[i % 4];
        expected += "\rMaking a Self-UNQUILL file ... \r\n\r\n";
        expected += "doc.txt -> doc.exe\n\r\n\r";
        EXPECT_TRUE(run.output == expected) << lines << " lines";
    }
}

TEST(ConsoleOrder, TheIndicatorShowsEveryLineBeforeTheTextIsRefused) {
    // Chunks of the document are written before the pass stops at the first
    // character the glyph list cannot take: the indicator shows every line
    // end before it, then the message comes.
    std::string text = "Title\n";
    for (int i = 0; i < 3000; ++i)
        text += std::string(70, 'q') + "\n";
    text += too_many_different_characters();
    TempDirectory dir;
    write_text(dir.file("doc.txt"), text);
    RunOptions on_terminal(dir.path);
    on_terminal.terminal = true;
    RunResult run = run_program({"doc.txt"}, on_terminal);
    EXPECT_EQ(run.exit_code, 255);
    const char* const steps[4] = {"- \r", "\\ \r", "| \r", "/ \r"};
    // The title, the 3000 lines and 224 lines of 30 characters.
    std::string expected = banner();
    for (int i = 0; i < 1 + 3000 + 224; ++i)
        expected += steps[i % 4];
    expected += "doc.txt has too many different Chinese characters.\r\n";
    EXPECT_TRUE(run.output == expected) << run.output.substr(run.output.size() - 80);
}

} // namespace
