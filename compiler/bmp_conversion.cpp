/*
 * Turns a 16-colour BMP held in memory into a picture block: it checks the header, translates the
 * pixel rows through a table and writes the size fields last, when the number of rows stored is
 * known.
 */
#include "compiler/bmp_conversion.h"

#include "common/bmp_format.h"
#include "common/little_endian.h"

#include <cstring>

namespace quill {

namespace {

// The fields tested and used lie in front of this offset.
constexpr size_t fields_end = bmp_compression_field + 4;

int32_t long_at(const uint8_t* at) {
    return static_cast<int32_t>(read_le32(at));
}

} // namespace

BmpResult convert_bmp(const uint8_t* file, size_t size, uint8_t* block, size_t& block_size) {
    block_size = 0;
    if (size < sizeof bmp_signature ||
        std::memcmp(file + bmp_signature_field, bmp_signature, sizeof bmp_signature) != 0)
        return BmpResult::invalid;
    if (size < fields_end) return BmpResult::invalid;
    if (file[bmp_compression_field] != bmp_no_compression) return BmpResult::compressed;
    if (file[bmp_bits_field] != bmp_bits_per_pixel) return BmpResult::not_16_colours;
    // The conversion needs bottom-up rows and sizes that fit the block's words.
    int32_t width = long_at(file + bmp_width_field);
    int32_t height = long_at(file + bmp_height_field);
    // A negative height marks top-down rows in a BMP; reading the field as signed lets this test
    // reject it.
    if (width <= 0 || width > 0xFFFF || height <= 0 || height > 0xFFFF) return BmpResult::invalid;

    // One table entry translates a whole byte, two pixels of four bits, at once.
    uint8_t table[256];
    for (int b = 0; b < 256; ++b)
        table[b] = adapter_colours_of(static_cast<uint8_t>(b));

    PictureGeometry g =
        picture_geometry(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    size_t row_bytes = g.row_bytes;
    size_t source_row = g.row_bytes + g.fill;
    size_t source = read_le16(file + bmp_pixel_offset_field);
    size_t used = picture_head_size;
    uint32_t rows = 0;
    for (uint32_t row = 0; row < g.height; ++row) {
        if (used > picture_block_limit - row_bytes) break;
        // source is compared with size first because size - source would otherwise wrap around. A
        // file that ends early keeps its whole rows: 5 present of 10 gives a height of 5 and still
        // ok.
        if (source > size || size - source < row_bytes) break;
        for (size_t i = 0; i < row_bytes; ++i)
            block[used + i] = table[file[source + i]];
        used += row_bytes;
        source += source_row;
        ++rows;
    }
    write_le16(block + picture_width_field, g.width);
    write_le16(block + picture_height_field, rows);
    block_size = used;
    return BmpResult::ok;
}

} // namespace quill
