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

} // namespace
