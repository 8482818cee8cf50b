// The generated program's MZ header: the template written when the file is
// created, and the finished form written at the end of the run.
#pragma once

#include "compiler/run_state.h"

#include <cstdint>

namespace quill {

// Fills the 0x90-byte header template.
void make_header_template(uint8_t* header);

// Sets the length fields and the header size for a program of `total` bytes.
void set_header_lengths(uint8_t* header, uint32_t total);

// Writes header and viewer image at the start of the file (on creation and at
// the end). Ends the run with " write error." when the write fails.
void write_image(RunState& s);

// The last writing step: length fields, header size, the /s choice, and the
// image written again at offset 0.
void finish_header(RunState& s);

} // namespace quill
