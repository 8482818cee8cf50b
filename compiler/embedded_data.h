// Data built into quillex: the viewer image, the 16x16 glyph table and the
// block of picture 0.
#pragma once

#include "common/glyph_table_layout.h"

#include <cstdint>

namespace quill {

const uint8_t* viewer_image_template();
const uint8_t* glyph_table();
const uint8_t* builtin_picture();

} // namespace quill
