// PNG pictures of every colour type, and BMP palettes in any order, become
// the nearest standard colours.
#include "common/bmp_format.h"
#include "compiler/bmp_conversion.h"
#include "compiler/png_picture.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Rgb {
    uint8_t r, g, b;
};

// Four pixels in one row: white, pure red, the adapter's brown, a dark blue.
const Rgb row_colours[4] = {{255, 255, 255}, {255, 0, 0}, {0xAA, 0x55, 0x00}, {0, 0, 0x70}};
// Their colour numbers: 15, light red 12, brown 6, blue 1.
const Bytes row_block = {4, 0, 1, 0, 0xFC, 0x61};

Bytes write_png(png_uint_32 format, const Bytes& pixels, uint32_t width, uint32_t height,
                const Bytes& colour_map = {}) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colour_map.size() / 3);
    png_alloc_size_t size = 0;
    const void* map = colour_map.empty() ? nullptr : colour_map.data();
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, map));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, map));
    out.resize(size);
    return out;
}

Bytes convert(const Bytes& file, quill::BmpResult expected = quill::BmpResult::ok) {
    Bytes block(quill::picture_block_limit, 0xEE);
    size_t size = 0;
    EXPECT_EQ(quill::convert_png(file.data(), file.size(), block.data(), size), expected);
    block.resize(size);
    return block;
}

TEST(PngPicture, EveryColourTypeGivesTheNearestStandardColours) {
    Bytes rgb, rgba, indexes, colour_map;
    for (uint8_t i = 0; i < 4; ++i) {
        const Rgb& c = row_colours[i];
        rgb.insert(rgb.end(), {c.r, c.g, c.b});
        rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
        colour_map.insert(colour_map.end(), {c.r, c.g, c.b});
        indexes.push_back(static_cast<uint8_t>(3 - i));
    }
    // The map in reverse, so that the indexes must go through it.
    Bytes reversed_map;
    for (int i = 3; i >= 0; --i)
        reversed_map.insert(reversed_map.end(), colour_map.begin() + 3 * i,
                            colour_map.begin() + 3 * i + 3);

    EXPECT_EQ(convert(write_png(PNG_FORMAT_RGB, rgb, 4, 1)), row_block);
    EXPECT_EQ(convert(write_png(PNG_FORMAT_RGBA, rgba, 4, 1)), row_block);
    EXPECT_EQ(convert(write_png(PNG_FORMAT_RGB_COLORMAP, indexes, 4, 1, reversed_map)), row_block);

    // Grey levels: black, the adapter's dark grey, light grey, white.
    Bytes grey = {0, 0x55, 0xC0, 0xFF};
    EXPECT_EQ(convert(write_png(PNG_FORMAT_GRAY, grey, 4, 1)), (Bytes{4, 0, 1, 0, 0x08, 0x7F}));
    // Grey with alpha: transparent white counts as black; half-transparent
    // white as the grey between.
    Bytes grey_alpha = {0xFF, 0, 0xFF, 0x80, 0xFF, 0xFF, 0, 0xFF};
    EXPECT_EQ(convert(write_png(PNG_FORMAT_GA, grey_alpha, 4, 1)), (Bytes{4, 0, 1, 0, 0x08, 0xF0}));
}

TEST(PngPicture, RowsGoBottomFirstAndOddWidthsHalfUseTheirLastByte) {
    // Three pixels wide, two rows: the top row white, the bottom row red.
    Bytes rgb = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 0, 255, 0, 0};
    EXPECT_EQ(convert(write_png(PNG_FORMAT_RGB, rgb, 3, 2)),
              (Bytes{3, 0, 2, 0, 0xCC, 0xC0, 0xFF, 0xF0}));
}

TEST(PngPicture, TheTopRowsThatDoNotFitAreDropped) {
    Bytes grey(640 * 205, 0xFF);
    Bytes block = convert(write_png(PNG_FORMAT_GRAY, grey, 640, 205));
    EXPECT_EQ(block[2] | block[3] << 8, 204);
    EXPECT_EQ(block.size(), 4u + 204 * 320);
}

TEST(PngPicture, BytesThatDoNotDecodeAreRefused) {
    Bytes good = write_png(PNG_FORMAT_GRAY, Bytes(16, 0), 4, 4);
    Bytes cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    Bytes not_png = {'B', 'M', 0, 0, 0, 0, 0, 0};
    for (const Bytes& file : {cut, not_png, Bytes{}})
        EXPECT_EQ(convert(file, quill::BmpResult::invalid_png), Bytes{});
}

TEST(PngPicture, PngNamesComeFromTheStoredName) {
    EXPECT_EQ(quill::png_name_of("logo.bmp"), "logo.png");
    EXPECT_EQ(quill::png_name_of("..\\pics\\map.bmp"), "..\\pics\\map.png");
}

// A 2x1 BMP whose palette is the standard one shuffled: index i holds the
// standard colour 15 - i.
TEST(BmpPalette, ColoursGoThroughTheFilesPalette) {
    Bytes file(14 + 40 + 64 + 4, 0);
    file[0] = 'B';
    file[1] = 'M';
    file[10] = 14 + 40 + 64;
    file[14] = 40;
    file[18] = 16; // width 16: every index once
    file.resize(14 + 40 + 64 + 8);
    file[22] = 1;
    file[26] = 1;
    file[28] = 4;
    for (size_t i = 0; i < 16; ++i)
        std::memcpy(&file[54 + 4 * i], quill::bmp_palette[15 - i], 3);
    for (size_t x = 0; x < 8; ++x)
        file[118 + x] = static_cast<uint8_t>((2 * x) << 4 | (2 * x + 1));
    Bytes block(quill::picture_block_limit, 0xEE);
    size_t size = 0;
    ASSERT_EQ(quill::convert_bmp(file.data(), file.size(), block.data(), size),
              quill::BmpResult::ok);
    block.resize(size);
    Bytes expected = {16, 0, 1, 0};
    for (size_t x = 0; x < 8; ++x)
        expected.push_back(
            static_cast<uint8_t>(quill::adapter_colour_of(static_cast<uint8_t>(15 - 2 * x)) << 4 |
                                 quill::adapter_colour_of(static_cast<uint8_t>(14 - 2 * x))));
    EXPECT_EQ(block, expected);

    // Colours that are no standard colour go to the nearest one.
    const uint8_t near_red[3] = {0x10, 0x10, 0xE0}; // blue, green, red
    std::memcpy(&file[54], near_red, 3);
    ASSERT_EQ(quill::convert_bmp(file.data(), file.size(), block.data(), size),
              quill::BmpResult::ok);
    EXPECT_EQ(block[4] >> 4, 0x0C);

    // A palette of zeros was left out by its writer: the standard order holds.
    std::memset(&file[54], 0, 64);
    ASSERT_EQ(quill::convert_bmp(file.data(), file.size(), block.data(), size),
              quill::BmpResult::ok);
    EXPECT_EQ(block[4], 0x04);
    EXPECT_EQ(block[5], 0x26);
}

} // namespace
