#include "compiler/compile_output.h"

#include "common/document.h"
#include "common/far_pointer.h"
#include "common/program_layout.h"
#include "common/source_language.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill {

namespace {

constexpr size_t line_end_size = 2;
constexpr uint8_t token_code_of[token_kind_count] = {token_colour, token_style_or_key,
                                                     token_key_mask};

void append_pair(ByteBuffer& out, uint8_t code, uint8_t operand) {
    out.push_back(code);
    out.push_back(operand);
}

void clear_pending(PendingToken (&pending)[token_kind_count]) {
    for (PendingToken& p : pending)
        p = PendingToken{};
}

// Writes the pending token of a kind that is not pending yet (line starts).
void write_pending(CompileState& s, TokenKind kind, uint8_t value) {
    ByteBuffer& out = target(s);
    s.pending[kind] = PendingToken{true, out.size()};
    append_pair(out, token_code_of[kind], value);
}

void write_line_start_tokens(CompileState& s) {
    if (!s.pending[colour_kind].set) write_pending(s, colour_kind, s.colour);
    if (!s.pending[style_kind].set) write_pending(s, style_kind, s.style);
}

size_t line_start_bytes_missing(const CompileState& s) {
    if (s.column != 0) return 0;
    return (s.pending[colour_kind].set ? 0 : 2) + (s.pending[style_kind].set ? 0 : 2);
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
        // A line of many tokens may have grown the buffer; give that back.
        if (s.document.capacity() > document_buffer_size) {
            s.document.shrink_to_fit();
            s.document.reserve(document_buffer_size);
        }
    }
    s.line_start = s.document.size();
    if (s.in_title_line) {
        s.title_length = s.document_written + static_cast<uint32_t>(s.document.size());
        s.in_title_line = false;
    }
}

void before_character(CompileState& s, size_t size) {
    for (;;) {
        if (s.column >= wrap_column) {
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
    if (s.column == 0) write_line_start_tokens(s);
}

} // namespace

void make_room(CompileState& s, size_t size) {
    if (s.in_status_block && s.status.size() + size + line_end_size > status_line_capacity)
        close_status_block(s);
}

void start_document(CompileState& s) {
    s.document.reserve(document_buffer_size);
    s.status.reserve(status_line_capacity);
    write_pending(s, colour_kind, s.colour);
    write_pending(s, style_kind, s.style);
}

void place(CompileState& s, const uint8_t* bytes, size_t size, int width) {
    before_character(s, size);
    ByteBuffer& out = target(s);
    for (size_t i = 0; i < size; ++i)
        out.push_back(bytes[i]);
    s.column += width;
    clear_pending(s.pending);
}

void place_byte(CompileState& s, uint8_t b) {
    place(s, &b, 1, 1);
}

namespace {

// Source bytes that are placed as themselves, one column each.
constexpr std::array<bool, 256> plain_text_bytes = [] {
    std::array<bool, 256> plain = text_run_start;
    for (int b = first_glyph_lead; b < 0x100; ++b)
        plain[b] = false;
    return plain;
}();

bool starts_text_run(const CompileState& s, const uint8_t* source, size_t available) {
    uint8_t b = source[0];
    return plain_text_bytes[b] || (b >= first_glyph_lead && !s.box_conversion && available >= 2);
}

// The reference bytes of a glyph code, as they stand in memory; a new code is
// entered in the glyph list.
uint16_t reference_bytes(CompileState& s, const uint16_t* references, uint16_t code) {
    uint16_t reference = references[code];
    if (reference == 0) {
        GlyphRef ref = glyph_reference(s, code);
        std::memcpy(&reference, ref.bytes, sizeof reference);
    }
    return reference;
}

constexpr size_t window_size = 16;

#if defined(__SSE2__)
// Bit i of `plain` is set when byte i is placed as itself (blank to 0xA0
// without the backslash and the command character), bit i of `high` when it
// is a glyph byte (0xA1 or above).
struct WindowBytes {
    uint32_t plain;
    uint32_t high;
};

WindowBytes classify_window(const uint8_t* bytes) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i high = _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(static_cast<char>(0xA1))), x);
    const __m128i from_blank = _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(0x20)), x);
    const __m128i excluded = _mm_or_si128(
        high, _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(backslash))),
                           _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(command_character)))));
    const __m128i plain = _mm_andnot_si128(excluded, from_blank);
    return WindowBytes{static_cast<uint32_t>(_mm_movemask_epi8(plain)),
                       static_cast<uint32_t>(_mm_movemask_epi8(high))};
}

// Sixteen glyph bytes are eight glyphs (a window starts at a character):
// their references at once when all eight are listed already.
bool eight_listed_glyphs(const uint16_t* references, const uint8_t* source, uint8_t* out) {
    uint16_t found[8];
    bool all_listed = true;
    for (int k = 0; k < 8; ++k) {
        const uint16_t code = static_cast<uint16_t>(source[2 * k] << 8 | source[2 * k + 1]);
        found[k] = references[code];
        all_listed &= found[k] != 0;
    }
    if (all_listed) std::memcpy(out, found, sizeof found);
    return all_listed;
}
#endif

