// Data built into quillex: the viewer image, the 16x16 glyph table and the
// block of picture 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quill {

inline constexpr size_t glyph_table_size = 261696;
inline constexpr int font_rows = 87;    // first bytes 0xA1..0xF7
inline constexpr int font_columns = 94; // second bytes 0xA1..0xFE
inline constexpr size_t glyph_bytes = 32;

const uint8_t* viewer_image_template();
const uint8_t* glyph_table();
const uint8_t* builtin_picture();

} // namespace quill
