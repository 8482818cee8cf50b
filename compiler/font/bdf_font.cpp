/*
 * Parses a font line by line and draws its glyphs into the table. The outer loop takes the font's
 * own settings and hands each STARTCHAR to read_char, which reads on to ENDCHAR and lets
 * read_bitmap consume the rows in between. They share one BdfState, so an ascent or a font box
 * must be known before the first bitmap. Malformed lines end the run at once, while the glyph
 * totals are checked after the last line.
 */
#include "compiler/font/bdf_font.h"

#include <bitset>
#include <charconv>
#include <cstdio>

#include "font_tools/line_reader.h"
#include "font_tools/tool_failure.h"

namespace quill {

namespace {

// Wider than the 16-pixel cell because a box may have blank margins: only its set pixels must fall
// inside the cell.
constexpr int max_box_side = 64;

struct BdfState {
    LineReader reader;
    int ascent = 0;
    bool has_ascent = false;
    int box_ascent = 0;
    bool has_box = false;
    // Stays -1 without a CHARS line, so the final comparison rejects such a font as well.
    int declared_chars = -1;
    int chars_seen = 0;
    bool ended = false;
    // One bit per table cell, to refuse a second glyph for a code and to notice a font that filled
    // none.
    std::bitset<table_rows * table_cells_per_row> placed;
};

struct CharBox {
    int width = 0;
    int height = 0;
    int x_offset = 0;
    int y_offset = 0;
    bool given = false;
};

// Splits a line into at most five blank-separated words.
struct Words {
    std::string_view word[5];
    int count = 0;
};

// The words are views into the line, not copies. Anything after the fifth word is dropped, so a
// test for a count of 5 also accepts longer lines.
Words split_words(std::string_view line) {
    Words words;
    size_t at = 0;
    while (words.count < 5) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        if (at >= line.size()) break;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        words.word[words.count++] = line.substr(at, end - at);
        at = end;
    }
    return words;
}

// The whole word must be a number that fits an int: "12x" stops short of the word's end and fails.
// A minus sign is accepted, a plus sign is not.
int number_of(const BdfState& s, std::string_view word) {
    int value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        fail_at_line(s.reader, "number expected, found \"" + std::string(word) + "\".");
    return value;
}

int hex_digit(const BdfState& s, char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    fail_at_line(s.reader, "bitmap rows must be hexadecimal.");
}

// An explicit FONT_ASCENT wins over the value derived from the font's bounding box.
int font_ascent(BdfState& s) {
    if (s.has_ascent) return s.ascent;
    if (s.has_box) return s.box_ascent;
    fail_at_line(s.reader, "glyph before FONT_ASCENT or FONTBOUNDINGBOX.");
}

std::string code_text(int code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(code));
    return text;
}

// Reads the BITMAP rows of one glyph and sets its pixels in the glyph's cell.
void read_bitmap(BdfState& s, const CharBox& box, int code, uint8_t* glyph) {
    if (!box.given) fail_at_line(s.reader, "BITMAP without BBX.");
    // Rows are padded to whole bytes of two digits each: a width of 12 gives (12 + 7) / 8 = 2
    // bytes, so 4 digits.
    size_t digits = static_cast<size_t>((box.width + 7) / 8 * 2);
    // Turns baseline offsets into a cell row counted from the top: ascent 14, y offset -2 and
    // height 16 give 14 - 14 = 0.
    int top_row = font_ascent(s) - (box.y_offset + box.height);
    for (int y = 0; y < box.height; ++y) {
        std::string_view line;
        if (!read_line(s.reader, line)) fail_at_line(s.reader, "bitmap cut short.");
        if (line.size() != digits)
            fail_at_line(s.reader, "bitmap row needs " + std::to_string(digits) + " digits.");
        // A skipped glyph's rows are still read and their length checked, so that the reader moves
        // past the bitmap.
        if (glyph == nullptr) continue;
        for (int x = 0; x < box.width; ++x) {
            int nibble = hex_digit(s, line[static_cast<size_t>(x / 4)]);
            // A digit holds four pixels, the leftmost in its high bit: x = 5 uses digit 1 and mask
            // 8 >> 1 = 4.
            if ((nibble & (8 >> (x % 4))) == 0) continue;
            int column = box.x_offset + x;
            int row = top_row + y;
            if (column < 0 || column >= glyph_size || row < 0 || row >= glyph_size)
                fail_at_line(s.reader, "glyph " + code_text(code) + " leaves its 16x16 cell.");
            set_glyph_pixel(glyph, column, row);
        }
    }
}

