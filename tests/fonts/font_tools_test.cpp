// The font tools on small fixtures: where BDF bitmaps land in their cells, what the tool says
// about broken input, and a PSF2 console font whose glyphs are not in character order.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "common/glyph_table_layout.h"
#include "common/little_endian.h"
#include "font_files.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_directory.h"

namespace {

using quill::test_support::ChildResult;
using quill::test_support::TempDirectory;

// Runs a tool: its exit code and what it wrote to standard error.
ChildResult run_tool(const std::string& tool, const std::vector<std::string>& args) {
    quill::test_support::ChildRun run;
    run.program = tool;
    run.arguments = args;
    // Kept apart from standard output, so that a test can compare the error text exactly.
    run.errors = quill::test_support::ErrorOutput::apart;
    return quill::test_support::run_child(run);
}

// Makes 17 lines: the code line, the given row 0 and 15 blank rows. The line numbers in the
// expected messages depend on this.
std::string art_glyph(const std::string& code, const std::string& row_zero) {
    std::string text = code + " a test glyph\n" + row_zero + "\n";
    for (int row = 1; row < 16; ++row)
        text += "................\n";
    return text;
}

// The only ink is the top left pixel, which the placement test looks up again in the finished
// table.
const std::string dot_art = art_glyph("AFA9", "#...............");

// Writes seven lines before the first glyph. The ascent of 14 puts the baseline under cell row 13.
// `count` is not derived from `glyphs`, so that a test can declare a wrong number.
std::string bdf_font(const std::string& glyphs, int count) {
    return "STARTFONT 2.1\nFONTBOUNDINGBOX 16 16 0 -2\nSTARTPROPERTIES 2\nFONT_ASCENT 14\n"
           "FONT_DESCENT 2\nENDPROPERTIES\nCHARS " +
           std::to_string(count) + "\n" + glyphs + "ENDFONT\n";
}

// `box` holds width, height, x offset and y offset. Each row in `bitmap` must end with a newline,
// because ENDCHAR follows directly.
std::string bdf_glyph(int encoding, const std::string& box, const std::string& bitmap) {
    return "STARTCHAR g\nENCODING " + std::to_string(encoding) +
           "\nSWIDTH 1000 0\nDWIDTH 16 0\nBBX " + box + "\nBITMAP\n" + bitmap + "ENDCHAR\n";
}

// A cell stores the left half's 16 rows first, then the right half's, with the leftmost pixel in
// the top bit. Column 9 of row 13 is therefore byte 16 + 13 = 29, mask 0x40.
bool pixel(const std::vector<uint8_t>& table, int code, int column, int row) {
    const size_t index = quill::table_index(code);
    uint8_t bits =
        table.at(quill::glyph_bytes * index + static_cast<size_t>((column < 8 ? 0 : 16) + row));
    return (bits & (0x80 >> (column & 7))) != 0;
}

// `pixels` must list all the ink of the glyph, since the test also compares the number of set
// pixels.
struct Placement {
    const char* what;
    int code;
    std::string box;
    std::string bitmap;
    std::vector<std::pair<int, int>> pixels; // (column, row) in the 16x16 cell
};

// A box's top row is 14 - (y offset + height). For "3 2 5 3" that is 14 - 5 = 9: E0 sets columns 5
// to 7 there, and A0 sets columns 5 and 7 in row 10. For "2 1 0 -2" it is 14 + 1 = 15, where 40
// sets column 1.
TEST(GlyphTableTool, PlacesEachBoxAgainstTheAscent) {
    const Placement cases[] = {
        {"full box at the descent",
         0xB0A1,
         "16 16 0 -2",
         "8000\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n"
         "0000\n0000\n0000\n0000\n0000\n0000\n0000\n0001\n",
         {{0, 0}, {15, 15}}},
        {"small box above the baseline",
         0xB0A2,
         "3 2 5 3",
         "E0\nA0\n",
         {{5, 9}, {6, 9}, {7, 9}, {5, 10}, {7, 10}}},
        {"row across both halves",
         0xB0A3,
         "10 1 6 0",
         "FFC0\n",
         {{6, 13},
          {7, 13},
          {8, 13},
          {9, 13},
          {10, 13},
          {11, 13},
          {12, 13},
          {13, 13},
          {14, 13},
          {15, 13}}},
        {"box below the baseline", 0xF7FE, "2 1 0 -2", "40\n", {{1, 15}}},
    };
    TempDirectory dir;
    std::string glyphs;
    // The BDF encoding is the code without the top bit of either byte: 0xB0A1 - 0x8080 = 0x3021.
    for (const Placement& c : cases)
        glyphs += bdf_glyph(c.code - 0x8080, c.box, c.bitmap);
    // Our own rows take nothing from the BDF font.
    glyphs += bdf_glyph(0xAFA1 - 0x8080, "1 1 0 0", "80\n");
    // Four cases and the glyph for 0xAFA1 make the declared five.
    dir.write("font.bdf", bdf_font(glyphs, 5));
    dir.write("own.txt", dot_art);
    const ChildResult made = run_tool(
        MAKE_GLYPH_TABLE, {dir.file("font.bdf"), dir.file("own.txt"), dir.file("table.bin")});
    ASSERT_EQ(made.exit_code, 0) << made.errors;
    std::vector<uint8_t> table = file_bytes(dir.file("table.bin"));
    ASSERT_EQ(table.size(), quill::glyph_table_size);
    for (const Placement& c : cases) {
        // Counting the whole cell catches stray ink that looking up the listed pixels alone would
        // miss.
        int set = 0;
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 16; ++column)
                set += pixel(table, c.code, column, row);
        EXPECT_EQ(set, static_cast<int>(c.pixels.size())) << c.what;
        for (auto [column, row] : c.pixels)
            EXPECT_TRUE(pixel(table, c.code, column, row)) << c.what << " " << column << "," << row;
    }
    // Had the BDF glyph been taken, its one pixel would be here: column 0, row 14 - (0 + 1) = 13.
    EXPECT_FALSE(pixel(table, 0xAFA1, 0, 13));
    EXPECT_TRUE(pixel(table, 0xAFA9, 0, 0));
}

