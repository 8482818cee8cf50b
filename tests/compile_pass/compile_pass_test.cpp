/*
 * Compiles sources in memory and compares the outcome byte by byte: document, status line, viewer
 * settings, far pointers, glyph list and picture names. Three tables hold expected results, each
 * walked by one test; the tests after them build larger sources for limits and for places where
 * reads and writes are cut. Expected bytes are put together from the small helpers and the shared
 * constants. Many sources begin with a title line "T" because links, pictures and anchors are
 * refused in the title line.
 */
#include "compile_pass_io.h"
#include "compiled_document_checker.h"

#include "common/far_pointer.h"
#include "common/program_layout.h"
#include "common/work_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quill_test::compile_text;
using quill_test::CompileRun;
using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
std::string repeat_text(const std::string& s, int n) {
    std::string all;
    for (int i = 0; i < n; ++i)
        all += s;
    return all;
}
Bytes repeat(const Bytes& b, int n) {
    Bytes all;
    for (int i = 0; i < n; ++i)
        all = all + b;
    return all;
}

// A line opens with a colour token (01, colour 07) and a style token (00, plain 10). A colour
// command before the first character replaces the colour inside it, which is why some cases spell
// these four bytes out. Constants in one source file are initialised from top to bottom, so these
// must stay above title and the tables that are built from them.
const Bytes line_start = {0x01, 0x07, 0x00, 0x10};
const Bytes line_end = {0x0A, 0x09};
// The byte behind a leading 00 tells the tokens of that kind apart in these tables: 00 ends the
// document, 10 to 13 set a style, a plain letter is a hot-key mark (71 for q), and a letter with
// the top bit set is an anchor (F1 for q).
const Bytes end_token = {0x00, 0x00};
// The title line "T" and its line end; most body cases start behind it.
const Bytes title = line_start + text("T") + line_end;

uint32_t pointer(const CompileRun& run, uint32_t slot) {
    return quill::position_of(quill::read_far_pointer(&run.viewer[slot]));
}

// Comparing text instead of vectors makes a failure readable: each byte becomes two digits and a
// blank, so 0x1E gives "1E ".
std::string hex(const Bytes& b) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (uint8_t c : b) {
        s += digits[c >> 4];
        s += digits[c & 15];
        s += ' ';
    }
    return s;
}

// Rules the rows pin down: a character may start in columns 0 to 78, so a double-width one at 78
// still fits and the next item wraps. A tab at column 78 owes two spaces (8 - 78 % 8), one before
// the wrap and one after it. A refused command is not an error: its characters, backquote
// included, stay as text.
struct DocumentCase {
    const char* name;
    // Key commands change one running mask that starts with seven keys on and is written with bit
    // 0x80 set. "`dnp`DF1" takes 0x7F to 0x47 and then to 0x07, written as 0x87; the second token
    // overwrites the first because no character stands between them. The mask is shared with a
    // status block, so up, pu and ho switched off in turn around one give 0xF8.
    std::string source;
    // A link is 06, its number and a colour token with the highlight. Without a given highlight
    // the colour in effect is used with its nibbles exchanged, so 1E gives E1, and the closing
    // backslash puts the former colour back. Anchors go in front of the line start however late in
    // the line they are written, the newest first.
    Bytes document;
};

