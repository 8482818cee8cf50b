/*
 * Builds a program file from a source text held in memory. make_program sets up a fresh RunState,
 * opens the output and hands build_program a SourceText whose read callback, read_source, copies
 * from the string through a SourceCursor. The cursor only points to the caller's string, which
 * must outlive the build.
 */
#include "fuzz/viewer/generated_program.h"

#include "compiler/program_build.h"
#include "compiler/run_state.h"

#include <cstring>
#include <memory>

namespace quill::viewer_fuzz {

namespace {

struct SourceCursor {
    const std::string* text;
    size_t at = 0;
};

size_t read_source(void* context, uint8_t* buffer, size_t size) {
    SourceCursor& cursor = *static_cast<SourceCursor*>(context);
    size_t left = cursor.text->size() - cursor.at;
    // A 10-byte source read 4 bytes at a time gives 4, 4, 2 and then 0.
    size_t count = size < left ? size : left;
    std::memcpy(buffer, cursor.text->data() + cursor.at, count);
    cursor.at += count;
    return count;
}

} // namespace

bool make_program(const std::string& source, const ProgramChoice& choice, const std::string& path) {
    // Two 64 KB work blocks live in the run state; keep it off the stack.
    auto state = std::make_unique<RunState>();
    RunState& s = *state;
    s.exe_file = path;
    s.options.print = choice.print;
    s.options.self_export = choice.self_export;
    s.options.save_information = choice.information;
    s.output = create_file(path.c_str());
    if (s.output == no_file) return false;

    SourceCursor cursor{&source};
    SourceText text;
    text.context = &cursor;
    text.read = read_source;
    CompileStatus status = build_program(s, text);
    // Closed before the status is looked at, so a failed build releases the file too.
    close_file(s.output);
    return status == CompileStatus::done;
}

} // namespace quill::viewer_fuzz
