// The last two steps of a run: compression with pklite.exe (/c) and starting
// the generated program (/r). Neither can fail the run.
#pragma once

#include "compiler/run_state.h"

#include <string>
#include <vector>

namespace quill {

// Starts a DOS program and waits for it: an MZ file through quillrun beside the
// compiler, anything else directly. Failures are not examined.
void start_dos_program(const RunState& s, const std::string& program,
                       const std::vector<std::string>& arguments);

void compress_program(const RunState& s);
void launch_program(const RunState& s);

} // namespace quill
