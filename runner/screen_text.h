// Reading a text row of the emulated screen as characters, given the viewer's
// own 8x16 font (150 glyphs of 16 bytes for the codes 0x0B..0xA0, in code order).
//
// Each cell's 16 glyph rows are matched against the font with the cell's own
// background and foreground: a cell matches code c when its pixel pattern equals
// glyph c, or equals it with the first glyph row filled (overline) or, when the
// row height is 16, with the last glyph row filled (underline). A uniform cell
// reads as a blank. Printable ASCII wins over the other codes when two glyphs
// look alike. A cell that matches nothing (a half of a 16x16 Chinese glyph, a
// picture) reads as '?' with matched = false.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/screen.h"

namespace quill::run {

inline constexpr int font_first_code = 0x0B;
inline constexpr int font_glyph_count = 150;
inline constexpr int font_glyph_bytes = 16;
inline constexpr int font_size = font_glyph_count * font_glyph_bytes;

struct TextCell {
    char code = '?';    // the font code (0x20..0x7E are ASCII), '?' when unmatched
    uint8_t colour = 0; // background << 4 | foreground, as in a colour byte
    bool matched = false;
    bool overline = false;
    bool underline = false; // a filled last pixel row of the cell
};

// Cells of one text row: columns first_column .. first_column + columns - 1,
// pixel rows first_pixel_row + text_row * row_height onwards. font points to
// font_size bytes.
std::vector<TextCell> read_text_cells(const Session& session, const uint8_t* font, int text_row,
                                      int row_height, int first_column = 0, int columns = 80,
                                      int first_pixel_row = 0);

// The same row as a string of codes, one byte per cell.
std::string read_text_row(const Session& session, const uint8_t* font, int text_row, int row_height,
                          int first_column = 0, int columns = 80, int first_pixel_row = 0);

// Matches one cell against the font; the building block of the two above.
TextCell match_cell(const Cell& cell, const uint8_t* font, int row_height, bool underline);

} // namespace quill::run