// Cuts at the last ENDFONT, so the glyphs before it stay complete.
std::string without_end(const std::string& bdf) {
    return bdf.substr(0, bdf.rfind("ENDFONT"));
}

struct BrokenInput {
    const char* what;
    std::string bdf;
    std::string art;
    std::string file;    // the file the message names
    std::string message; // what follows the file name
};

TEST(GlyphTableTool, RefusesBrokenInputAndLeavesNoTable) {
    const std::string good_glyph = bdf_glyph(0x3021, "1 1 0 0", "80\n");
    const BrokenInput cases[] = {
        {"ink outside the cell", bdf_font(bdf_glyph(0x3021, "4 1 14 0", "F0\n"), 1), dot_art,
         "font.bdf", "line 14: glyph 0xB0A1 leaves its 16x16 cell."},
        {"font cut short", without_end(bdf_font(good_glyph, 1)), dot_art, "font.bdf",
         "ends without ENDFONT."},
        {"glyph count wrong", bdf_font(good_glyph, 2), dot_art, "font.bdf",
         "declares 2 glyphs but holds 1."},
        {"art row too short", bdf_font(good_glyph, 1), art_glyph("AFA9", "#.............."),
         "own.txt", "line 2: a glyph row needs 16 characters of '#' or '.'."},
        {"art outside our rows", bdf_font(good_glyph, 1), art_glyph("B0A1", "#..............."),
         "own.txt", "line 1: our own glyphs belong in rows AA to AF, cells A1 to FE."},
        {"art drawn twice", bdf_font(good_glyph, 1), dot_art + dot_art, "own.txt",
         "line 18: this code is drawn twice."},
    };
    for (const BrokenInput& c : cases) {
        TempDirectory dir;
        dir.write("font.bdf", c.bdf);
        dir.write("own.txt", c.art);
        // An older table is put in place first, so the check below shows that a failed run does
        // not leave it there either.
        dir.write("table.bin", "stale");
        const ChildResult made = run_tool(
            MAKE_GLYPH_TABLE, {dir.file("font.bdf"), dir.file("own.txt"), dir.file("table.bin")});
        EXPECT_NE(made.exit_code, 0) << c.what;
        EXPECT_EQ(made.errors, dir.file(c.file) + " " + c.message + "\n") << c.what;
        EXPECT_TRUE(file_bytes(dir.file("table.bin")).empty()) << c.what;
    }
}

