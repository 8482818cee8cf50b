// quillrun: runs a DOS program in a window or headless (see usage_text).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/exit_codes.h"
#include "runner/command_line.h"
#include "runner/headless.h"
#include "runner/window.h"

namespace {

// The one way out: the message (if any) to standard error, then the code.
[[noreturn]] void finish(int code, const std::string& message, bool with_usage) {
    std::fflush(stdout);
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    if (with_usage) std::fputs(quill::run::usage_text(), stderr);
    std::exit(code);
}

} // namespace

int main(int argc, char** argv) {
    quill::run::Options options;
    std::string message;
    if (!quill::run::parse_command_line(argc, argv, options, message)) {
        if (message == "help") {
            std::fputs(quill::run::usage_text(), stdout);
            finish(quill::exit_success, "", false);
        }
        if (message == "usage") finish(quill::exit_failure, "", true);
        finish(quill::exit_failure, "quillrun: " + message + "; see quillrun --help.", false);
    }
    const int code = options.headless ? quill::run::run_headless(options, message)
                                      : quill::run::run_window(options, message);
    finish(code, message, false);
}
