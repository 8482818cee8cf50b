/*
 * Finds the colour number by trying the input against two palettes of 16 colours in turn, with one
 * running best distance across both.
 */
#include "common/standard_colours.h"

#include "common/bmp_format.h"

namespace quill {

namespace {

// Red, green, blue of the adapter's default palette, by colour number.
constexpr uint8_t adapter_palette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// Squared distance, which is enough for comparing; it is at most 3 * 255 * 255 = 195075, so an int
// holds it.
int distance(int r1, int g1, int b1, int r2, int g2, int b2) {
    return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

} // namespace

uint8_t nearest_standard_colour(uint8_t red, uint8_t green, uint8_t blue) {
    int best = 0x7FFFFFFF;
    uint8_t colour = 0;
    for (int i = 0; i < 16; ++i) {
        const uint8_t* bgr = bmp_palette[i];
        int d = distance(red, green, blue, bgr[2], bgr[1], bgr[0]);
        if (d < best) {
            best = d;
            colour = adapter_colour_of(static_cast<uint8_t>(i));
        }
    }
    // This palette has to be strictly nearer to win, so a tie keeps the number found above. For AA
    // 55 00 entry 6 lies at distance 0.
    for (uint8_t c = 0; c < 16; ++c) {
        const uint8_t* rgb = adapter_palette[c];
        int d = distance(red, green, blue, rgb[0], rgb[1], rgb[2]);
        if (d < best) {
            best = d;
            colour = c;
        }
    }
    return colour;
}

} // namespace quill
