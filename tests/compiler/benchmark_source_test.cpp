// The benchmark's generated source reaches every command of the source
// language: compiled, its document holds every kind of item and the viewer
// settings and status line that the commands set.
#include "bench/suite/source_generator.h"
#include "common/program_layout.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace quill::test;

TEST(BenchmarkSource, CompilesToEveryKindOfItem) {
    TempDirectory dir;
    // Half a megabyte: the program stays below 1 MB, where far pointers reach.
    ASSERT_TRUE(quill::bench::write_benchmark_source(dir.path, 512u << 10, 20261222));
    RunResult run = run_program({"doc.txt", "/e"}, RunOptions(dir.path));
    ASSERT_EQ(run.exit_code, 0) << run.output;
    // Both pictures convert: no line of the picture step reports a failure.
    EXPECT_EQ(run.output.find("isn't"), std::string::npos) << run.output;

    Program p = read_program(dir.file("doc.exe"));
    const Bytes document = p.document();
    std::map<std::string, int> seen;
    int lines = 0;
    for (size_t at = 0; at + 1 < document.size();) {
        uint8_t b = document[at];
        uint8_t v = document[at + 1];
        if (b <= 0x0A) {
            if (b == 0x00 && v >= 0x11 && v <= 0x13) ++seen["underline or overline"];
            if (b == 0x00 && v >= 0x20 && v < 0x80) ++seen["hot-key mark"];
            if (b == 0x00 && v >= 0xA0) ++seen["topic anchor"];
            if (b == 0x01 && v != 0x07) ++seen["colour"];
            if (b == 0x02 && v != 0xFF) ++seen["key mask"];
            if (b == 0x03) ++seen["picture " + std::to_string(v)];
            if (b == 0x06) ++seen["link"];
            if (b == 0x07) ++seen["link anchor"];
            if (b == 0x08) ++seen["skip"];
            if (b == 0x0A) ++lines;
            at += 2;
        } else if (b >= 0xA1) {
            ++seen["glyph"];
            at += 2;
        } else {
            if (b >= 0x7F && b <= 0x88) ++seen["box piece"];
            if (b < 0x20 || b > 0x88) ++seen["symbol"];
            if (b == 0x60) ++seen["backquote"];
            if (b == 0x5C) ++seen["backslash as text"];
            ++at;
        }
    }
    for (const char* kind : {"underline or overline", "hot-key mark", "topic anchor", "colour",
                             "key mask", "picture 1", "picture 2", "link", "link anchor", "skip",
                             "glyph", "box piece", "symbol", "backquote", "backslash as text"})
        EXPECT_GT(seen[kind], 0) << kind;
    EXPECT_EQ(seen["link"], 99); // the most a document holds, spread over it
    EXPECT_GT(lines, 5000);

    // The title's line height, status label and colours; the own status line.
    EXPECT_EQ(p.viewer_word(quill::vga_row_height_offset), 20);
    EXPECT_EQ(p.viewer_word(quill::picture_count_offset), 3);
    EXPECT_EQ(p.bytes[0x90 + quill::status_label_colour_offset], 0x8E);
    EXPECT_EQ(p.bytes[0x90 + quill::status_label_style_offset], 0x13);
    EXPECT_EQ(p.bytes[0x90 + quill::clock_colour_offset], 0x8A);
    EXPECT_EQ(p.bytes[0x90 + quill::scroll_indicator_colour_offset], 0x87);
    EXPECT_NE(p.far_pointer(7), quill::status_line_offset);
}

} // namespace
