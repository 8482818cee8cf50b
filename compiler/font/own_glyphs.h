// Our own glyphs for the rows 0xAA..0xAF that GB2312 leaves empty, drawn as text art.
#pragma once

#include <string>

#include "compiler/font/glyph_table.h"

namespace quill {

// Reads the art file and puts each glyph into its cell. The file is text art
// (font_tools/text_art.h): blocks of a four-digit code and 16 rows of 16 characters. Ends the
// tool on a malformed block, a code outside rows 0xAA..0xAF or a code drawn twice.
void read_own_glyphs(const std::string& path, GlyphTable& table);

} // namespace quill
