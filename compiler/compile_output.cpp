#include "compiler/compile_output.h"

#include "common/document.h"
#include "common/far_pointer.h"
#include "common/program_layout.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quill {

namespace {

constexpr size_t line_end_size = token_size;
constexpr uint8_t token_code_of[token_kind_count] = {token_colour, token_style_or_key,
                                                     token_key_mask};

void append_pair(ByteBuffer& out, uint8_t code, uint8_t operand) {
    out.push_back(code);
    out.push_back(operand);
}

// Writes the pending token of a kind that is not pending yet (line starts).
void write_pending(CompileState& s, TokenKind kind, uint8_t value) {
    ByteBuffer& out = target(s);
    s.pending[kind] = PendingToken{true, out.size()};
    append_pair(out, token_code_of[kind], value);
}

size_t line_start_bytes_missing(const CompileState& s) {
    if (s.column != 0) return 0;
    return (s.pending[colour_kind].set ? 0 : token_size) +
           (s.pending[style_kind].set ? 0 : token_size);
}

void spin(CompileState& s) {
    ++s.source.due_spins;
}

void write_out(CompileState& s, const ByteBuffer& bytes) {
    give_due_spins(s.source);
    if (bytes.empty()) return;
    s.io->write_output(s.io->context, bytes.data(), bytes.size());
}

// Puts the current line's anchors in front of it, the latest first.
void insert_line_anchors(CompileState& s) {
    if (s.line_anchors.empty()) return;
    const size_t count = s.line_anchors.size();
    ByteBuffer& out = s.document;
    const size_t line_size = out.size() - s.line_start;
    out.resize(out.size() + count);
    uint8_t* line = out.data() + s.line_start;
    std::memmove(line + count, line, line_size);
    for (size_t i = count; i >= 2; i -= 2) {
        *line++ = s.line_anchors[i - 2];
        *line++ = s.line_anchors[i - 1];
    }
    s.line_anchors.clear();
}

void open_status_block(CompileState& s) {
    s.saved.column = s.column;
    s.saved.colour = s.colour;
    s.saved.style = s.style;
    for (int k = 0; k < token_kind_count; ++k)
        s.saved.pending[k] = s.pending[k];
    s.saved.link_open = s.link_open;

    s.in_status_block = true;
    s.status.clear();
    s.column = 0;
    s.colour = initial_colour;
    s.style = style_plain;
    s.link_open = false;
    clear_pending(s.pending);
    write_pending(s, colour_kind, s.colour);
    write_pending(s, style_kind, s.style);
}

// Ends the status line and returns to the document where it was.
void leave_status_block(CompileState& s) {
    append_pair(s.status, token_line_end, line_end_operand);
    s.has_status_line = true;
    s.in_status_block = false;
    s.column = s.saved.column;
    s.colour = s.saved.colour;
    s.style = s.saved.style;
}

// Closing by the exclamation mark (or for want of room): the document's
// pending tokens and open link are as they were.
void close_status_block(CompileState& s) {
    leave_status_block(s);
    for (int k = 0; k < token_kind_count; ++k)
        s.pending[k] = s.saved.pending[k];
    s.link_open = s.saved.link_open;
}

// A line end. In the status block it closes the block, and the document
// goes on at its own column: its line is not ended.
void end_line(CompileState& s) {
    if (s.in_status_block) {
        leave_status_block(s);
        clear_pending(s.pending);
        s.link_open = false;
        spin(s);
        return;
    }
    if (!s.line_anchors.empty()) insert_line_anchors(s);
    append_pair(s.document, token_line_end, line_end_operand);
    s.column = 0;
    clear_pending(s.pending);
    s.link_open = false;
    spin(s);
    if (s.document.size() >= output_flush_threshold) {
        write_out(s, s.document);
        s.document_written += static_cast<uint32_t>(s.document.size());
        s.document.clear();
        // The chunk stays as it is until the next write: fill the other buffer.
        std::swap(s.document, s.written_chunk);
        // A line of many tokens may have grown the buffer; give that back.
        if (s.document.capacity() > document_buffer_size)
            s.document.keep_room(document_buffer_size);
    }
    s.line_start = s.document.size();
    if (s.in_title_line) {
        s.title_length = s.document_written + static_cast<uint32_t>(s.document.size());
        s.in_title_line = false;
    }
}

void before_character(CompileState& s, size_t size) {
    for (;;) {
        if (columns_before_wrap(s.column) == 0) {
            end_line(s);
            continue;
        }
        if (s.in_status_block &&
            s.status.size() + size + line_start_bytes_missing(s) + line_end_size >
                status_line_capacity) {
            close_status_block(s);
            continue;
        }
        break;
    }
    start_line_if_new(s);
}

} // namespace

void write_line_start_tokens(CompileState& s) {
    if (!s.pending[colour_kind].set) write_pending(s, colour_kind, s.colour);
    if (!s.pending[style_kind].set) write_pending(s, style_kind, s.style);
}

void make_room(CompileState& s, size_t size) {
    if (s.in_status_block && s.status.size() + size + line_end_size > status_line_capacity)
        close_status_block(s);
}

void start_document(CompileState& s) {
    s.document.reserve(document_buffer_size);
    s.written_chunk.reserve(document_buffer_size);
    s.status.reserve(status_line_capacity);
    write_pending(s, colour_kind, s.colour);
    write_pending(s, style_kind, s.style);
}

void place(CompileState& s, const uint8_t* bytes, size_t size, int width) {
    before_character(s, size);
    ByteBuffer& out = target(s);
    for (size_t i = 0; i < size; ++i)
        out.push_back(bytes[i]);
    characters_placed(s, width);
}

