#include "fuzz/viewer/generated_program.h"

#include "common/program_layout.h"
#include "compiler/compile_pass.h"
#include "compiler/embedded_data.h"
#include "compiler/extractor_information.h"
#include "compiler/glyph_block.h"
#include "compiler/output_writer.h"
#include "compiler/picture_step.h"
#include "compiler/program_header.h"
#include "compiler/run_state.h"
#include "compiler/user_help.h"

#include <cstring>
#include <memory>

namespace quill::viewer_fuzz {

namespace {

struct SourceCursor {
    RunState* state;
    const std::string* text;
    size_t at = 0;
};

struct TooManyGlyphs {};

size_t read_source(void* context, uint8_t* buffer, size_t size) {
    SourceCursor& cursor = *static_cast<SourceCursor*>(context);
    size_t left = cursor.text->size() - cursor.at;
    size_t count = size < left ? size : left;
    std::memcpy(buffer, cursor.text->data() + cursor.at, count);
    cursor.at += count;
    return count;
}

void write_output(void* context, const uint8_t* bytes, size_t size) {
    append_output(*static_cast<SourceCursor*>(context)->state, bytes, size);
}

void no_spin(void*, size_t) {}

[[noreturn]] void too_many_glyphs(void*, const char*) {
    throw TooManyGlyphs{};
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
    std::memcpy(s.viewer, viewer_image_template(), viewer_size);
    if (choice.print) s.viewer[print_enabled_offset] = 1;
    make_header_template(s.header);

    s.output = create_file(path.c_str());
    if (s.output == no_file) return false;
    write_image(s);
    s.output_position = document_start_position;
    load_interface_glyphs(s);

    SourceCursor cursor{&s, &source};
    CompileIo io;
    io.context = &cursor;
    io.read_source = read_source;
    io.write_output = write_output;
    io.spin_steps = no_spin;
    io.fail_on_source = too_many_glyphs;
    try {
        compile_source(io, s.glyphs, s.pictures, s.viewer);
    } catch (const TooManyGlyphs&) {
        close_file(s.output);
        return false;
    }
    write_glyph_block(s);
    write_pictures(s);
    save_extractor_information(s);
    finish_header(s);
    close_file(s.output);
    return true;
}

} // namespace quill::viewer_fuzz