// Reads one glyph from STARTCHAR to ENDCHAR.
void read_char(BdfState& s, GlyphTable& table) {
    // Skipped glyphs count too, since the total is compared with the CHARS line.
    ++s.chars_seen;
    int encoding = -1;
    CharBox box;
    std::string_view line;
    while (read_line(s.reader, line)) {
        Words w = split_words(line);
        if (w.count == 0) continue;
        if (w.word[0] == "ENCODING" && w.count >= 2) {
            encoding = number_of(s, w.word[1]);
        } else if (w.word[0] == "BBX" && w.count == 5) {
            box.width = number_of(s, w.word[1]);
            box.height = number_of(s, w.word[2]);
            box.x_offset = number_of(s, w.word[3]);
            box.y_offset = number_of(s, w.word[4]);
            if (box.width < 0 || box.width > max_box_side || box.height < 0 ||
                box.height > max_box_side)
                fail_at_line(s.reader, "glyph box out of range.");
            box.given = true;
        } else if (w.word[0] == "BITMAP") {
            // Encodings are GB codes less 0x8080; others are glyphs we do not use.
            int code = encoding >= 0 && encoding <= 0x7F7F ? encoding + 0x8080 : 0;
            // Stays null for a code without a cell or in our own rows, and read_bitmap then draws
            // nothing. An ENCODING of 12321 (0x3021) gives code 0xB0A1.
            uint8_t* glyph = nullptr;
            if (has_table_cell(code) && !is_own_glyph_row(code)) {
                size_t index = table_index(code);
                if (s.placed.test(index))
                    fail_at_line(s.reader, "glyph " + code_text(code) + " given twice.");
                s.placed.set(index);
                glyph = glyph_of(table, code);
            }
            read_bitmap(s, box, code, glyph);
        } else if (w.word[0] == "ENDCHAR") {
            return;
        }
    }
    fail_at_line(s.reader, "glyph without ENDCHAR.");
}

} // namespace

void read_bdf_font(const std::string& path, GlyphTable& table) {
    BdfState s;
    open_lines(s.reader, path);
    std::string_view line;
    bool started = false;
    while (!s.ended && read_line(s.reader, line)) {
        Words w = split_words(line);
        if (w.count == 0) continue;
        if (!started) {
            if (w.word[0] != "STARTFONT") fail_at_line(s.reader, "not a BDF font.");
            started = true;
        } else if (w.word[0] == "FONTBOUNDINGBOX" && w.count == 5) {
            // Height plus y offset is the part above the baseline: 16 and -2 give 14.
            s.box_ascent = number_of(s, w.word[2]) + number_of(s, w.word[4]);
            s.has_box = true;
        } else if (w.word[0] == "FONT_ASCENT" && w.count == 2) {
            s.ascent = number_of(s, w.word[1]);
            s.has_ascent = true;
        } else if (w.word[0] == "CHARS" && w.count == 2) {
            s.declared_chars = number_of(s, w.word[1]);
        } else if (w.word[0] == "STARTCHAR") {
            read_char(s, table);
        } else if (w.word[0] == "ENDFONT") {
            s.ended = true;
        }
    }
    close_lines(s.reader);
    if (!started) fail_and_exit(path, "is empty.");
    if (!s.ended) fail_and_exit(path, "ends without ENDFONT.");
    if (s.declared_chars != s.chars_seen)
        fail_and_exit(path, "declares " + std::to_string(s.declared_chars) + " glyphs but holds " +
                                std::to_string(s.chars_seen) + ".");
    if (s.placed.none()) fail_and_exit(path, "holds no GB2312 glyphs.");
}

} // namespace quill