// Each source gives exactly these document bytes, whatever it also does to
// the status line or the settings.
const std::vector<DocumentCase> document_cases = {
    {"empty source", "", line_start + end_token},
    {"trailing line feed", "a\n", line_start + text("a") + line_end + line_start + end_token},
    {"carriage returns and low controls are ignored",
     "a\r\x01\x08\x0b"
     "b",
     line_start + Bytes{'a', 0x0B, 'b'} + end_token},
    {"text ends at 0x1A",
     "ab\x1a"
     "cd",
     line_start + text("ab") + end_token},
    {"two backquotes give one", "``", line_start + text("`") + end_token},
    {"unknown command is text", "`q", line_start + text("`q") + end_token},
    {"backquote as last byte ends the text", "a`", line_start + text("a") + end_token},
    {"lead byte as last byte ends the text", "a\xb0", line_start + text("a") + end_token},
    {"tab to the next multiple of 8", "ab\tc",
     line_start + text("ab") + repeat(text(" "), 6) + text("c") + end_token},
    {"tab at column 8 gives 8 spaces", "abcdefgh\t",
     line_start + text("abcdefgh") + repeat(text(" "), 8) + end_token},
    {"tab at column 78", std::string(78, 'x') + "\ty",
     line_start + repeat(text("x"), 78) + text(" ") + line_end + line_start + text(" y") +
         end_token},
    {"full-width space is two spaces", "\xa1\xa1", line_start + text("  ") + end_token},
    {"x places a font character", "`x0b`xA0`x60", line_start + Bytes{0x0B, 0xA0, 0x60} + end_token},
    {"x09 refused", "`x09", line_start + text("`x09") + end_token},
    {"xA1 refused", "`xA1", line_start + text("`xA1") + end_token},
    {"x5C inside a link closes it", "T\n`\\gh`x5Cij",
     title + line_start + Bytes{0x06, 0x01, 0x01, 0x70} + text("gh") + Bytes{0x01, 0x07} +
         text("ij") + end_token},
    {"x5C outside a link is a backslash", "`x5C", line_start + text("\\") + end_token},
    {"link with number and both colours", "T\n`\\014e1fLink\\",
     title + line_start + Bytes{0x01, 0x1F, 0x06, 0x01, 0x01, 0x4E} + text("Link") +
         Bytes{0x01, 0x07} + end_token},
    {"link closed by a line end", "T\n`\\ghijkl\nm",
     title + line_start + Bytes{0x06, 0x01, 0x01, 0x70} + text("ghijkl") + line_end + line_start +
         text("m") + end_token},
    {"link colours default to the colour in effect, nibbles exchanged", "T\n`c1e`\\ghijkl\\",
     title + Bytes{0x01, 0x1E, 0x00, 0x10, 0x06, 0x01, 0x01, 0xE1} + text("ghijkl") +
         Bytes{0x01, 0x1E} + end_token},
    {"wrong link number", "T\n`\\a\\`\\05bcdefg",
     title + line_start + Bytes{0x06, 0x01, 0x01, 0x70} + text("a") + Bytes{0x01, 0x07} +
         text("`\\05bcdefg") + end_token},
    {"link refused in the title line", "`\\abcdefg", line_start + text("`\\abcdefg") + end_token},
    {"link refused with fewer than 6 bytes left", "T\n`\\abcde",
     title + line_start + text("`\\abcde") + end_token},
    {"l17 refused", "`l17", line_start + text("`l17") + end_token},
    {"l18 accepted", "`l18", line_start + end_token},
    {"t in mid-line marks the whole line", "T\nab`tqcd",
     title + Bytes{0x00, 0xF1} + line_start + text("abcd") + end_token},
    {"anchors stand newest first", "T\nab`tQ`#05cd",
     title + Bytes{0x07, 0x05, 0x00, 0xF1} + line_start + text("abcd") + end_token},
    {"t refused in the title line", "`tq", line_start + text("`tq") + end_token},
    {"hot-key mark in lower case", "T\na`kQ",
     title + line_start + text("a") + Bytes{0x00, 0x71} + end_token},
    {"hot key outside 0x20..0x7F refused", "T\n`k\x80",
     title + line_start + text("`k") + Bytes{0x80} + end_token},
    {"picture in the title line is text", "`{pic}", line_start + text("`{pic}") + end_token},
    {"picture in the body", "T\n`{pic}a",
     title + line_start + Bytes{0x03, 0x01} + text("a") + end_token},
    {"picture name ends before a blank", "T\n`{pic x",
     title + line_start + Bytes{0x03, 0x01} + text(" x") + end_token},
    {"empty picture name refused", "T\n`{}", title + line_start + text("`{}") + end_token},
    {"picture shown again", "T\n`{a}`{b}`<02`<01",
     title + line_start + Bytes{0x03, 0x01, 0x03, 0x02, 0x03, 0x02, 0x03, 0x01} + end_token},
    {"picture not yet named refused", "T\n`<01`<00",
     title + line_start + text("`<01`<00") + end_token},
    {"two colour commands give one token", "`c1e`c2fa",
     Bytes{0x01, 0x2F, 0x00, 0x10} + text("a") + end_token},
    {"colour after a character is a new token", "a`c1e`c2fb",
     line_start + text("a") + Bytes{0x01, 0x2F} + text("b") + end_token},
    {"colour right after a line end overwrites the line's own", "a\n`c1eb",
     line_start + text("a") + line_end + Bytes{0x01, 0x1E, 0x00, 0x10} + text("b") + end_token},
    {"colour carries over to the next line", "`c1ea\nb",
     Bytes{0x01, 0x1E, 0x00, 0x10} + text("a") + line_end + Bytes{0x01, 0x1E, 0x00, 0x10} +
         text("b") + end_token},
    {"colour not hex refused", "`cxy", line_start + text("`cxy") + end_token},
    {"styles toggle and overwrite", "`u`aa`=b`_c",
     Bytes{0x01, 0x07, 0x00, 0x13} + text("a") + Bytes{0x00, 0x10} + text("b") + Bytes{0x00, 0x11} +
         text("c") + end_token},
    {"colour right after a link goes behind the highlight", "T\n`\\`c1eabc",
     title + line_start + Bytes{0x06, 0x01, 0x01, 0x70, 0x01, 0x1E} + text("abc") + end_token},
    {"second colour after a link overwrites the first", "T\n`\\`c1e`c2fabc",
     title + line_start + Bytes{0x06, 0x01, 0x01, 0x70, 0x01, 0x2F} + text("abc") + end_token},
    {"100-character first line", std::string(100, 'a'),
     line_start + repeat(text("a"), 79) + line_end + line_start + repeat(text("a"), 21) +
         end_token},
    {"double-width character at column 78 fits",
     std::string(78, 'a') + "\xb0\xa1"
                            "b",
     line_start + repeat(text("a"), 78) + Bytes{0xA1, 0x31} + line_end + line_start + text("b") +
         end_token},
    {"box conversion with r",
     "`r\xa9\xa4\xa9\xa6\xa9\xb0\xa9\xb7\xa9\xbb\xa9\xbc\xa9\xc7\xa9\xc8\xa9\xd0\xa9\xdf\xa9\xef"
     "\xa9\xa8`r\xa9\xa6",
     line_start +
         Bytes{0x87, 0x87, 0x88, 0x7F, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x9F, 0xA1, 0x31,
               0xA1, 0x32} +
         end_token},
    {"horizontal box line wraps between its halves", "`r" + std::string(78, 'a') + "\xa9\xa5",
     line_start + repeat(text("a"), 78) + Bytes{0x87} + line_end + line_start + Bytes{0x87} +
         end_token},
    {"e names keys", "`epd", line_start + Bytes{0x02, 0xFF} + end_token},
    {"d names keys, the next one overwrites", "`dnp`DF1a",
     line_start + Bytes{0x02, 0x87} + text("a") + end_token},
    {"d then e after a character", "`dpp a`EPU",
     line_start + Bytes{0x02, 0xF8} + text(" a") + Bytes{0x02, 0xFA} + end_token},
    {"unknown key name refused", "`dxx", line_start + text("`dxx") + end_token},
    {"skip", "`s05a", line_start + Bytes{0x08, 0x05} + text("a") + end_token},
    {"skip limited to column 79", std::string(77, 'x') + "`s05a",
     line_start + repeat(text("x"), 77) + Bytes{0x08, 0x02} + line_end + line_start + text("a") +
         end_token},
    {"skip at column 79 does nothing", std::string(79, 'x') + "`s05",
     line_start + repeat(text("x"), 79) + end_token},
    {"skip of 0 does nothing", "`s00a", line_start + text("a") + end_token},
    {"skip not decimal refused", "`s5", line_start + text("`s5") + end_token},
    {"label command leaves the document alone", "`[1f_Help]x", line_start + text("x") + end_token},
    {"label ends unconsumed before a line feed", "`[-Menu\nx",
     line_start + line_end + line_start + text("x") + end_token},
    {"label double-width character past 8 columns stays text", "`[zabcdef\xb0\xa1]",
     line_start + Bytes{0xA1, 0x31} + text("]") + end_token},
    {"label with nothing behind it refused", "`[", line_start + text("`[") + end_token},
    {"vertical bar stops at a pair that is not hex", "`|12345678abcdefXY",
     line_start + text("efXY") + end_token},
    {"vertical bar leaves non-hex text", "`|zzq", line_start + text("zzq") + end_token},
    {"vertical bar running out ends the text", "a`|_8", line_start + text("a") + end_token},
    {"vertical bar before 0x1A ends the text",
     "a`|=\x1a"
     "b",
     line_start + text("a") + end_token},
    {"status block replaced", "T\n`!ab`!x\n`!cd`!y",
     title + line_start + text("x") + line_end + line_start + text("y") + end_token},
    {"status block running to the end of its line", "T\n`!ab\nx",
     title + line_start + line_start + text("x") + end_token},
    {"status block closed on a line of its own", "T\n`!ab`!\nx",
     title + line_start + line_end + line_start + text("x") + end_token},
    {"empty status block", "`!`!", line_start + end_token},
    {"source ending inside a status block", "T\n`!ab", title + line_start + end_token},
    {"status block in mid-line keeps the document line", "ab`!cd\nef",
     line_start + text("abef") + end_token},
    {"status block at the start of the title line keeps the title line", "`!st\nTi\nb",
     line_start + line_start + text("Ti") + line_end + line_start + text("b") + end_token},
    {"character after a block opened at column 79 starts a new line",
     std::string(79, 'a') + "`!x`!b",
     line_start + repeat(text("a"), 79) + line_end + line_start + text("b") + end_token},
    {"block closed at column 79 returns to the document's column",
     "ab`!" + std::string(80, 'x') + "c", line_start + text("ab") + text("xc") + end_token},
    {"colour after an empty status block does not overwrite the document's token",
     "a`c1eb`!`!`c2fc",
     line_start + text("a") + Bytes{0x01, 0x1E} + text("b") + Bytes{0x01, 0x2F} + text("c") +
         end_token},
    {"key mask after a status block", "T\n`dup`!`dpu`!`dhox",
     title + line_start + Bytes{0x02, 0xF8} + text("x") + end_token},
    {"link that does not fit the status line opens in the document",
     "T\n`c1e`!" + repeat_text("`ka", 76) + "`\\0140ghijkl",
     title + Bytes{0x01, 0x1E, 0x00, 0x10, 0x06, 0x01, 0x01, 0x40} + text("ghijkl") + end_token},
    {"status block overflow goes on in the document", "T\n`!" + repeat_text("`ka", 80) + "z",
     title + line_start + repeat(Bytes{0x00, 0x61}, 3) + text("z") + end_token},
};

