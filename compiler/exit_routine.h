// The compiler's one way out, for failures and the normal end alike.
#pragma once

#include "common/exit_codes.h"
#include "compiler/run_state.h"

#include <string>

namespace quill {

// Prints the text, closes the open files, deletes an unfinished generated
// program (an old one under its name stays), and ends the process with the
// code.
[[noreturn]] void end_run(RunState& s, const std::string& text, int code);

[[noreturn]] inline void fail_and_exit(RunState& s, const std::string& text) {
    end_run(s, text, exit_failure);
}

// The message of a failed write to the generated program.
inline std::string write_error_text(const RunState& s) {
    return s.exe_file + " write error.";
}

[[noreturn]] inline void fail_writing(RunState& s) {
    fail_and_exit(s, write_error_text(s));
}

} // namespace quill
