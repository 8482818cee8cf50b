/*
 * Turns the pixels of a text row back into character codes by comparing them with the font.
 * read_text_cells takes each column through read_cell, tests the cell's last pixel row for an
 * underline and hands both to match_cell, which searches the glyphs by way of find_code and
 * rows_match. read_text_row keeps just the codes of that result. The font pointer must cover
 * font_size bytes, since nothing here checks it.
 */
#include "runner/screen_text.h"

namespace quill::run {

namespace {

constexpr int ascii_first = 0x20;
constexpr int ascii_last = 0x7E;
constexpr int font_last_code = font_first_code + font_glyph_count - 1;

// Glyph rows from..to (inclusive) of code equal the pattern.
bool rows_match(const uint8_t* pattern, const uint8_t* font, int code, int from, int to) {
    // Glyphs lie in code order, so 'A' (65) starts at byte (65 - 11) * 16 = 864. A code outside
    // font_first_code..font_last_code would read outside the font.
    const uint8_t* glyph = font + (code - font_first_code) * font_glyph_bytes;
    for (int r = from; r <= to; ++r)
        if (pattern[r] != glyph[r]) return false;
    return true;
}

// The first code whose glyph equals the pattern within rows from..to, ASCII first.
int find_code(const uint8_t* pattern, const uint8_t* font, int from, int to) {
    for (int code = ascii_first; code <= ascii_last; ++code)
        if (rows_match(pattern, font, code, from, to)) return code;
    for (int code = font_first_code; code <= font_last_code; ++code) {
        if (code >= ascii_first && code <= ascii_last) continue;
        if (rows_match(pattern, font, code, from, to)) return code;
    }
    return -1;
}

} // namespace

TextCell match_cell(const Cell& cell, const uint8_t* font, int row_height, bool underline) {
    TextCell text;
    if (cell.uniform) {
        text.code = ' ';
        // With no second colour to report, both halves hold the background: colour 1 gives 0x11.
        text.colour = static_cast<uint8_t>(cell.background << 4 | cell.background);
        text.matched = true;
        return text;
    }
    // In a 16-row cell the underline overwrites glyph row 15 and may hide part of the glyph. In a
    // taller cell it lies below the 16 rows in bits, so the pattern needs no allowance for it.
    const bool underline_in_glyph = underline && row_height <= font_glyph_bytes;
    struct Reading {
        uint8_t pattern[16];
        uint8_t background, foreground;
    };
    Reading readings[2];
    for (int r = 0; r < 16; ++r) {
        readings[0].pattern[r] = cell.bits[r];
        // read_cell calls the more frequent colour the background, which is wrong for a glyph
        // whose ink fills most of the cell. The inverted pattern covers that case with the colours
        // swapped: 7 and 1 read as 0x71 first, then as 0x17.
        readings[1].pattern[r] = static_cast<uint8_t>(~cell.bits[r]);
    }
    readings[0].background = readings[1].foreground = cell.background;
    readings[0].foreground = readings[1].background = cell.foreground;
    // Inverted reading only when the cell has exactly two colours.
    const int reading_count = cell.colour_count == 2 ? 2 : 1;
    for (int i = 0; i < reading_count; ++i) {
        const Reading& reading = readings[i];
        const bool over = reading.pattern[0] == 0xFF;
        const bool under = underline_in_glyph && reading.pattern[15] == 0xFF;
        // The whole glyph is tried first, so a glyph with a filled edge row of its own is not
        // taken for a lined one. Where over or under is false, the later ranges repeat earlier
        // ones and change nothing.
        const int tries[4][2] = {
            {0, 15}, {over ? 1 : 0, 15}, {0, under ? 14 : 15}, {over ? 1 : 0, under ? 14 : 15}};
        for (const auto& rows : tries) {
            const int code = find_code(reading.pattern, font, rows[0], rows[1]);
            if (code < 0) continue;
            text.code = static_cast<char>(code);
            text.colour = static_cast<uint8_t>(reading.background << 4 | reading.foreground);
            text.matched = true;
            text.overline = rows[0] == 1;
            text.underline = underline;
            return text;
        }
    }
    text.colour = static_cast<uint8_t>(cell.background << 4 | cell.foreground);
    text.underline = underline;
    return text;
}

std::vector<TextCell> read_text_cells(const Session& session, const uint8_t* font, int text_row,
                                      int row_height, int first_column, int columns,
                                      int first_pixel_row) {
    std::vector<TextCell> cells;
    for (int column = first_column; column < first_column + columns; ++column) {
        const Cell cell = read_cell(session, column, text_row, row_height, first_pixel_row);
        bool underline = !cell.uniform;
        // For text_row 2, row_height 16 and first_pixel_row 0 this is 0 + 32 + 15 = 47. The loop
        // below ends at the first background pixel, so a partly filled row is no underline.
        const int last_row = first_pixel_row + text_row * row_height + row_height - 1;
        for (int x = 0; x < 8 && underline; ++x)
            underline = pixel(session, column * 8 + x, last_row) != cell.background;
        cells.push_back(match_cell(cell, font, row_height, underline));
    }
    return cells;
}

std::string read_text_row(const Session& session, const uint8_t* font, int text_row, int row_height,
                          int first_column, int columns, int first_pixel_row) {
    std::string text;
    for (const TextCell& cell : read_text_cells(session, font, text_row, row_height, first_column,
                                                columns, first_pixel_row))
        text.push_back(cell.code);
    return text;
}

} // namespace quill::run
