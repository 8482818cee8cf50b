// The picture format: the picture block that a generated program holds for each
// picture, the 16-colour BMP files that the compiler reads and the extractor
// writes, and the colour map between the two. This header is the one place
// where the block's layout, the BMP header fields and the palettes are defined.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quill {

// Picture block: the width word, the height word, then the rows, the bottom row
// first, (width + 1) / 2 bytes each, two pixels a byte with the high nibble on
// the left; each nibble is a colour number of the adapter's default palette.
// Rows carry no fill bytes.
inline constexpr size_t picture_width_field = 0;
inline constexpr size_t picture_height_field = 2;
inline constexpr size_t picture_head_size = 4;
// A block is handled in one work block and never exceeds this size.
inline constexpr size_t picture_block_limit = 0xFFF0;

constexpr uint32_t picture_row_bytes(uint32_t width) {
    return (width + 1) / 2;
}

constexpr uint64_t picture_block_size(uint32_t width, uint32_t height) {
    return picture_head_size + static_cast<uint64_t>(picture_row_bytes(width)) * height;
}

// BMP file of the Windows 40-byte form, 4 bits a pixel; offsets of its
// little-endian fields from the start of the file.
inline constexpr size_t bmp_signature_field = 0x00;    // 2 bytes: "BM"
inline constexpr size_t bmp_file_size_field = 0x02;    // 4
inline constexpr size_t bmp_pixel_offset_field = 0x0A; // 4: where the pixel rows start
inline constexpr size_t bmp_info_size_field = 0x0E;    // 4: the info header's size
inline constexpr size_t bmp_width_field = 0x12;        // 4
inline constexpr size_t bmp_height_field = 0x16;       // 4: positive, the bottom row first
inline constexpr size_t bmp_planes_field = 0x1A;       // 2
inline constexpr size_t bmp_bits_field = 0x1C;         // 2: bits per pixel
inline constexpr size_t bmp_compression_field = 0x1E;  // 4
inline constexpr size_t bmp_image_size_field = 0x22;   // 4: bytes of the pixel rows
inline constexpr size_t bmp_colour_table_field = 0x36; // 16 entries of blue, green, red, 0

inline constexpr char bmp_signature[2] = {'B', 'M'};
inline constexpr uint32_t bmp_info_size = 40;
inline constexpr uint16_t bmp_planes = 1;
inline constexpr uint16_t bmp_bits_per_pixel = 4;
inline constexpr uint32_t bmp_no_compression = 0;
inline constexpr size_t bmp_colour_count = 16;
// The headers and the colour table: the pixel rows follow.
inline constexpr size_t bmp_header_size = bmp_colour_table_field + 4 * bmp_colour_count;
static_assert(bmp_header_size == 118);

// Blue, green, red of the standard 16-colour palette of Windows bitmaps.
inline constexpr uint8_t bmp_palette[bmp_colour_count][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x80}, {0x00, 0x80, 0x00}, {0x00, 0x80, 0x80},
    {0x80, 0x00, 0x00}, {0x80, 0x00, 0x80}, {0x80, 0x80, 0x00}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0x00}, {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF},
};

// BMP rows are stored in multiples of 4 bytes: the fill behind a row of
// `row_bytes` bytes.
constexpr uint32_t bmp_row_fill(uint32_t row_bytes) {
    return row_bytes % 4 == 0 ? 0 : 4 - row_bytes % 4;
}

// The sizes of one picture, in its block and in its BMP file.
struct PictureGeometry {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t row_bytes = 0; // R: bytes of one row in the block
    uint32_t fill = 0;      // F: bytes that pad a BMP row to a multiple of 4
    uint64_t image_size() const { return static_cast<uint64_t>(row_bytes + fill) * height; }
};

constexpr PictureGeometry picture_geometry(uint32_t width, uint32_t height) {
    uint32_t row_bytes = picture_row_bytes(width);
    return PictureGeometry{width, height, row_bytes, bmp_row_fill(row_bytes)};
}

// Writes the bmp_header_size bytes in front of the pixel rows of a picture of
// the geometry's size, with the standard palette.
void fill_bmp_header(uint8_t* header, const PictureGeometry& g);

// Colour map: the adapter's colour number of each BMP palette index. Bits 0
// and 2 change places (red and blue of the Windows order become the EGA
// order), so the map is its own inverse and serves both directions.
inline constexpr uint8_t colour_map[bmp_colour_count] = {
    0x00, 0x04, 0x02, 0x06, 0x01, 0x05, 0x03, 0x07, 0x08, 0x0C, 0x0A, 0x0E, 0x09, 0x0D, 0x0B, 0x0F};

constexpr uint8_t adapter_colour_of(uint8_t palette_index) {
    return colour_map[palette_index & 0x0F];
}

constexpr uint8_t palette_index_of(uint8_t adapter_colour) {
    return colour_map[adapter_colour & 0x0F];
}

// Two pixels of a byte, each nibble mapped in its place.
constexpr uint8_t adapter_colours_of(uint8_t palette_pair) {
    return static_cast<uint8_t>(adapter_colour_of(static_cast<uint8_t>(palette_pair >> 4)) << 4 |
                                adapter_colour_of(palette_pair));
}

constexpr uint8_t palette_indexes_of(uint8_t colour_pair) {
    return static_cast<uint8_t>(palette_index_of(static_cast<uint8_t>(colour_pair >> 4)) << 4 |
                                palette_index_of(colour_pair));
}

static_assert([] {
    for (uint8_t i = 0; i < bmp_colour_count; ++i)
        if (palette_index_of(adapter_colour_of(i)) != i) return false;
    return true;
}());

} // namespace quill
