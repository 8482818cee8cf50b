// The glyph code list at the end of every generated program, and the header's
// information flag that lets the extractor use it.
#pragma once

#include "compiler/run_state.h"

namespace quill {

// Sets far pointer 4, with /e the information flag, and appends the list.
void save_extractor_information(RunState& s);

} // namespace quill
