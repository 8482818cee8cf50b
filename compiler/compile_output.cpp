#include "compiler/compile_output.h"

#include "common/document.h"
#include "common/far_pointer.h"
#include "common/program_layout.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace quill {

namespace {

constexpr int wrap_column = line_columns - 1; // no character starts here or beyond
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
    if (s.io->spin_step) s.io->spin_step(s.io->context);
}

void write_out(CompileState& s, const ByteBuffer& bytes) {
    if (bytes.empty()) return;
    s.io->write_output(s.io->context, bytes.data(), bytes.size());
}

// Puts the current line's anchors in front of it, the latest first.
void insert_line_anchors(CompileState& s) {
    if (s.line_anchors.empty()) return;
    ByteBuffer prefix;
    prefix.reserve(s.line_anchors.size());
    for (size_t i = s.line_anchors.size(); i >= 2; i -= 2) {
        prefix.push_back(s.line_anchors[i - 2]);
        prefix.push_back(s.line_anchors[i - 1]);
    }
    s.document.insert(s.document.begin() + static_cast<std::ptrdiff_t>(s.line_start),
                      prefix.begin(), prefix.end());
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
    insert_line_anchors(s);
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
        if (s.document.capacity() > output_block_size) {
            s.document.shrink_to_fit();
            s.document.reserve(output_block_size);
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
    s.document.reserve(output_block_size);
    s.status.reserve(status_line_capacity);
    write_pending(s, colour_kind, s.colour);
    write_pending(s, style_kind, s.style);
}

void place(CompileState& s, const uint8_t* bytes, size_t size, int width) {
    before_character(s, size);
    ByteBuffer& out = target(s);
    out.insert(out.end(), bytes, bytes + size);
    s.column += width;
    clear_pending(s.pending);
}

void place_byte(CompileState& s, uint8_t b) {
    place(s, &b, 1, 1);
}

namespace {

// Source bytes that are placed as themselves, one column each: everything
// below the double-width range except the bytes the pass ignores, the line
// feed, tab, CR, text end, the command character and the backslash (which may
// close a link).
constexpr std::array<bool, 256> plain_text_bytes = [] {
    std::array<bool, 256> plain{};
    for (int b = 0; b < first_glyph_lead; ++b)
        plain[b] = b > 0x08;
    for (int b : {0x09, 0x0A, 0x0D, 0x1A, 0x5C, 0x60})
        plain[b] = false;
    return plain;
}();

// True when none of eight bytes is below 0x20, above 0x7E, the backslash or
// the command character: the common case of plain text, tested at once.
bool eight_plain_ascii(const uint8_t* bytes) {
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t highs = 0x8080808080808080ull;
    uint64_t x = 0;
    std::memcpy(&x, bytes, sizeof x);
    auto has_below = [](uint64_t v, uint64_t n) { return (v - ones * n) & ~v & highs; };
    uint64_t below_blank = has_below(x, 0x20);
    uint64_t above_tilde = ((x + ones * (127 - 0x7E)) | x) & highs;
    uint64_t backslash = has_below(x ^ (ones * 0x5C), 1);
    uint64_t command = has_below(x ^ (ones * 0x60), 1);
    return (below_blank | above_tilde | backslash | command) == 0;
}

bool starts_text_run(const CompileState& s, const uint8_t* source, size_t available) {
    uint8_t b = source[0];
    return plain_text_bytes[b] || (b >= first_glyph_lead && !s.box_conversion && available >= 2);
}

} // namespace

size_t place_text_run(CompileState& s, const uint8_t* source, size_t available) {
    if (s.in_status_block || available == 0 || !starts_text_run(s, source, available)) return 0;
    if (s.column == 0) write_line_start_tokens(s);
    ByteBuffer& out = s.document;
    // The lookup table of listed glyphs, once it has its full size (it then
    // never moves); new codes go through glyph_reference.
    const std::vector<int32_t>& listed = s.glyphs->index_of;
    const int32_t* lookup = listed.size() == 0x10000 ? listed.data() : nullptr;
    const bool box_conversion = s.box_conversion;
    // At most one byte a column, and a glyph may start in the last column.
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(wrap_column - s.column) + 1);
    uint8_t* at = out.data() + start;
    size_t used = 0;
    int column = s.column;
    while (used < available && column < wrap_column) {
        uint8_t b = source[used];
        if (plain_text_bytes[b]) {
            size_t limit =
                used + std::min(available - used, static_cast<size_t>(wrap_column - column));
            size_t end = used + 1;
            while (end + 8 <= limit && eight_plain_ascii(source + end))
                end += 8;
            while (end < limit && plain_text_bytes[source[end]])
                ++end;
            std::memcpy(at, source + used, end - used);
            at += end - used;
            column += static_cast<int>(end - used);
            used = end;
            continue;
        }
        if (b < first_glyph_lead || box_conversion || available - used < 2) break;
        do {
            uint16_t code = static_cast<uint16_t>(source[used] << 8 | source[used + 1]);
            int32_t index = lookup != nullptr && code != full_width_space ? lookup[code] : -1;
            if (index >= 0) {
                at[0] = glyph_ref_first(index);
                at[1] = glyph_ref_second(index);
            } else {
                GlyphRef ref = glyph_reference(s, code);
                at[0] = ref.bytes[0];
                at[1] = ref.bytes[1];
            }
            at += 2;
            column += 2;
            used += 2;
        } while (available - used >= 2 && column < wrap_column && source[used] >= first_glyph_lead);
    }
    out.resize(static_cast<size_t>(at - out.data()));
    if (used > 0) {
        s.column = column;
        clear_pending(s.pending);
    }
    return used;
}

void new_line(CompileState& s) {
    end_line(s);
    if (s.column == 0) write_line_start_tokens(s);
}

void tab(CompileState& s) {
    clear_pending(s.pending);
    int spaces = 8 - s.column % 8;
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
