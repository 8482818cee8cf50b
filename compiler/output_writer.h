// Appending to the generated program behind what was written before, at once
// or, while the compile pass runs, on a second thread.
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

// Starts writing on a second thread; `spin_steps` (may be null) turns the
// indicator. On one processor, or without a thread, every write is made at
// once.
void start_output_behind(RunState& s, void (*spin_steps)(void* context, size_t count),
                         void* spin_context);
// As append_output, but the bytes are written on the second thread and must
// stay untouched until the next call or wait_for_output returns. The write
// before is waited for first: its write error ends the run then.
void hand_over_output(RunState& s, const uint8_t* bytes, size_t size);
// Turns the indicator for `count` line ends, or, while a block is being
// written, once it is written: as if each block were written at once.
void output_spin_steps(RunState& s, size_t count);
// Waits until every block handed over is written, then turns the indicator
// for the line ends held back. Ends the run with " write error." when a
// write failed.
void wait_for_output(RunState& s);
// Waits as wait_for_output and ends the thread; false when a write failed
// (the run is not ended).
bool stop_output_behind(RunState& s);

} // namespace quill
