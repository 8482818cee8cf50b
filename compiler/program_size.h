// How large a generated program may be: its far pointers reach 1 MB of load
// module, and a DOS with 640 KB loads less than that.
#pragma once

#include "compiler/run_state.h"

#include <cstdint>

namespace quill {

// Positions from 0 up to this are what a normalised far pointer can name.
inline constexpr uint32_t far_pointer_reach = 0x100000;

// Whether `size` more bytes behind the written ones still lie within reach.
inline bool within_reach(const RunState& s, size_t size) {
    return !s.keep_within_reach || s.output_position + size <= far_pointer_reach;
}

// The largest program file (header included) that a 640 KB DOS loads, with
// the extra memory that the header asks for.
uint32_t largest_loadable_program(const uint8_t* header);

// Before the header is finished: ends the run (the program is deleted) when
// the program reaches past its far pointers; prints a warning when it is
// larger than a 640 KB DOS loads.
void check_program_size(RunState& s);

} // namespace quill
