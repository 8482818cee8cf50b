// Appending to the generated program behind what was written before.
#pragma once

#include "compiler/run_state.h"

#include <cstddef>
#include <cstdint>

namespace quill {

// Writes bytes at the end of the generated program and advances
// output_position. Ends the run with " write error." when the write fails.
void append_output(RunState& s, const uint8_t* bytes, size_t size);

// Writes the first `size` bytes of output_block (callers fill it from its start).
inline void flush_output(RunState& s, size_t size) {
    append_output(s, s.output_block, size);
}

} // namespace quill
