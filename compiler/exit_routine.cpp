#include "compiler/exit_routine.h"

#include "common/console.h"

namespace quill {

void end_run(RunState& s, const std::string& text, int code) {
    print_message(text.c_str());
    close_file(s.output);
    close_file(s.source);
    if (s.delete_on_exit) delete_file(s.exe_file.c_str());
    end_console_line();
    end_process(code);
}

} // namespace quill
