// 16-colour BMP files for tests, of the form the extractor writes: the
// 118-byte header with the standard palette, then the pixel rows in file order
// (the bottom row first), each filled to a multiple of 4 bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quill::test_support {

// The header of a picture of the size, then `rows` as they are: all
// picture_geometry(width, height).image_size() bytes of them, fill included.
std::string bmp_file(uint32_t width, uint32_t height, std::string_view rows);

// Pixel rows for bmp_file whose every byte, fill included, is `byte`.
std::string bmp_rows(uint32_t width, uint32_t height, uint8_t byte);

// Pixel rows for bmp_file: `index(x, row)` is the palette index of the pixel at
// column x of the row'th row in the file; the fill bytes are 0.
std::string bmp_rows(uint32_t width, uint32_t height,
                     const std::function<uint8_t(uint32_t x, uint32_t row)>& index);

// A whole BMP file: `index(x, y)` is the palette index of the pixel at column
// x and row y, row 0 being the top row of the picture.
std::string bmp_picture(uint32_t width, uint32_t height,
                        const std::function<uint8_t(uint32_t x, uint32_t y)>& index);

} // namespace quill::test_support
