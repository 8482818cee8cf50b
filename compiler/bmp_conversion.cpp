#include "compiler/bmp_conversion.h"

#include "common/little_endian.h"
#include "common/standard_colours.h"

namespace quill {

namespace {

constexpr size_t field_pixel_offset = 0x0A;
constexpr size_t field_width = 0x12;
constexpr size_t field_height = 0x16;
constexpr size_t field_bits = 0x1C;
constexpr size_t field_compression = 0x1E;
constexpr size_t header_end = 0x22;
constexpr size_t field_header_size = 0x0E;
constexpr size_t field_colours_used = 0x2E;
constexpr size_t file_header_size = 14;

int32_t long_at(const uint8_t* at) {
    return static_cast<int32_t>(read_le32(at));
}

} // namespace

uint8_t ega_colour_of(uint8_t index) {
    return adapter_colour_of_index[index & 0x0F];
}

void colours_of_palette(const uint8_t* file, size_t size, uint8_t colours[16]) {
    for (uint8_t i = 0; i < 16; ++i)
        colours[i] = ega_colour_of(i);
    if (size < field_colours_used + 4) return;
    uint32_t header = read_le32(file + field_header_size);
    uint32_t used = read_le32(file + field_colours_used);
    if (used == 0 || used > 16) used = 16;
    // A palette that was not read, or a header of another form, keeps the standard order.
    if (header < 40 || header > 0xFFFF || file_header_size + header + 4 * used > size) return;
    const uint8_t* entry = file + file_header_size + header;
    // A palette of zeros is one that its writer left out: all black would
    // hide the picture.
    bool all_zero = true;
    for (uint32_t i = 0; i < 4 * used; ++i)
        all_zero = all_zero && entry[i] == 0;
    if (all_zero) return;
    for (uint32_t i = 0; i < used; ++i, entry += 4)
        colours[i] = nearest_standard_colour(entry[2], entry[1], entry[0]);
}

BmpResult convert_bmp(const uint8_t* file, size_t size, uint8_t* block, size_t& block_size) {
    block_size = 0;
    if (size < 2 || file[0] != 'B' || file[1] != 'M') return BmpResult::invalid;
    if (size < header_end) return BmpResult::invalid;
    if (file[field_compression] != 0) return BmpResult::compressed;
    if (file[field_bits] != 4) return BmpResult::not_16_colours;
    // The conversion needs bottom-up rows and sizes that fit the block's words.
    int32_t width = long_at(file + field_width);
    int32_t height = long_at(file + field_height);
    if (width <= 0 || width > 0xFFFF || height <= 0 || height > 0xFFFF) return BmpResult::invalid;

    uint8_t colours[16];
    colours_of_palette(file, size, colours);
    uint8_t table[256];
    for (int b = 0; b < 256; ++b)
        table[b] = static_cast<uint8_t>(colours[b >> 4] << 4 | colours[b & 0x0F]);

    size_t row_bytes = (static_cast<size_t>(width) + 1) / 2;
    size_t source_row = (row_bytes + 3) / 4 * 4;
    size_t source = read_le16(file + field_pixel_offset);
    size_t used = 4;
    uint32_t rows = 0;
    for (uint32_t row = 0; row < static_cast<uint32_t>(height); ++row) {
        if (used > picture_block_limit - row_bytes) break;
        if (source > size || size - source < row_bytes) break;
        for (size_t i = 0; i < row_bytes; ++i)
            block[used + i] = table[file[source + i]];
        used += row_bytes;
        source += source_row;
        ++rows;
    }
    write_le16(block, width);
    write_le16(block + 2, rows);
    block_size = used;
    return BmpResult::ok;
}

} // namespace quill
