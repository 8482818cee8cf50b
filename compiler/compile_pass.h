// The compile pass: one forward pass from a source text to the compiled document,
// its document status line and the viewer settings that the text chooses.
#pragma once

#include "compiler/glyph_list.h"
#include "compiler/picture_names.h"

#include <cstddef>
#include <cstdint>

namespace quill {

// How the pass reaches the outside: the driver supplies these.
struct CompileIo {
    void* context = nullptr;
    // Reads up to `size` bytes of source; returns 0 at the end. Ends the run
    // itself (text_file " read error.") when the read fails.
    size_t (*read_source)(void* context, uint8_t* buffer, size_t size) = nullptr;
    // Appends bytes to the generated program behind what was written before
    // (flush_output). Ends the run itself on a write error.
    void (*write_output)(void* context, const uint8_t* bytes, size_t size) = nullptr;
    // Turning indicator, one step per line end (also one that closes the
    // status line). The steps come in batches, given before every read and
    // write and before a failure, so the console shows the same bytes in the
    // same order as one call per line end.
    void (*spin_steps)(void* context, size_t count) = nullptr;
    // Ends the run with text_file followed by `message` (the generated program
    // is deleted). Does not return. The pass calls it only when the document
    // has more different Chinese characters than the glyph list holds.
    void (*fail_on_source)(void* context, const char* message) = nullptr;
};

// Compiles the whole source. The document starts at position 0x1840 (just
// behind the viewer image); the pass sets far pointers 0, 5 and 7 and the
// document settings in `viewer_image` (0x1840 bytes) and returns the number of
// bytes it wrote (document plus document status line). Far pointer 7 is
// changed only when the text defines its own status line. Memory stays the
// same whatever the length of the text: the source is read in chunks and the
// document written in chunks that end with a line end (all but the last).
uint32_t compile_source(const CompileIo& io, GlyphList& glyphs, PictureNames& pictures,
                        uint8_t* viewer_image);

} // namespace quill
