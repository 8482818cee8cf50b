#include "compiler/exit_routine.h"

#include "common/console.h"

namespace quill {

void end_run(RunState& s, const std::string& text, int code) {
    print_message(text.c_str());
    // A program still open is unfinished: its name keeps the old file.
    abandon_replacement(s.output);
    close_file(s.source);
    end_console_line();
    end_process(code);
}

} // namespace quill