TEST(CompilePass, DocumentBytes) {
    for (const DocumentCase& c : document_cases) {
        CompileRun run = compile_text(c.source);
        EXPECT_EQ(hex(run.document()), hex(c.document)) << c.name;
        // The comparison above covers only the document; the checker is given the joined output,
        // status line included.
        EXPECT_TRUE(quill_test::check_compiled_output(run.written(), run.viewer.data(),
                                                      run.glyphs.codes.size())
                        .empty())
            << c.name;
    }
}

// The block rows show room for 158 bytes in front of the line end: four for the line start and 77
// hot-key marks of two bytes each. The 78th mark goes to the document instead. After 76 marks 156
// bytes are used, so a four-byte link no longer fits. A colour that overwrites an existing token
// adds no bytes and is taken even at 158.
struct StatusCase {
    const char* name;
    std::string source;
    Bytes status_line; // empty: the built-in status line stays
};

const Bytes status_start = line_start;

const std::vector<StatusCase> status_cases = {
    {"no block", "a\nb", {}},
    {"empty block", "`!`!", status_start + line_end},
    {"later block replaces the earlier", "T\n`!ab`!x\n`!cd`!y",
     status_start + text("cd") + line_end},
    {"block closed by its line end", "T\n`!ab\nx", status_start + text("ab") + line_end},
    {"source ending inside the block", "T\n`!ab", status_start + text("ab") + line_end},
    {"block closed at column 79", "`!" + std::string(80, 'x'),
     status_start + repeat(text("x"), 79) + line_end},
    {"commands inside the block", "T\n`!`c1ea`kq`!",
     Bytes{0x01, 0x1E, 0x00, 0x10} + text("a") + Bytes{0x00, 0x71} + line_end},
    {"block stops before an item that would not fit", "T\n`!" + repeat_text("`ka", 80) + "z",
     status_start + repeat(Bytes{0x00, 0x61}, 77) + line_end},
    {"a token that overwrites needs no room", "T\n`!" + repeat_text("`ka", 77) + "`c1e`!",
     Bytes{0x01, 0x1E, 0x00, 0x10} + repeat(Bytes{0x00, 0x61}, 77) + line_end},
    {"link that does not fit goes to the document", "T\n`!" + repeat_text("`ka", 76) + "`\\ghijkl",
     status_start + repeat(Bytes{0x00, 0x61}, 76) + line_end},
    {"anchor in the block goes to its start", "T\n`!ab`#07`!",
     Bytes{0x07, 0x07} + status_start + text("ab") + line_end},
};

