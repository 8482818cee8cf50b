#include "publisher/web_run.h"

#include <cstdio>

namespace quill {

void fail_and_exit(WebRun& run, const std::string& message, int code) {
    std::fputs(message.c_str(), code == exit_success ? stdout : stderr);
    close_file(run.reader.input.file);
    close_file(run.copied_file);
    // A page still open is unfinished: its name keeps the old file.
    abandon_replacement(run.page_file);
    free_bundle(run.bundle);
    end_process(code);
}

} // namespace quill
