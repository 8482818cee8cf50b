// The compile pass's own state: where it writes, the document state that the
// commands change, and the document place saved while the status block is open.
#pragma once

#include "common/work_block.h"
#include "compiler/byte_buffer.h"
#include "compiler/compile_io.h"
#include "compiler/compile_source_reader.h"
#include "compiler/glyph_list.h"
#include "compiler/picture_names.h"

#include <cstddef>
#include <cstdint>

namespace quill {

// The three token kinds whose latest token a further change overwrites.
enum TokenKind : int { colour_kind = 0, style_kind = 1, keys_kind = 2, token_kind_count = 3 };

inline constexpr size_t no_place = static_cast<size_t>(-1);

// A token of the kind was written and no character placed since. `at` is where
// that token stands in the buffer being written; no_place makes the next change
// append instead (a link's highlight token must stay).
struct PendingToken {
    bool set = false;
    size_t at = no_place;
};

inline void clear_pending(PendingToken (&pending)[token_kind_count]) {
    for (PendingToken& p : pending)
        p = PendingToken{};
}

// What the document had when the status block opened.
struct DocumentPlace {
    int column = 0;
    uint8_t colour = 0;
    uint8_t style = 0;
    PendingToken pending[token_kind_count];
    bool link_open = false;
};

// Output is written in chunks once a line end leaves this much in the buffer.
inline constexpr size_t output_flush_threshold = 0xFE00;
// Room kept in the document buffer: a chunk and the line that passes the
// threshold fit without the buffer moving.
inline constexpr size_t document_buffer_size = 2 * work_block_size;

struct CompileState {
    const CompileIo* io = nullptr;
    GlyphList* glyphs = nullptr;
    const uint16_t* glyph_references = nullptr; // reference_table(*glyphs)
    PictureNames* pictures = nullptr;
    uint8_t* viewer = nullptr;
    SourceReader source;
    CompileStatus outcome = CompileStatus::done; // too_many_glyphs stops the pass

    // The document: the bytes not yet written out, which always begin at a
    // line start; the start of the current line; the anchors of the current
    // line, in the order of their commands, put in front of it at its end.
    ByteBuffer document;
    // The chunk given to write_output last, untouched while it is written.
    ByteBuffer written_chunk;
    size_t line_start = 0;
    ByteBuffer line_anchors;
    uint32_t document_written = 0; // bytes already passed to write_output
    uint32_t title_length = 0;

    // The document status line being collected, and whether one was closed.
    ByteBuffer status;
    bool has_status_line = false;
    bool in_status_block = false;
    DocumentPlace saved;

    int column = 0;
    uint8_t colour = 0x07;
    uint8_t style = 0x10;
    uint8_t enabled_keys = 0xFF;
    PendingToken pending[token_kind_count];
    int link_count = 0;
    bool link_open = false;
    bool box_conversion = false;
    bool in_title_line = true;
};

inline ByteBuffer& target(CompileState& s) {
    return s.in_status_block ? s.status : s.document;
}

} // namespace quill
