// The 16 standard colours of a picture: the palette of a standard 16-colour
// BMP file (Windows order), the adapter's colour number of each entry, and
// the nearest standard colour of any other colour.
#pragma once

#include <cstdint>

namespace quill {

// Blue, green, red of the standard 16-colour palette, as a BMP file holds them.
inline constexpr uint8_t standard_palette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x80}, {0x00, 0x80, 0x00}, {0x00, 0x80, 0x80},
    {0x80, 0x00, 0x00}, {0x80, 0x00, 0x80}, {0x80, 0x80, 0x00}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0x00}, {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF},
};

// The colour number of a standard palette index: bits 0 and 2 change places,
// since the adapter's order and the Windows order differ in red and blue. The
// map is its own inverse.
inline constexpr uint8_t adapter_colour_of_index[16] = {
    0x00, 0x04, 0x02, 0x06, 0x01, 0x05, 0x03, 0x07, 0x08, 0x0C, 0x0A, 0x0E, 0x09, 0x0D, 0x0B, 0x0F};

// The colour number (0..15) nearest to a colour. Both the standard palette
// and the adapter's own colours count as exact, so either gives its number
// back unchanged.
uint8_t nearest_standard_colour(uint8_t red, uint8_t green, uint8_t blue);

} // namespace quill
