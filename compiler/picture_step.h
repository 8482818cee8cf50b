// The picture step: each named BMP converted and appended, then picture 0 and
// the picture table.
#pragma once

#include "compiler/run_state.h"

namespace quill {

void write_pictures(RunState& s);

} // namespace quill
