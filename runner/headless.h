// quillrun without a window: the key script, the clock, the budget and the
// screenshot.
#pragma once

#include <string>

#include "runner/command_line.h"

namespace quill::run {

// Runs the program of options to the end of its script. Returns the exit code
// for quillrun; sets message when something must be reported.
int run_headless(const Options& options, std::string& message);

} // namespace quill::run
