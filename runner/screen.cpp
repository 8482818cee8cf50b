/*
 * Turns the adapter's pixels into colour numbers, RGB values and patterns of text cells. All of it
 * reads through one bounds-checked pixel function, so a position off the screen, or any outside a
 * graphics mode, yields colour 0 instead of a bad read.
 */
#include "runner/screen.h"

#include <array>

#include "runner/session_state.h"

namespace quill::run {

namespace {

constexpr std::array<uint32_t, 16> default_palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

} // namespace

// Only the low four bits choose the entry, so 0x1F gives the same white as 0x0F.
uint32_t palette_rgb(uint8_t colour) {
    return default_palette[colour & 0x0F];
}

uint8_t pixel(const Session& s, int x, int y) {
    if (!graphics_mode(s) || x < 0 || y < 0 || x >= screen_width(s) || y >= screen_height(s))
        return 0;
    return planar_pixel(s.adapter, x, y);
}

uint32_t pixel_rgb(const Session& s, int x, int y) {
    return palette_rgb(pixel(s, x, y));
}

std::vector<uint8_t> screen_colours(const Session& s) {
    const int width = screen_width(s), height = screen_height(s);
    std::vector<uint8_t> colours(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            colours[static_cast<size_t>(y * width + x)] = pixel(s, x, y);
    return colours;
}

std::vector<uint32_t> screen_rgb(const Session& s) {
    std::vector<uint8_t> colours = screen_colours(s);
    std::vector<uint32_t> rgb(colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
        rgb[i] = palette_rgb(colours[i]);
    return rgb;
}

// Counts the colours of a cell and takes the commonest as background and the next as foreground;
// on a tie the lower number wins. An 8 by 16 cell with 100 pixels of colour 1 and 28 of colour 7
// gets background 1 and foreground 7.
Cell read_cell(const Session& s, int column, int text_row, int row_height, int first_pixel_row) {
    const int x0 = column * 8;
    const int y0 = first_pixel_row + text_row * row_height;
    std::array<int, 16> counts{};
    for (int y = 0; y < row_height; ++y)
        for (int x = 0; x < 8; ++x)
            ++counts[pixel(s, x0 + x, y0 + y)];

    Cell cell;
    int first = 0;
    for (int c = 1; c < 16; ++c)
        if (counts[static_cast<size_t>(c)] > counts[static_cast<size_t>(first)]) first = c;
    int second = -1;
    cell.colour_count = 0;
    for (int c = 0; c < 16; ++c) {
        if (counts[static_cast<size_t>(c)] == 0) continue;
        ++cell.colour_count;
        if (c != first &&
            (second < 0 || counts[static_cast<size_t>(c)] > counts[static_cast<size_t>(second)]))
            second = c;
    }
    cell.background = static_cast<uint8_t>(first);
    cell.foreground = static_cast<uint8_t>(second < 0 ? first : second);
    cell.uniform = second < 0;
    // At most 16 rows are kept. Any colour but the background sets a bit, the leftmost pixel in
    // 0x80: if just the two outer pixels differ, the row is 0x81.
    for (int y = 0; y < 16 && y < row_height; ++y) {
        uint8_t bits = 0;
        for (int x = 0; x < 8; ++x)
            if (pixel(s, x0 + x, y0 + y) != cell.background)
                bits |= static_cast<uint8_t>(0x80 >> x);
        cell.bits[y] = bits;
    }
    return cell;
}

} // namespace quill::run
