// The BIOS and DOS services that generated programs call, done in host code when
// the emulator meets an INT instruction; CPU exceptions end up here as well.
#pragma once

#include <cstdint>

#include "runner/session_state.h"

namespace quill::run {

// Carries out interrupt number for the instruction at session.current_address,
// or stops the run with an error naming the call or the fault.
void handle_interrupt(Session& session, uint32_t number);

// Mode set as int 10h AH=00h does it, also used for the initial mode.
void set_video_mode(Session& session, int mode);

} // namespace quill::run
