// Reading the emulated screen back: colour numbers, RGB through the default
// 16-colour palette, text cells, and PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/session.h"

namespace quill::run {

// RGB (0xRRGGBB) of colour numbers 0..15 in the adapter's default palette.
uint32_t palette_rgb(uint8_t colour);

// Colour number 0..15 of a pixel of the visible screen; 0 outside it and in the
// text modes (which are shown blank).
uint8_t pixel(const Session& session, int x, int y);
uint32_t pixel_rgb(const Session& session, int x, int y);

// The whole visible screen, row by row, screen_width x screen_height entries.
std::vector<uint8_t> screen_colours(const Session& session);
std::vector<uint32_t> screen_rgb(const Session& session);

// One 8-pixel-wide text cell: column 0..79, its pixel rows starting at
// first_pixel_row + text_row * row_height. Only the top 16 pixel rows (the
// glyph rows) are read into bits (bit 7 = leftmost pixel); the background is
// the colour that covers most of the cell's row_height rows, the foreground
// the next most frequent one (equal to the background when the cell is
// uniform). colour_count > 2 means bits cannot describe the cell exactly:
// they then mark every pixel that is not the background.
struct Cell {
    uint8_t background = 0;
    uint8_t foreground = 0;
    uint8_t bits[16] = {};
    bool uniform = true;
    int colour_count = 1;
};
Cell read_cell(const Session& session, int column, int text_row, int row_height,
               int first_pixel_row = 0);

// Writes the visible screen as an RGB PNG, each pixel scale x scale. Returns
// false with error "<path> <problem>" when the file cannot be written.
bool write_png(const Session& session, const std::string& path, std::string& error, int scale = 1);

} // namespace quill::run
