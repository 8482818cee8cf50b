// The compile pass: one forward pass from a source text to the compiled document,
// its document status line and the viewer settings that the text chooses.
#pragma once

#include "compiler/compile_io.h"
#include "compiler/glyph_list.h"
#include "compiler/picture_names.h"

#include <cstdint>

namespace quill {

// Compiles the whole source. The document starts at position 0x1840 (just
// behind the viewer image); the pass sets far pointers 0, 5 and 7 and the
// document settings in `viewer_image` (0x1840 bytes). Far pointer 7 is changed
// only when the text defines its own status line. Memory stays the same
// whatever the length of the text: the source is read in chunks and the
// document written in chunks that end with a line end (all but the last).
// Returns done with the bytes written, or the failure that stopped the pass;
// the caller turns a failure into its message.
CompileResult compile_source(const CompileIo& io, GlyphList& glyphs, PictureNames& pictures,
                             uint8_t* viewer_image);

} // namespace quill
