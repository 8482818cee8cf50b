#include "compiler/exit_routine.h"

#include "common/console.h"
#include "compiler/output_writer.h"

namespace quill {

void end_run(RunState& s, const std::string& text, int code) {
    // A block still being written comes first: when its write failed, that
    // error is the message, as when each block is written at once.
    if (!stop_output_behind(s)) {
        print_message(write_error_text(s).c_str());
        code = exit_failure;
    } else {
        print_message(text.c_str());
    }
    // A program still open is unfinished: its name keeps the old file.
    abandon_replacement(s.output);
    close_file(s.source);
    end_console_line();
    end_process(code);
}

} // namespace quill