TEST(CompilePass, DocumentStatusLine) {
    for (const StatusCase& c : status_cases) {
        CompileRun run = compile_text(c.source);
        EXPECT_EQ(hex(run.status_line()), hex(c.status_line)) << c.name;
        // A status block is written right behind the document, so its position is the document
        // start plus the document's size. Without a block the slot holds the built-in offset.
        uint32_t expected = c.status_line.empty()
                                ? quill::status_line_offset
                                : quill::document_start_position + uint32_t(run.document().size());
        EXPECT_EQ(pointer(run, quill::slot_status_line), expected) << c.name;
        EXPECT_EQ(run.returned, run.written().size()) << c.name;
    }
}

struct SettingCase {
    const char* name;
    std::string source;
    // Only bytes that differ from the template are listed. "`[1f_Help]" has four text entries
    // because the last four of the label's eight bytes keep what the template put there; a value
    // that comes out equal to the template's is left out too.
    std::vector<std::pair<uint32_t, uint8_t>> changed; // viewer offset, new value
};

// Eighteen is the smallest row height taken: 17 stays text, and 18 yields the template's own 17
// and 24 rows. Higher rows leave room for fewer: height 24 gives 12 and 18, height 99 gives 1 and
// 2. The bar command assigns its colour pairs in a fixed order and stops at the first pair that is
// not hex, leaving the later colours as they were.
const std::vector<SettingCase> setting_cases = {
    {"l17 refused", "`l17", {}},
    {"l18 keeps the default rows", "`l18", {}},
    {"l99",
     "`l99",
     {{quill::ega_window_rows_offset, 1},
      {quill::ega_row_height_offset, 99},
      {quill::vga_window_rows_offset, 2},
      {quill::vga_row_height_offset, 99}}},
    {"l24",
     "`L24",
     {{quill::ega_window_rows_offset, 12},
      {quill::ega_row_height_offset, 24},
      {quill::vga_window_rows_offset, 18},
      {quill::vga_row_height_offset, 24}}},
    {"label colour, style and text",
     "`[1f_Help]",
     {{quill::status_label_colour_offset, 0x1F},
      {quill::status_label_style_offset, 0x11},
      {quill::status_label_text_offset + 0, 'H'},
      {quill::status_label_text_offset + 1, 'e'},
      {quill::status_label_text_offset + 2, 'l'},
      {quill::status_label_text_offset + 3, 'p'}}},
    {"label without style is plain, carriage returns skipped",
     "`[=x]`[y\rz",
     {{quill::status_label_text_offset + 0, 'y'}, {quill::status_label_text_offset + 1, 'z'}}},
    {"label with a Chinese character",
     "`[\xb0\xa1\xa1\xa1x]",
     {{quill::status_label_text_offset + 0, 0xA1},
      {quill::status_label_text_offset + 1, 0x31},
      {quill::status_label_text_offset + 2, ' '},
      {quill::status_label_text_offset + 3, ' '},
      {quill::status_label_text_offset + 4, 'x'}}},
    {"label takes 8 columns at most",
     "`[zabcdefghij]",
     {{quill::status_label_text_offset + 0, 'z'},
      {quill::status_label_text_offset + 1, 'a'},
      {quill::status_label_text_offset + 2, 'b'},
      {quill::status_label_text_offset + 3, 'c'},
      {quill::status_label_text_offset + 4, 'd'},
      {quill::status_label_text_offset + 5, 'e'},
      {quill::status_label_text_offset + 6, 'f'},
      {quill::status_label_text_offset + 7, 'g'}}},
    {"vertical bar: style and six colours",
     "`|-123456789abcdef0",
     {{quill::status_rest_style_offset, 0x12},
      {quill::scroll_indicator_colour_offset, 0x12},
      {quill::status_blank_colour_offset, 0x34},
      {quill::label_highlight_offset, 0x56},
      {quill::label_colour_offset, 0x78},
      {quill::clock_icon_colour_offset, 0x9A},
      {quill::clock_colour_offset, 0xBC}}},
    {"vertical bar: colours stop at text",
     "`|1fzz",
     {{quill::scroll_indicator_colour_offset, 0x1F}}},
    {"later command overrides", "`|11\n`|22", {{quill::scroll_indicator_colour_offset, 0x22}}},
};

