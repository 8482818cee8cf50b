// Turns a 16-colour BMP file into a picture block: width, height, then rows of
// two pixels a byte in the EGA/VGA colour numbering.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quill {

enum class BmpResult { ok, invalid, compressed, not_16_colours };

// Converts the file's bytes (as far as they were read) into `block`, which must
// hold picture_block_limit bytes; sets `block_size`. Rows that would pass the
// block limit or lie beyond the bytes read are dropped from the top.
BmpResult convert_bmp(const uint8_t* file, size_t size, uint8_t* block, size_t& block_size);

} // namespace quill
