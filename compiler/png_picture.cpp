/*
 * Decodes a PNG to RGBA pixels with libpng's simplified API, maps them to standard colours and
 * packs two pixels to a byte behind a four-byte header of width and row count. The image size is
 * checked between the two libpng read calls, before memory for the pixels is taken.
 */
#include "compiler/png_picture.h"

#include "common/bmp_format.h"
#include "common/little_endian.h"
#include "common/standard_colours.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace quill {

namespace {

constexpr size_t rgba = 4;

uint8_t colour_of_pixel(const uint8_t* p) {
    // Transparent parts count as black: the colour is blended with black.
    unsigned alpha = p[3];
    // Adding 127 rounds to the nearest: 200 at alpha 130 gives 26,127 / 255 = 102, where plain
    // division gives 101. Alpha 255 leaves the value as it is.
    auto blend = [alpha](uint8_t c) { return static_cast<uint8_t>((c * alpha + 127) / 255); };
    return nearest_standard_colour(blend(p[0]), blend(p[1]), blend(p[2]));
}

} // namespace

std::string png_name_of(const std::string& bmp_name) {
    std::string name = bmp_name;
    if (name.size() >= 4) name.resize(name.size() - 4);
    return name + ".png";
}

BmpResult convert_png(const uint8_t* file, size_t size, uint8_t* block, size_t& block_size) {
    block_size = 0;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file, size)) return BmpResult::invalid_png;
    uint64_t width = image.width;
    uint64_t height = image.height;
    // Each side must also fit a 16-bit field of the block's header.
    if (width == 0 || width > 0xFFFF || height == 0 || height > 0xFFFF ||
        width * height > png_pixel_limit) {
        png_image_free(&image);
        return BmpResult::invalid_png;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height) * rgba);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return BmpResult::invalid_png;
    }

    // A small cache: pictures have few colours, and the search is per colour.
    uint32_t cached_pixel = 0;
    uint8_t cached_colour = 0;
    // Needed because a fully transparent black pixel has key 0, the same as the empty cache.
    bool cached = false;
    auto colour_at = [&](const uint8_t* p) {
        uint32_t key;
        std::memcpy(&key, p, 4);
        if (!cached || key != cached_pixel) {
            cached_pixel = key;
            cached_colour = colour_of_pixel(p);
            cached = true;
        }
        return cached_colour;
    };

    // An odd width ends in a half-used byte: 5 pixels need 3 bytes.
    size_t row_bytes = (static_cast<size_t>(width) + 1) / 2;
    size_t used = 4;
    uint32_t rows = 0;
    // Bottom row first, as a BMP file holds them.
    for (uint64_t row = height; row-- > 0;) {
        if (used > picture_block_limit - row_bytes) break;
        const uint8_t* p = pixels.data() + static_cast<size_t>(row * width) * rgba;
        for (size_t x = 0; x < width; ++x, p += rgba) {
            uint8_t colour = colour_at(p);
            uint8_t& out = block[used + x / 2];
            // The even pixel sets the whole byte, clearing what the block held before; the odd one
            // fills the low half. Colours 4 and 15 give 0x40, then 0x4F.
            out =
                x % 2 == 0 ? static_cast<uint8_t>(colour << 4) : static_cast<uint8_t>(out | colour);
        }
        used += row_bytes;
        ++rows;
    }
    // Written last, as the number of rows that fit is known only now.
    write_le16(block, static_cast<uint16_t>(width));
    write_le16(block + 2, static_cast<uint16_t>(rows));
    block_size = used;
    return BmpResult::ok;
}

} // namespace quill
