/*
 * Builds 16-colour BMP bytes in memory, header first and pixel rows after it. Both bmp_rows
 * overloads size their result from picture_geometry, as bmp_file does its header, so the two parts
 * fit only when given the same width and height.
 */
#include "tests/support/bmp_file.h"

#include "common/bmp_format.h"

namespace quill::test_support {

std::string bmp_file(uint32_t width, uint32_t height, std::string_view rows) {
    uint8_t header[bmp_header_size];
    fill_bmp_header(header, picture_geometry(width, height));
    std::string file(reinterpret_cast<const char*>(header), sizeof header);
    return file.append(rows);
}

std::string bmp_rows(uint32_t width, uint32_t height, uint8_t byte) {
    return std::string(static_cast<size_t>(picture_geometry(width, height).image_size()),
                       static_cast<char>(byte));
}

std::string bmp_rows(uint32_t width, uint32_t height,
                     const std::function<uint8_t(uint32_t x, uint32_t row)>& index) {
    const PictureGeometry g = picture_geometry(width, height);
    std::string rows(static_cast<size_t>(g.image_size()), '\0');
    for (uint32_t row = 0; row < height; ++row)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t nibble = index(x, row) & 0x0F;
            // Two pixels share a byte, the left one in the high nibble. At width 10 a row's 5
            // bytes are filled to 8, so x = 5 of row 1 is the low nibble of byte 8 + 2 = 10.
            char& byte = rows[static_cast<size_t>(row) * (g.row_bytes + g.fill) + x / 2];
            byte = static_cast<char>(byte | (x % 2 == 0 ? nibble << 4 : nibble));
        }
    return rows;
}

std::string bmp_picture(uint32_t width, uint32_t height,
                        const std::function<uint8_t(uint32_t x, uint32_t y)>& index) {
    return bmp_file(width, height, bmp_rows(width, height, [&](uint32_t x, uint32_t row) {
                        // At height 3, file row 0 asks for y = 2.
                        return index(x, height - 1 - row);
                    }));
}

} // namespace quill::test_support