TEST(CompilePass, ViewerSettings) {
    for (const SettingCase& c : setting_cases) {
        CompileRun run = compile_text(c.source);
        // The expected image is a fresh template plus the listed changes, so the last loop finds a
        // stray write anywhere in the viewer outside the pointer area.
        std::vector<uint8_t> expected = quill_test::template_viewer();
        for (auto [offset, value] : c.changed)
            expected[offset] = value;
        // Far pointers are checked elsewhere.
        for (uint32_t i = 0; i < 0x20; ++i)
            expected[i] = run.viewer[i];
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(int(run.viewer[i]), int(expected[i])) << c.name << " at viewer offset " << i;
    }
}

TEST(CompilePass, FarPointers) {
    struct Case {
        const char* name;
        std::string source;
        // The body starts behind the first document line, whether a line feed or a wrap ended it:
        // 100 letters wrap after 79, giving 4 + 79 + 2 = 85. In "a`!b\nc\nd" the first line feed
        // closes the status block, so c still belongs to the title line. With a single unfinished
        // line the body start is the document start.
        uint32_t body_start; // relative to the document start
    } cases[] = {
        {"empty source: body start is the document start", "", 0},
        {"one line without line feed", "abc", 0},
        {"title and body", "abc\ndef", 4 + 3 + 2},
        {"wrapped title line", std::string(100, 'a'), 4 + 79 + 2},
        {"status block in the title line does not end it", "a`!b\nc\nd", 4 + 2 + 2},
    };
    for (const Case& c : cases) {
        CompileRun run = compile_text(c.source);
        EXPECT_EQ(pointer(run, quill::slot_body_start),
                  quill::document_start_position + c.body_start)
            << c.name;
        EXPECT_EQ(pointer(run, quill::slot_document_end),
                  quill::document_start_position + run.document().size() - 2)
            << c.name;
        EXPECT_EQ(pointer(run, quill::slot_document_start), quill::document_start_position)
            << c.name;
        // Stored normalised: the offset word below 16.
        EXPECT_LT(run.viewer[quill::slot_document_end], 16) << c.name;
    }
}

