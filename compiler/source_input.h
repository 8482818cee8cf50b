// The source text as the driver hands it to the compile pass: read from the
// text file as it is, or converted from UTF-8 with /u; watched on the way for
// the warnings printed after the pass.
#pragma once

#include "compiler/run_state.h"
#include "compiler/source_encoding.h"
#include "compiler/source_watch.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace quill {

struct SourceInput {
    RunState* state = nullptr;
    std::unique_ptr<Utf8Source> utf8; // with /u
    SourceWatch watch;                // without /u
};

void start_source_input(SourceInput& input, RunState& s);

// Up to `size` bytes for the compile pass; 0 at the end. Ends the run on a
// failed read (text_file " read error.") and on a UTF-8 text that GB2312
// cannot hold (the problems, one a line).
size_t read_source_input(SourceInput& input, uint8_t* buffer, size_t size);

// After the pass: prints the warnings about the text read, if any, and
// closes the conversion.
void finish_source_input(SourceInput& input);

} // namespace quill
