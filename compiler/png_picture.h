// Turns a PNG file into a picture block, each pixel the nearest of the 16
// standard colours; read when a picture's .bmp file does not exist.
#pragma once

#include "compiler/bmp_conversion.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quill {

// Images of more pixels than this are refused (the block holds far fewer).
inline constexpr uint64_t png_pixel_limit = uint64_t{1} << 22;

// The .png file of the same name as a picture's .bmp name.
std::string png_name_of(const std::string& bmp_name);

// Converts the file's bytes like convert_bmp: rows bottom first, the top rows
// dropped where the block is full. Palette, grey and true-colour images alike;
// a pixel's alpha blends it with black. BmpResult::invalid_png when the bytes
// do not decode.
BmpResult convert_png(const uint8_t* file, size_t size, uint8_t* block, size_t& block_size);

} // namespace quill
