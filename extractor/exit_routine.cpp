#include "common/console.h"
#include "extractor/run_state.h"

namespace quill {

void fail_and_exit(ExtractorRun& run, const char* message, int code) {
    print_message(message);
    run.input_window.reset();
    run.output_block.reset();
    close_file(run.input.file);
    // A text or picture still open is unfinished: its name keeps the old file.
    abandon_replacement(run.output_file);
    end_console_line();
    end_process(code);
}

} // namespace quill
