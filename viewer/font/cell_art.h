// Our own cells of the viewer font, drawn as text art.
#pragma once

#include <string>

#include "viewer/font/viewer_font.h"

namespace quill {

// Reads the art file into the font. The file holds blocks of a line that begins with the two
// hexadecimal digits of the code (the rest of the line describes the cell) and 16 rows of 8
// characters, '#' for a set pixel and '.' for a clear one. Lines that begin with ';' and blank
// lines between blocks are comments. Every code of the font outside printable ASCII must be
// drawn exactly once; the tool ends otherwise.
void read_cell_art(const std::string& path, ViewerFont& font);

} // namespace quill