TEST(CompilePass, PictureNamesInOrder) {
    CompileRun run = compile_text("T\n`{logo}`{..\\art\\pic.gif}`{a.b.c}`{logo}");
    // The extension is cut at the first dot behind the last backslash, so "a.b.c" becomes "a.bmp"
    // and the dots that open "..\art" survive. Naming logo twice stores two entries, and the
    // second one gets number 4, not 1.
    EXPECT_EQ(run.pictures.names,
              (std::vector<std::string>{"logo.bmp", "..\\art\\pic.bmp", "a.bmp", "logo.bmp"}));
    EXPECT_EQ(hex(run.document()),
              hex(title + line_start + Bytes{0x03, 0x01, 0x03, 0x02, 0x03, 0x03, 0x03, 0x04} +
                  end_token));
}

TEST(CompilePass, PictureLimits) {
    // 251 pictures, then the command is text.
    CompileRun many = compile_text("T\n" + repeat_text("`{p}", 252));
    EXPECT_EQ(many.pictures.names.size(), 251u);
    Bytes doc = many.document();
    EXPECT_EQ(hex(Bytes(doc.end() - 6, doc.end())), hex(text("`{p}") + end_token));

    // The longest name that fits, with ".bmp" and its zero byte, is taken; one
    // more character and the command stays text.
    for (size_t length : {quill::picture_name_store_size - 5, quill::picture_name_store_size - 4}) {
        std::string name(length, 'n');
        CompileRun run = compile_text("T\n`{" + name + "}");
        bool fits = length + 5 <= quill::picture_name_store_size;
        ASSERT_EQ(run.pictures.names.size(), fits ? 1u : 0u) << length;
        Bytes name_doc = run.document();
        // Skips the title and the four bytes of the line start. Three bytes are enough to tell the
        // outcomes apart: a picture token followed by the first byte of the end token, or the
        // command's own text.
        Bytes body(name_doc.begin() + std::ptrdiff_t(title.size() + 4),
                   name_doc.begin() + std::ptrdiff_t(title.size() + 7));
        EXPECT_EQ(hex(body), hex(fits ? Bytes{0x03, 0x01, 0x00} : text("`{n"))) << length;
    }

    // Names share the store: fifteen of 1,000 characters fit, the sixteenth not.
    CompileRun shared = compile_text("T\n" + repeat_text("`{" + std::string(1000, 'm') + "}", 16));
    // Each name takes 1,005 bytes with its extension and zero, so fifteen use 15,075 and a
    // sixteenth would need 16,080.
    EXPECT_EQ(shared.pictures.names.size(), 15u);
}

TEST(CompilePass, LinkLimit) {
    // The 'g' is not a hex digit, which keeps the link text from being read as arguments. The
    // links start on the second line because the title line refuses them.
    CompileRun run = compile_text("T\n" + repeat_text("`\\g\\\n", 100) + "`\\0100abcd");
    Bytes doc = run.document();
    // Link 99 is the last; the 100th command is text.
    Bytes last_link = line_start + Bytes{0x06, 99, 0x01, 0x70} + text("g") + Bytes{0x01, 0x07} +
                      line_end + line_start + text("`\\g\\") + line_end + line_start +
                      text("`\\0100abcd") + end_token;
    ASSERT_GE(doc.size(), last_link.size());
    EXPECT_EQ(hex(Bytes(doc.end() - std::ptrdiff_t(last_link.size()), doc.end())), hex(last_link));
}

