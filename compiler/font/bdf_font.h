// Reads a BDF bitmap font with GB2312 encodings into the glyph table.
#pragma once

#include <string>

#include "compiler/font/glyph_table.h"

namespace quill {

// Places every glyph whose ENCODING (the GB code minus 0x8080) has a table cell outside our own
// rows, using its bounding box and offsets against the font's ascent; the other glyphs are
// skipped. Ends the tool on a malformed or incomplete file or a glyph that leaves its cell.
void read_bdf_font(const std::string& path, GlyphTable& table);

} // namespace quill
