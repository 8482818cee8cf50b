#include "compiler/program_build.h"

#include "common/program_layout.h"
#include "compiler/compile_pass.h"
#include "compiler/embedded_data.h"
#include "compiler/extractor_information.h"
#include "compiler/glyph_block.h"
#include "compiler/output_writer.h"
#include "compiler/picture_step.h"
#include "compiler/program_header.h"
#include "compiler/program_size.h"
#include "compiler/user_help.h"

#include <cstring>

namespace quill {

namespace {

struct PassContext {
    RunState* state;
    const SourceText* text;
};

size_t read_source(void* context, uint8_t* buffer, size_t size) {
    const SourceText& text = *static_cast<PassContext*>(context)->text;
    return text.read(text.context, buffer, size);
}

void write_output(void* context, const uint8_t* bytes, size_t size) {
    hand_over_output(*static_cast<PassContext*>(context)->state, bytes, size);
}

void finish_output(void* context) {
    wait_for_output(*static_cast<PassContext*>(context)->state);
}

void spin_steps(void* context, size_t count) {
    output_spin_steps(*static_cast<PassContext*>(context)->state, count);
}

// The viewer image and the header template in memory, as the options make them.
void start_image(RunState& s) {
    std::memcpy(s.viewer, viewer_image_template(), viewer_size);
    if (s.options.print) s.viewer[print_enabled_offset] = 1;
    make_header_template(s.header);
}

} // namespace

CompileStatus build_program(RunState& s, const SourceText& text) {
    start_image(s);
    write_image(s);
    s.output_position = document_start_position;
    load_interface_glyphs(s);

    PassContext context{&s, &text};
    CompileIo io;
    io.context = &context;
    io.read_source = read_source;
    io.write_output = write_output;
    io.finish_output = finish_output;
    io.spin_steps = spin_steps;
    // The document's chunks are written on a second thread while the pass
    // makes the next.
    start_output_behind(s, text.spin_steps, text.context);
    CompileResult compiled = compile_source(io, s.glyphs, s.pictures, s.viewer);
    stop_output_behind(s); // finish_output has waited for every block
    if (compiled.status != CompileStatus::done) return compiled.status;
    if (text.after_pass) text.after_pass(text.context);

    write_glyph_block(s);
    // The text is read to its end: its file is closed before the pictures are opened.
    close_file(s.source);
    write_pictures(s);
    save_extractor_information(s);
    check_program_size(s);
    finish_header(s);
    return CompileStatus::done;
}

} // namespace quill
