/*
 * Builds the front of a 16-colour BMP file in the caller's buffer, which must hold bmp_header_size
 * bytes.
 */
#include "common/bmp_format.h"

#include "common/little_endian.h"

#include <cstring>

namespace quill {

void fill_bmp_header(uint8_t* header, const PictureGeometry& g) {
    // Fields not written below stay zero, as does the fourth byte of each colour entry.
    std::memset(header, 0, bmp_header_size);
    uint32_t image = static_cast<uint32_t>(g.image_size());
    std::memcpy(header + bmp_signature_field, bmp_signature, sizeof bmp_signature);
    // A 5 by 2 picture has 3-byte rows with 1 fill byte: image is 8, the file size 126.
    write_le32(header + bmp_file_size_field, static_cast<uint32_t>(bmp_header_size) + image);
    write_le32(header + bmp_pixel_offset_field, static_cast<uint32_t>(bmp_header_size));
    write_le32(header + bmp_info_size_field, bmp_info_size);
    write_le32(header + bmp_width_field, g.width);
    write_le32(header + bmp_height_field, g.height);
    write_le16(header + bmp_planes_field, bmp_planes);
    write_le16(header + bmp_bits_field, bmp_bits_per_pixel);
    write_le32(header + bmp_compression_field, bmp_no_compression);
    write_le32(header + bmp_image_size_field, image);
    for (size_t i = 0; i < bmp_colour_count; ++i)
        std::memcpy(header + bmp_colour_table_field + 4 * i, bmp_palette[i], 3);
}

} // namespace quill
