// Drawings kept as text art. A file holds blocks: a header line that begins with the drawing's
// code in hexadecimal digits (the rest of the line describes the drawing), then its rows of '#'
// for a set pixel and '.' for a clear one. Lines that begin with ';' and blank lines between
// blocks are comments.
#pragma once

#include <cstdint>

#include "font_tools/line_reader.h"

namespace quill {

struct ArtShape {
    const char* noun; // what a block draws, for the messages: "glyph", "cell"
    int code_digits;  // hexadecimal digits of the code, 1 to 4
    int width;        // characters a row, 1 to 16
    int height;       // rows a block
};

// Reads up to the next header line and gives its code; false at the end of the file. Ends the
// tool on a header that does not begin with the code.
bool read_art_header(LineReader& reader, const ArtShape& shape, int& code);

// Reads the rows of the block whose header was read. Row r goes to rows[r], the leftmost pixel
// at bit 15. Ends the tool on a missing row, a row of another length or another character.
void read_art_rows(LineReader& reader, const ArtShape& shape, uint16_t* rows);

} // namespace quill
