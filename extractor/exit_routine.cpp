#include "common/console.h"
#include "extractor/run_state.h"

namespace quill {

void fail_and_exit(ExtractorRun& run, const char* message, int code) {
    print_message(message);
    run.input_window.reset();
    run.output_block.reset();
    close_file(run.input.file);
    close_file(run.output_file);
    if (run.delete_on_exit) delete_file(run.names.text_file.c_str());
    end_console_line();
    end_process(code);
}

} // namespace quill