// A PSF2 font of 95 glyphs in reverse character order: glyph g draws character 0x7E - g and
// has every row set to g + 1. Glyph 0 also carries a combined sequence that must not count.
std::string reversed_psf2() {
    // Four magic bytes, then seven little-endian fields: version, header size, flags, glyph count,
    // bytes per glyph, height and width. Flag 1 announces the Unicode table after the bitmaps.
    uint8_t header[32] = {0x72, 0xB5, 0x4A, 0x86};
    const uint32_t fields[] = {0, 32, 1, 95, 16, 16, 8};
    for (size_t i = 0; i < std::size(fields); ++i)
        quill::write_le32(header + 4 + 4 * i, fields[i]);
    std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
    // The values run from 1 to 95, so each glyph is recognisable by any of its rows and none is
    // blank.
    for (int glyph = 0; glyph < 95; ++glyph)
        bytes += std::string(16, static_cast<char>(glyph + 1));
    for (int glyph = 0; glyph < 95; ++glyph) {
        bytes += static_cast<char>(0x7E - glyph);
        // FE starts a sequence, here A with a combining acute accent. A tool that took it for a
        // plain 'A' would pick glyph 0 instead of glyph 0x7E - 0x41 = 61. The literal is split
        // because "\xFEA" would read the A as another hex digit.
        if (glyph == 0)
            bytes += "\xFE"
                     "A\xCC\x81";
        bytes += '\xFF';
    }
    return bytes;
}

// The output has 2400 / 16 = 150 cells, and character 0x0B has the first. The space is thus cell
// 0x20 - 0x0B = 21, at byte 336, and comes from glyph 94, whose rows are all 95.
TEST(ViewerFontTool, FindsAsciiThroughThePsf2UnicodeTable) {
    TempDirectory dir;
    dir.write("console.psf", reversed_psf2());
    const ChildResult made =
        run_tool(MAKE_VIEWER_FONT, {dir.file("console.psf"), CELL_ART_FILE, dir.file("font.bin")});
    ASSERT_EQ(made.exit_code, 0) << made.errors;
    std::vector<uint8_t> font = file_bytes(dir.file("font.bin"));
    ASSERT_EQ(font.size(), 2400u);
    for (int character : {' ', 'A', '~'}) {
        int glyph = 0x7E - character;
        for (size_t row = 0; row < 16; ++row)
            EXPECT_EQ(font[static_cast<size_t>(character - 0x0B) * 16 + row], glyph + 1)
                << static_cast<char>(character);
    }
}

// The Unicode table starts at 32 + 95 * 16 = 1552. Skipping 6 bytes for glyph 0 and 2 each for
// glyphs 1 and 2 leads to 1562, the character of glyph 3, which is 0x7E - 3 = 0x7B.
TEST(ViewerFontTool, RefusesAConsoleFontWithoutSomeAscii) {
    TempDirectory dir;
    std::string psf = reversed_psf2();
    // Glyph 0's entry is 6 bytes long, the others 2: glyph 3 no longer draws '{'.
    psf[32 + 95 * 16 + 6 + 2 * 2] = '\x7F';
    dir.write("console.psf", psf);
    const ChildResult made =
        run_tool(MAKE_VIEWER_FONT, {dir.file("console.psf"), CELL_ART_FILE, dir.file("font.bin")});
    EXPECT_NE(made.exit_code, 0);
    EXPECT_EQ(made.errors, dir.file("console.psf") + " has no glyph for the character 0x7B.\n");
    EXPECT_TRUE(file_bytes(dir.file("font.bin")).empty());
}

} // namespace
