// Takes the printable ASCII glyphs out of a PC screen font (PSF1 or PSF2) of 8x16 glyphs.
#pragma once

#include <string>

#include "viewer/font/viewer_font.h"

namespace quill {

// Fills codes 0x20..0x7E of the font. With a unicode table the glyph of each character is the
// first one that the table maps to it; without one it is the glyph with the character's
// number. Ends the tool on a file that is not such a font or lacks one of the characters.
void read_psf_ascii(const std::string& path, ViewerFont& font);

} // namespace quill
