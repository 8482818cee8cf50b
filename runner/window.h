// quillrun in a window (SDL2): the screen at the largest whole scale that fits
// the display, kept in aspect when the window is resized; PC keys as BIOS key
// words; the host's clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runner/command_line.h"

namespace quill::run {

// Runs the program of options until it exits or the window is closed. Returns
// the exit code for quillrun; sets message when something must be reported.
int run_window(const Options& options, std::string& message);

// The BIOS key word of an SDL key with its modifiers; nothing for keys that
// have none (Shift alone, say).
std::optional<uint16_t> bios_key_of(int32_t sdl_key, uint16_t sdl_modifiers);

} // namespace quill::run
