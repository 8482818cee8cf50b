/*
 * Returns pointers to three constant byte arrays; they are declared with C linkage, so their
 * definitions must carry exactly these unmangled names.
 */
#include "compiler/embedded_data.h"

#include "common/program_layout.h"

extern "C" {
extern const uint8_t embedded_viewer_image[];
extern const uint8_t embedded_glyph_table[];
extern const uint8_t embedded_builtin_picture[];
}

namespace quill {

const uint8_t* viewer_image_template() {
    return embedded_viewer_image;
}
const uint8_t* glyph_table() {
    return embedded_glyph_table;
}
const uint8_t* builtin_picture() {
    return embedded_builtin_picture;
}

} // namespace quill
