// Our own cells of the viewer font, drawn as text art.
#pragma once

#include <string>

#include "viewer/font/viewer_font.h"

namespace quill {

// Reads the art file into the font. The file is text art (font_tools/text_art.h): blocks of a
// two-digit code and 16 rows of 8 characters. Every code of the font outside printable ASCII
// must be drawn exactly once; the tool ends otherwise.
void read_cell_art(const std::string& path, ViewerFont& font);

} // namespace quill
