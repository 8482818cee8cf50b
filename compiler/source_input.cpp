/*
 * Gives the compile pass one way to read its text, with or without /u. Plain text goes through the
 * watch unchanged, and its warnings are printed at the end; UTF-8 text goes through the converter,
 * whose problems end the run instead. start_source_input must come first, since the other two use
 * the state pointer it sets.
 */
#include "compiler/source_input.h"

#include "common/console.h"
#include "compiler/exit_routine.h"

namespace quill {

namespace {

// Serves both paths, directly or as the converter's callback. A failed read ends the run here, so
// callers see only a byte count.
size_t read_text_file(void* context, uint8_t* buffer, size_t size) {
    RunState& s = *static_cast<RunState*>(context);
    int64_t got = read_file(s.source, buffer, size);
    if (got < 0) fail_and_exit(s, s.text_file + " read error.");
    return static_cast<size_t>(got);
}

} // namespace

void start_source_input(SourceInput& input, RunState& s) {
    input.state = &s;
    if (!s.options.utf8) return;
    input.utf8 = std::make_unique<Utf8Source>();
    if (!start_utf8_source(*input.utf8, s.text_file, read_text_file, &s))
        fail_and_exit(s, s.text_file + " cannot be read as UTF-8 here (no iconv conversion).");
}

size_t read_source_input(SourceInput& input, uint8_t* buffer, size_t size) {
    RunState& s = *input.state;
    if (!input.utf8) {
        size_t got = read_text_file(&s, buffer, size);
        watch_source(input.watch, buffer, got);
        return got;
    }
    size_t got = read_utf8_source(*input.utf8, buffer, size);
    // Checked before returning, because a failed conversion also gives 0 and would pass for the
    // end of the text.
    if (input.utf8->failed) fail_and_exit(s, input.utf8->problems);
    return got;
}

void finish_source_input(SourceInput& input) {
    if (input.utf8) {
        stop_utf8_source(*input.utf8);
        return;
    }
    std::string warnings = source_warnings(input.watch, input.state->text_file);
    if (!warnings.empty()) print_message(("\r" + warnings).c_str());
}

} // namespace quill
