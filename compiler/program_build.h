// The build sequence of a generated program: every step from the options and
// the source text to the finished file, in the order they run.
#pragma once

#include "compiler/compile_io.h"
#include "compiler/run_state.h"

#include <cstddef>
#include <cstdint>

namespace quill {

// Where the document's source text comes from.
struct SourceText {
    void* context = nullptr;
    // As CompileIo::read_source.
    size_t (*read)(void* context, uint8_t* buffer, size_t size) = nullptr;
    // As CompileIo::spin_steps; may be null.
    void (*spin_steps)(void* context, size_t count) = nullptr;
};

// Makes the program in s.output, a file just created: the viewer image and the
// header as s.options choose, written first; the interface glyphs; the
// document compiled from `text`; the glyph block; then, with s.source (the
// text's file, when it has one) closed, the pictures, the extractor
// information and the finished header. s.output stays open. Returns the
// compile pass's status; on too_many_glyphs the steps behind the pass have not
// run. Other failures end the run through the exit routine.
CompileStatus build_program(RunState& s, const SourceText& text);

} // namespace quill
