// The compiler's command line: the names of the source text and the generated
// program, and the options, read from the command tail.
#pragma once

#include "common/host.h"
#include "compiler/run_state.h"

#include <string>

namespace quill {

struct CommandLine {
    bool show_usage = true;
    std::string text_file; // lower case, as typed
    std::string exe_file;  // lower case, derived, ending in ".exe"
    Options options;
};

CommandLine parse_command_line(const CommandTail& tail);

} // namespace quill