// A line end produced by wrapping counts as much as one from a line feed: 100 letters wrap once. A
// last line without a line feed adds nothing.
TEST(CompilePass, SpinStepOncePerLineEnd) {
    struct Case {
        std::string source;
        int spins;
    } cases[] = {
        {"", 0},
        {"a\nb\nc", 2},
        {std::string(100, 'a'), 1},
        {"T\n`!ab\nx", 2}, // the line end that closes the block counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(compile_text(c.source).spins, c.spins) << c.source;
}

// Index 33 comes from the preset list. New codes get the next free index on first sight, so B0A1
// becomes 49 (0x31) and B0A2 becomes 50 (0x32), and the repeated B0A1 reuses 49. The full-width
// space turns into two blanks and takes no index, which is why the list ends at 49 + 2 = 51 codes.
TEST(GlyphIndexes, InterfaceGlyphWinsAndNewCodesFollow) {
    CompileRun run = compile_text("\xc4\xda\xb0\xa1\xa1\xa1\xb0\xa2\xb0\xa1");
    EXPECT_EQ(hex(run.document()),
              hex(line_start + Bytes{0xA1, 33, 0xA1, 0x31, 0x20, 0x20, 0xA1, 0x32, 0xA1, 0x31} +
                  end_token));
    EXPECT_EQ(run.glyphs.codes.size(), 51u);
    EXPECT_EQ(run.glyphs.codes[49], quill_test::code_a);
    EXPECT_EQ(run.glyphs.codes[50], 0xB0A2);
}

// Builds count different characters, walking the lead bytes B0 to F7 with 94 second bytes each.
// That is 72 * 94 = 6,768 codes, or 6,767 without the skipped one; a larger count would return
// fewer characters than asked for.
std::string distinct_characters(int count) {
    std::string s;
    int made = 0;
    for (int first = 0xB0; first <= 0xF7 && made < count; ++first)
        for (int second = 0xA1; second <= 0xFE && made < count; ++second) {
            if (first * 256 + second == quill_test::code_nei) continue; // an interface glyph
            ++made;
            s += char(first);
            s += char(second);
            // 39 double-width characters fill 78 columns, so the line feed comes before the pass
            // would wrap and a full line produces exactly one line end.
            if (made % 39 == 0) s += '\n';
        }
    return s;
}

TEST(GlyphIndexes, TooManyDifferentCharactersEndTheRun) {
    int room = quill::max_glyphs - quill::interface_glyph_count;
    CompileRun full = compile_text(distinct_characters(room));
    EXPECT_EQ(full.status, quill::CompileStatus::done);
    EXPECT_EQ(full.glyphs.codes.size(), size_t(quill::max_glyphs));
    // The last index is encoded in two bytes like any other.
    Bytes doc = full.document();
    // Index 6762 is 26 * 256 + 106, which gives BB 6A. The two bytes stand right before the end
    // token because room is not a multiple of 39, so no line feed follows the last character.
    EXPECT_EQ(hex(Bytes(doc.end() - 4, doc.end() - 2)), hex(Bytes{0xA1 + 6762 / 256, 6762 % 256}));

    // One more stops the pass at once: the indicator has turned for the line
    // ends before it, and the document, shorter than a chunk, is never written.
    CompileRun over = compile_text(distinct_characters(room + 1));
    EXPECT_EQ(over.status, quill::CompileStatus::too_many_glyphs);
    EXPECT_EQ(over.spins, room / 39);
    EXPECT_TRUE(over.writes.empty());
    EXPECT_EQ(over.returned, 0u);
}

// A mix of every kind of item and command, for tests that compare runs.
std::string sample_text(int lines) {
    // The label and bar commands add nothing to the document, so the first line feed ends an empty
    // title line. "Title" already stands in the body, where the links, pictures and anchors added
    // below are allowed.
    std::string s = "`[1f_Quill]`|=8a8b8c\nTitle \xb0\xa1 line\n";
    for (int i = 0; i < lines; ++i) {
        s += "`c" + std::string(i % 2 ? "1e" : "07") + "Line " + std::to_string(i) +
             " \xb0\xa2\xa1\xa1\xc4\xda`u`tq`#" + std::to_string(10 + i % 90) + "`kq`s03\tend";
        if (i % 7 == 0) s += "`\\Link\\";
        // The first pass of the loop names a picture, so `<01 refers to one that exists from the
        // start.
        if (i % 11 == 0) s += "`{pic" + std::to_string(i) + "}`<01";
        if (i % 13 == 0) s += "`r\xa9\xa4\xa9\xb0`r";
        if (i % 17 == 0) s += "`!status " + std::to_string(i) + "`!";
        // Up to 89 filler letters push some lines past 79 columns, so wrapped and unwrapped lines
        // are mixed; the step after it mixes the two forms of line ending.
        s += std::string(size_t(i % 90), 'x');
        s += i % 3 ? "\r\n" : "\n";
    }
    return s;
}

TEST(CompilePass, LongDocumentIsWrittenInChunksThatEndWithLineEnds) {
    CompileRun run = compile_text(sample_text(3000));
    ASSERT_GT(run.document().size(), 65024u);
    ASSERT_GT(run.writes.size(), 2u);
    size_t document_writes = run.writes.size() - 1; // the status line comes last
    // Leaves out the last document chunk, which may be shorter and ends with the end token instead
    // of a line end.
    for (size_t i = 0; i + 1 < document_writes; ++i) {
        const Bytes& chunk = run.writes[i];
        ASSERT_GE(chunk.size(), 2u);
        EXPECT_EQ(chunk[chunk.size() - 2], 0x0A) << "chunk " << i;
        EXPECT_EQ(chunk[chunk.size() - 1], 0x09) << "chunk " << i;
        EXPECT_GE(chunk.size(), 0xFE00u) << "chunk " << i;
        EXPECT_LE(chunk.size(), 0x10000u) << "chunk " << i;
    }
    EXPECT_TRUE(
        quill_test::check_compiled_output(run.written(), run.viewer.data(), run.glyphs.codes.size())
            .empty());
}

TEST(CompilePass, TinyReadsGiveTheSameResult) {
    std::string source = sample_text(200);
    // Commands cut at every place by the read boundaries.
    source += "`\\014e1fLink\\`{" + std::string(300, 'n') + "}`[\r\r\r\rabc]`|1234";
    CompileRun whole = compile_text(source);
    // The run with the largest reads is the yardstick. How the source is cut must not show in the
    // bytes, the viewer or the two lists; written() joins the output, so the split into separate
    // writes is not compared.
    for (size_t read_size : {size_t(1), size_t(3), size_t(17)}) {
        CompileRun tiny = compile_text(source, read_size);
        EXPECT_EQ(tiny.written(), whole.written()) << read_size;
        EXPECT_EQ(tiny.viewer, whole.viewer) << read_size;
        EXPECT_EQ(tiny.glyphs.codes, whole.glyphs.codes) << read_size;
        EXPECT_EQ(tiny.pictures.names, whole.pictures.names) << read_size;
    }
}

TEST(CompilePass, ArgumentsAcrossTheEndOfAChunkAreReadWhole) {
    // Full lines of filler up to just before the end of the first read.
    std::string filler;
    // The loop stops while at least one byte is missing, so the subtraction after it cannot wrap:
    // the padding is 1 to 71 letters, and the filler ends exactly 20 bytes before the largest read
    // does.
    while (filler.size() + 71 < quill::largest_read - 20)
        filler += std::string(70, 'f') + "\n";
    filler += std::string(quill::largest_read - 20 - filler.size(), 'g');
    std::string name(200, 'n');
    // The picture command begins 20 bytes before the end of the first read: "`{" and 18 letters of
    // the name are in it, and the other 182 letters come with the next. The 40 carriage returns
    // stretch the label command; they are skipped and do not use up its eight columns.
    std::string source = filler + "`{" + name + ".gif}`[5e" + std::string(40, '\r') + "Quill]";
    CompileRun run = compile_text(source);
    ASSERT_EQ(run.pictures.names.size(), 1u);
    EXPECT_EQ(run.pictures.names[0], name + ".bmp");
    EXPECT_EQ(run.viewer[quill::status_label_colour_offset], 0x5E);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(&run.viewer[quill::status_label_text_offset]), 5),
        "Quill");
    Bytes doc = run.document();
    EXPECT_EQ(hex(Bytes(doc.end() - 4, doc.end())), hex(Bytes{0x03, 0x01} + end_token));
}