void place_byte(CompileState& s, uint8_t b) {
    // Most often the line is begun in the document and has room.
    if (!s.in_status_block && s.column != 0 && columns_before_wrap(s.column) > 0) {
        s.document.push_back(b);
        characters_placed(s, 1);
        return;
    }
    place(s, &b, 1, 1);
}

void new_line(CompileState& s) {
    ByteBuffer& out = s.document;
    const size_t at = out.size();
    constexpr size_t line_end_and_starts = line_end_size + 2 * token_size;
    if (s.in_status_block || s.in_title_line || !s.line_anchors.empty() ||
        at + line_end_size >= output_flush_threshold || at + line_end_and_starts > out.capacity()) {
        end_line(s);
        start_line_if_new(s);
        return;
    }
    // The common line end: no anchors, no chunk to write, room in the buffer.
    out.resize(at + line_end_and_starts);
    uint8_t* bytes = out.data() + at;
    bytes[0] = token_line_end;
    bytes[1] = line_end_operand;
    bytes[2] = token_code_of[colour_kind];
    bytes[3] = s.colour;
    bytes[4] = token_code_of[style_kind];
    bytes[5] = s.style;
    s.column = 0;
    s.link_open = false;
    spin(s);
    s.line_start = at + line_end_size;
    s.pending[colour_kind] = PendingToken{true, at + 2};
    s.pending[style_kind] = PendingToken{true, at + 4};
    s.pending[keys_kind] = PendingToken{};
}

void tab(CompileState& s) {
    clear_pending(s.pending);
    int spaces = tab_stop - s.column % tab_stop;
    if (!s.in_status_block && spaces <= columns_before_wrap(s.column)) {
        // No space of it wraps: one line-start check, then the blanks at once,
        // a whole tab stop's written and as many kept.
        start_line_if_new(s);
        uint8_t* blanks = s.document.room_behind(tab_stop);
        std::memset(blanks, ' ', tab_stop);
        s.document.keep_written(static_cast<size_t>(spaces));
        characters_placed(s, spaces);
        return;
    }
    for (int i = 0; i < spaces; ++i)
        place_byte(s, ' ');
}

namespace {

bool overwrites_pending(const CompileState& s, TokenKind kind) {
    return s.pending[kind].set && s.pending[kind].at != no_place;
}

} // namespace

void make_room_for_token(CompileState& s, TokenKind kind) {
    if (!overwrites_pending(s, kind)) make_room(s, token_size);
}

void put_token(CompileState& s, TokenKind kind, uint8_t value) {
    make_room_for_token(s, kind);
    ByteBuffer& out = target(s);
    if (overwrites_pending(s, kind)) {
        out[s.pending[kind].at] = token_code_of[kind];
        out[s.pending[kind].at + 1] = value;
    } else {
        s.pending[kind].at = out.size();
        append_pair(out, token_code_of[kind], value);
    }
    s.pending[kind].set = true;
}

void append_token(CompileState& s, uint8_t code, uint8_t operand) {
    make_room(s, token_size);
    append_pair(target(s), code, operand);
}

void insert_at_line_start(CompileState& s, uint8_t code, uint8_t operand) {
    make_room(s, token_size);
    if (!s.in_status_block) {
        append_pair(s.line_anchors, code, operand);
        return;
    }
    // The status line is one line and short: move it up in place.
    ByteBuffer& line = s.status;
    line.resize(line.size() + token_size);
    std::memmove(line.data() + token_size, line.data(), line.size() - token_size);
    line[0] = code;
    line[1] = operand;
    for (PendingToken& p : s.pending)
        if (p.at != no_place) p.at += 2;
}

void open_link(CompileState& s, uint8_t own_colour, uint8_t highlight) {
    ByteBuffer& out = target(s);
    if (own_colour != s.colour) append_pair(out, token_colour, own_colour);
    ++s.link_count;
    append_pair(out, token_link, static_cast<uint8_t>(s.link_count));
    append_pair(out, token_colour, highlight);
    s.link_open = true;
    // A colour change before the link's first character goes behind the
    // highlight token, which must stay right after the link token.
    if (s.pending[colour_kind].set) s.pending[colour_kind].at = no_place;
}

void close_link(CompileState& s) {
    make_room(s, token_size);
    // Making room may have closed the status block whose link this was.
    if (!s.link_open) return;
    s.link_open = false;
    ByteBuffer& out = target(s);
    s.pending[colour_kind] = PendingToken{true, out.size()};
    append_pair(out, token_colour, s.colour);
}

void toggle_status_block(CompileState& s) {
    if (s.in_status_block)
        close_status_block(s);
    else
        open_status_block(s);
}

GlyphRef glyph_reference(CompileState& s, uint16_t code) {
    GlyphRef ref = glyph_index_of(*s.glyphs, code);
    if (!ref.ok) s.outcome = CompileStatus::too_many_glyphs;
    return ref;
}

uint32_t finish_document(CompileState& s) {
    if (s.in_status_block) close_status_block(s);
    insert_line_anchors(s);
    append_pair(s.document, token_style_or_key, 0x00);
    write_out(s, s.document);
    s.document_written += static_cast<uint32_t>(s.document.size());
    s.document.clear();

    uint32_t end_position = document_start_position + s.document_written;
    write_far_pointer(s.viewer + slot_body_start,
                      to_far_pointer(document_start_position + s.title_length));
    write_far_pointer(s.viewer + slot_document_end, to_far_pointer(end_position - 2));
    uint32_t written = s.document_written;
    if (s.has_status_line) {
        write_far_pointer(s.viewer + slot_status_line, to_far_pointer(end_position));
        write_out(s, s.status);
        written += static_cast<uint32_t>(s.status.size());
    }
    return written;
}

} // namespace quill
