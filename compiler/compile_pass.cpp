#include "compiler/compile_pass.h"

#include "common/source_language.h"
#include "compiler/compile_commands.h"
#include "compiler/compile_output.h"
#include "compiler/compile_state.h"
#include "compiler/text_run.h"

namespace quill {

namespace {

void double_width_character(CompileState& s, uint16_t code) {
    if (s.box_conversion) {
        BoxPiece box = box_piece_of(code);
        // A horizontal line keeps its two columns as two pieces, which may wrap apart.
        for (int i = 0; i < box.count; ++i)
            place_byte(s, box.piece);
        if (box.count > 0) return;
    }
    GlyphRef ref = glyph_reference(s, code);
    if (ref.ok) place(s, ref.bytes, 2, 2);
}

// Handles source bytes until the text ends or the pass fails.
void read_text(CompileState& s) {
    SourceReader& source = s.source;
    for (;;) {
        if (s.outcome != CompileStatus::done) return;
        refill_if_low(source);
        if (!ensure_unread(source, 1)) return;
        if (text_run_start[peek(source, 0)]) {
            const TextTaken taken = place_text(s);
            if (taken.text_ended) return;
            if (taken.any) continue;
        }
        uint8_t b = take(source);
        if (b >= first_double_width) {
            // A lead byte that is the last byte of the text ends it.
            if (!ensure_unread(source, 1)) return;
            double_width_character(s, static_cast<uint16_t>(b << 8 | take(source)));
            continue;
        }
        switch (b) {
        case line_feed:
            new_line(s);
            break;
        case tab_byte:
            tab(s);
            break;
        case carriage_return:
            break;
        case text_end_byte:
            return;
        case command_character:
            if (!ensure_unread(source, 1)) return;
            if (run_command(s, peek(source, 0)) == CommandResult::end_of_text) return;
            break;
        case backslash:
            if (s.link_open)
                close_link(s);
            else
                place_byte(s, b);
            break;
        default:
            if (b > last_ignored_control) place_byte(s, b);
            break;
        }
    }
}

} // namespace

CompileResult compile_source(const CompileIo& io, GlyphList& glyphs, PictureNames& pictures,
                             uint8_t* viewer_image) {
    CompileState s;
    s.io = &io;
    s.glyphs = &glyphs;
    s.glyph_references = reference_table(glyphs);
    s.pictures = &pictures;
    s.viewer = viewer_image;
    start_reading(s.source, io);
    start_document(s);
    read_text(s);
    CompileResult result{s.outcome, s.document_written};
    if (s.outcome != CompileStatus::done)
        // The turning indicator has shown every line end before the failure.
        give_due_spins(s.source);
    else
        result.written = finish_document(s);
    if (io.finish_output) io.finish_output(io.context);
    return result;
}

} // namespace quill
