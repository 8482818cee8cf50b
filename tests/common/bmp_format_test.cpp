/*
 * Checks the header and the colour mapping of 16-colour bitmaps. The expected values are written
 * out by hand, so a change in the layout shows as a differing byte. The geometry comes from
 * picture_geometry and feeds both the direct checks and the header built by bmp_header_of.
 */
#include "common/bmp_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace quill {
namespace {

using Bytes = std::vector<uint8_t>;

// Bits 0 and 2 change places while bits 1 and 3 stay: 1 becomes 4, 3 (binary 0011) becomes 6
// (0110), and 9 becomes 0xC.
TEST(BmpConversion, ColourIndexesSwapRedAndBlue) {
    const uint8_t expected[16] = {0x0, 0x4, 0x2, 0x6, 0x1, 0x5, 0x3, 0x7,
                                  0x8, 0xC, 0xA, 0xE, 0x9, 0xD, 0xB, 0xF};
    for (uint8_t i = 0; i < 16; ++i)
        EXPECT_EQ(adapter_colour_of(i), expected[i]) << int(i);
}

Bytes bmp_header_of(uint32_t width, uint32_t height) {
    Bytes header(bmp_header_size);
    fill_bmp_header(header.data(), picture_geometry(width, height));
    return header;
}

// Nine pixels at four bits need 5 bytes, filled by 3 to a multiple of four. Ten such rows make 80
// bytes of image, and the 118 bytes of header and colour table bring the file to 198.
TEST(BmpHeader, NinePixelsWideAndTenHigh) {
    Bytes expected = {
        'B',
        'M',
        198,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        118,
        0,
        0,
        0,
        40,
        0,
        0,
        0,
        9,
        0,
        0,
        0,
        10,
        0,
        0,
        0,
        1,
        0,
        4,
        0,
        0,
        0,
        0,
        0,
        80,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        // colour table: blue, green, red, 0
        0x00,
        0x00,
        0x00,
        0,
        0x00,
        0x00,
        0x80,
        0,
        0x00,
        0x80,
        0x00,
        0,
        0x00,
        0x80,
        0x80,
        0,
        0x80,
        0x00,
        0x00,
        0,
        0x80,
        0x00,
        0x80,
        0,
        0x80,
        0x80,
        0x00,
        0,
        0xC0,
        0xC0,
        0xC0,
        0,
        0x80,
        0x80,
        0x80,
        0,
        0x00,
        0x00,
        0xFF,
        0,
        0x00,
        0xFF,
        0x00,
        0,
        0x00,
        0xFF,
        0xFF,
        0,
        0xFF,
        0x00,
        0x00,
        0,
        0xFF,
        0x00,
        0xFF,
        0,
        0xFF,
        0xFF,
        0x00,
        0,
        0xFF,
        0xFF,
        0xFF,
        0,
    };
    EXPECT_EQ(bmp_header_of(9, 10), expected);
}

// The widths lie on both sides of a fill: 8 pixels take exactly 4 bytes, 9 take 5 and need 3 more,
// and 15 round up to 8 bytes with no fill.
TEST(BmpHeader, SizesFollowTheRowFill) {
    struct Case {
        uint32_t width, height, row_bytes, fill, image, file;
    } cases[] = {
        {8, 3, 4, 0, 12, 130},  {9, 10, 5, 3, 80, 198}, {1, 1, 1, 3, 4, 122},
        {16, 2, 8, 0, 16, 134}, {15, 1, 8, 0, 8, 126},  {88, 54, 44, 0, 2376, 2494},
    };
    for (const Case& c : cases) {
        PictureGeometry g = picture_geometry(c.width, c.height);
        EXPECT_EQ(g.row_bytes, c.row_bytes);
        EXPECT_EQ(g.fill, c.fill);
        EXPECT_EQ(g.image_size(), c.image);
        Bytes h = bmp_header_of(c.width, c.height);
        // Sizes are stored low byte first. Three bytes are enough for these cases, the largest
        // being 2494. The shifts yield int, hence the cast on the expected side.
        EXPECT_EQ(h[2] | h[3] << 8 | h[4] << 16, static_cast<int>(c.file));
        EXPECT_EQ(h[34] | h[35] << 8 | h[36] << 16, static_cast<int>(c.image));
    }
}

} // namespace
} // namespace quill
