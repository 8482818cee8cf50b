// Warnings after the compile pass: a GB2312 run over a text that looks like
// UTF-8, and characters that have no glyph in the font. The run still
// succeeds and the program is the one it would be without them.
#include "test_files.h"

#include <gtest/gtest.h>

namespace {

using namespace quill::test;

TEST(SourceWarnings, OneLineEachAfterThePass) {
    std::string twelve;
    std::string ten_named;
    for (int i = 0; i < 12; ++i) {
        twelve += "\xF8\xA1";
        if (i < 10)
            ten_named += "doc.txt(2," + std::to_string(i + 1) +
                         "): character F8A1 has no glyph in the font.\r\n";
    }
    struct Case {
        std::string name;
        std::string text;
        std::string warnings;
    } cases[] = {
        {"plain ASCII", "Title\nHello\n", ""},
        {"GB2312 with a full-width space", "Title\n\xD6\xD0\xA1\xA1\xCE\xC4\n", ""},
        {"UTF-8", "Title\n中文\n", "doc.txt looks like UTF-8 text; /u reads it as UTF-8.\r\n"},
        {"codes outside the font", "T\r\n\xF8\xA1x\xB0\x41\tz\xA1\xFF\n",
         "doc.txt(2,1): character F8A1 has no glyph in the font.\r\n"
         "doc.txt(2,3): character B041 has no glyph in the font.\r\n"
         "doc.txt(2,6): character A1FF has no glyph in the font.\r\n"},
        {"ten named, then a count", "T\n" + twelve + "\n",
         ten_named + "doc.txt: 2 more characters have no glyph in the font.\r\n"},
        {"nothing after the end of the text", "T\n\x1A\xF8\xA1\n", ""},
        {"a lead byte takes a line feed along", "T\xB0\nx\xFF\xA1\n",
         "doc.txt(1,2): character B00A has no glyph in the font.\r\n"
         "doc.txt(1,4): character FFA1 has no glyph in the font.\r\n"},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        write_text(dir.file("doc.txt"), c.text);
        RunResult run = run_program({"doc.txt"}, RunOptions(dir.path));
        std::string shown = c.warnings.empty() ? "" : "\r" + c.warnings;
        EXPECT_EQ(run.output, banner() + shown + "doc.txt -> doc.exe\n\r\n\r") << c.name;
        EXPECT_EQ(run.exit_code, 0) << c.name;
        EXPECT_TRUE(file_exists(dir.file("doc.exe"))) << c.name;
    }
}

TEST(SourceWarnings, LongPlainRunsKeepTheirColumns) {
    // The watch passes eight plain bytes at a time; columns must still count.
    std::string text =
        "T\n" + std::string(37, 'a') + "\xF8\xA1\n" + std::string(8, 'b') + "\n12345678\xF8\xA2\n";
    TempDirectory dir;
    write_text(dir.file("doc.txt"), text);
    RunResult run = run_program({"doc.txt"}, RunOptions(dir.path));
    EXPECT_NE(run.output.find("\rdoc.txt(2,38): character F8A1 has no glyph in the font.\r\n"
                              "doc.txt(4,9): character F8A2 has no glyph in the font.\r\n"),
              std::string::npos)
        << run.output;
}

} // namespace
