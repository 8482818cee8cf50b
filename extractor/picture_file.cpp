#include "extractor/picture_file.h"

#include "common/dos_name.h"
#include "common/little_endian.h"
#include "common/standard_colours.h"
#include "extractor/number_forms.h"
#include "extractor/output_block.h"

#include <cstring>

namespace quill {

namespace {

constexpr size_t picture_head_size = 4;

uint8_t map_byte(uint8_t b) {
    return static_cast<uint8_t>(adapter_colour_of_index[b >> 4] << 4 |
                                adapter_colour_of_index[b & 0x0F]);
}

} // namespace

std::string picture_file_name(const std::string& text_file, unsigned k) {
    char digits[2];
    put_picture_number(digits, k);
    return directory_of(text_file) + "qz" + digits[0] + digits[1] + ".bmp";
}

PictureGeometry picture_geometry(uint32_t width, uint32_t height) {
    PictureGeometry g;
    g.width = width;
    g.height = height;
    g.row_bytes = (width + 1) / 2;
    g.fill = g.row_bytes % 4 == 0 ? 0 : 4 - g.row_bytes % 4;
    return g;
}

void fill_bmp_header(uint8_t* header, const PictureGeometry& g) {
    std::memset(header, 0, bmp_header_size);
    uint32_t image = static_cast<uint32_t>(g.image_size());
    header[0] = 'B';
    header[1] = 'M';
    write_le32(header + 2, static_cast<uint32_t>(bmp_header_size) + image);
    write_le32(header + 10, static_cast<uint32_t>(bmp_header_size));
    write_le32(header + 14, 40);
    write_le32(header + 18, g.width);
    write_le32(header + 22, g.height);
    write_le16(header + 26, 1);
    write_le16(header + 28, 4);
    write_le32(header + 34, image);
    for (int i = 0; i < 16; ++i)
        std::memcpy(header + 54 + 4 * i, standard_palette[i], 3);
}

void convert_rows(const uint8_t* rows, const PictureGeometry& g, uint8_t* out) {
    for (uint32_t row = 0; row < g.height; ++row) {
        uint8_t last = 0;
        for (uint32_t i = 0; i < g.row_bytes; ++i) {
            last = map_byte(*rows++);
            *out++ = last;
        }
        for (uint32_t i = 0; i < g.fill; ++i)
            *out++ = last;
    }
}

PictureRead read_picture_block(ProgramInput& input, const ProgramInformation& info, unsigned k,
                               uint8_t* area, PictureGeometry& g) {
    uint64_t position = 0;
    if (!picture_position(info, k, position)) return PictureRead::pointer_error;
    uint64_t file_size = static_cast<uint64_t>(info.file_size);
    if (position + picture_head_size > file_size || !seek_program(input, position) ||
        read_program(input, area, picture_head_size) != static_cast<int64_t>(picture_head_size))
        return PictureRead::pointer_error;

    g = picture_geometry(read_le16(area), read_le16(area + 2));
    uint64_t row_data = static_cast<uint64_t>(g.row_bytes) * g.height;
    if (g.width == 0 || g.height == 0 || picture_head_size + row_data > picture_area_size ||
        g.image_size() > work_block_size)
        return PictureRead::invalid;
    if (position + picture_head_size + row_data > file_size ||
        read_program(input, area + picture_head_size, row_data) != static_cast<int64_t>(row_data))
        return PictureRead::pointer_error;
    return PictureRead::ok;
}

} // namespace quill