TEST(CompilePass, LineOfManyTokensIsWrittenWhole) {
    // More hot-key marks on one line than the output block holds.
    std::string source = "T\nab" + repeat_text("`kq", 40000) + "`tz\nc";
    // Hot-key marks take no column, so the line never wraps, and the anchor at its end still has
    // to go in front of its first byte. The line therefore cannot go out in pieces: the first
    // write holds the title and the 80,010 bytes of this line, more than the 0x10000 that bound
    // the chunks of ordinary lines.
    CompileRun run = compile_text(source);
    Bytes doc = run.document();
    ASSERT_EQ(doc.size(), title.size() + 2 + 4 + 2 + 80000 + 2 + 4 + 1 + 2);
    EXPECT_EQ(hex(Bytes(doc.begin() + std::ptrdiff_t(title.size()),
                        doc.begin() + std::ptrdiff_t(title.size()) + 6)),
              hex(Bytes{0x00, 0xFA} + line_start));
    ASSERT_EQ(run.writes.size(), 2u);
    EXPECT_EQ(run.writes[0].size(), title.size() + 2 + 4 + 2 + 80000 + 2);
    EXPECT_TRUE(
        quill_test::check_compiled_output(run.written(), run.viewer.data(), run.glyphs.codes.size())
            .empty());
}

} // namespace