// Places what it can of the 16 source bytes at `source` (all of them read):
// plain bytes and whole glyphs, no character starting at or beyond `room`.
// Writes up to 16 bytes at `out`; returns the bytes taken, 0 when the first
// byte needs the careful path.
size_t place_window(CompileState& s, const uint16_t* references, const uint8_t* source,
                    uint8_t* out, size_t room) {
#if defined(__SSE2__)
    const WindowBytes bytes = classify_window(source);
    constexpr uint32_t whole_window = (1u << window_size) - 1;
    if (bytes.plain == whole_window && room >= window_size) {
        std::memcpy(out, source, window_size);
        return window_size;
    }
    if (bytes.high == whole_window && room >= window_size - 1 &&
        eight_listed_glyphs(references, source, out))
        return window_size;
    const uint32_t good = bytes.plain | bytes.high;
    const uint32_t run = static_cast<uint32_t>(__builtin_ctz(~good | (1u << window_size)));
    if (run == 0) return 0;
    std::memcpy(out, source, window_size);
    // Glyph leads from the lowest: a lead's second byte is the next one.
    uint32_t leads = bytes.high & ((1u << run) - 1);
    size_t end = run;
    size_t glyph_end = 0;
    while (leads != 0) {
        const uint32_t lead = static_cast<uint32_t>(__builtin_ctz(leads));
        if (lead + 1 >= run || lead >= room) {
            end = lead;
            break;
        }
        const uint16_t code = static_cast<uint16_t>(source[lead] << 8 | source[lead + 1]);
        const uint16_t reference = reference_bytes(s, references, code);
        std::memcpy(out + lead, &reference, sizeof reference);
        glyph_end = lead + 2;
        leads &= ~(3u << lead);
    }
    // A glyph that starts before `room` may end one byte behind it.
    if (end > room) end = glyph_end > room ? glyph_end : room;
    return end;
#else
    (void)s, (void)references, (void)source, (void)out, (void)room;
    return 0;
#endif
}

} // namespace

size_t place_text_run(CompileState& s, const uint8_t* source, size_t available) {
    if (s.in_status_block || s.column >= wrap_column || available == 0 ||
        !starts_text_run(s, source, available))
        return 0;
    if (s.column == 0) write_line_start_tokens(s);
    ByteBuffer& out = s.document;
    const uint16_t* references = s.glyph_references;
    const bool box_conversion = s.box_conversion;
    // A character takes one output byte a column, so source, output and
    // column advance together: characters may start up to the wrap column,
    // and a glyph that starts just before it takes one byte more.
    const size_t limit = std::min(available, static_cast<size_t>(wrap_column - s.column));
    const size_t start = out.size();
    out.resize(start + limit + window_size);
    uint8_t* at = out.data() + start;
    size_t used = 0;
    if (!box_conversion) {
        while (used < limit && available - used >= window_size) {
            size_t taken = place_window(s, references, source + used, at + used, limit - used);
            used += taken;
            // A window cut short stopped at something for the careful path.
            if (taken < window_size) break;
        }
    }
    while (used < limit) {
        uint8_t b = source[used];
        if (plain_text_bytes[b]) {
            at[used] = b;
            ++used;
            continue;
        }
        if (b < first_glyph_lead || box_conversion || used + 1 >= available) break;
        const uint16_t code = static_cast<uint16_t>(b << 8 | source[used + 1]);
        const uint16_t reference = reference_bytes(s, references, code);
        std::memcpy(at + used, &reference, sizeof reference);
        used += 2;
    }
    out.resize(start + used);
    if (used > 0) {
        s.column += static_cast<int>(used);
        clear_pending(s.pending);
    }
    return used;
}

void new_line(CompileState& s) {
    ByteBuffer& out = s.document;
    const size_t at = out.size();
    constexpr size_t line_end_and_starts = line_end_size + 4;
    if (s.in_status_block || s.in_title_line || !s.line_anchors.empty() ||
        at + line_end_size >= output_flush_threshold || at + line_end_and_starts > out.capacity()) {
        end_line(s);
        if (s.column == 0) write_line_start_tokens(s);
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
    int spaces = 8 - s.column % 8;
    if (!s.in_status_block && s.column + spaces <= wrap_column) {
        // No space of it wraps: one line-start check, then the blanks at once.
        if (s.column == 0) write_line_start_tokens(s);
        s.document.resize(s.document.size() + static_cast<size_t>(spaces), ' ');
        s.column += spaces;
        clear_pending(s.pending);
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
    if (!overwrites_pending(s, kind)) make_room(s, 2);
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
    make_room(s, 2);
    append_pair(target(s), code, operand);
}

void insert_at_line_start(CompileState& s, uint8_t code, uint8_t operand) {
    make_room(s, 2);
    if (!s.in_status_block) {
        append_pair(s.line_anchors, code, operand);
        return;
    }
    // The status line is one line and short: move it up in place.
    s.status.insert(s.status.begin(), {code, operand});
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
    make_room(s, 2);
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
    if (!ref.ok) {
        give_due_spins(s.source);
        s.io->fail_on_source(s.io->context, " has too many different Chinese characters.");
        std::abort(); // fail_on_source does not return
    }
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
