#include "compiler/text_run.h"

#include "common/document.h"
#include "common/pair_leads.h"
#include "common/source_language.h"
#include "compiler/compile_commands.h"
#include "compiler/compile_output.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill {

namespace {

// Source bytes that are placed as themselves, one column each.
constexpr std::array<bool, 256> plain_text_bytes = [] {
    std::array<bool, 256> plain = text_run_start;
    for (int b = first_double_width; b < 0x100; ++b)
        plain[b] = false;
    return plain;
}();

// The reference bytes of a glyph code, as they stand in memory; a new code is
// entered in the glyph list.
uint16_t reference_bytes(CompileState& s, const uint16_t* references, uint16_t code) {
    uint16_t reference = references[code];
    if (reference == 0) [[unlikely]] {
        GlyphRef ref = glyph_reference(s, code);
        std::memcpy(&reference, ref.bytes, sizeof reference);
    }
    return reference;
}

// The GB2312 code of the character whose lead byte is at `lead`.
uint16_t code_at(const uint8_t* lead) {
    uint16_t pair;
    std::memcpy(&pair, lead, sizeof pair);
    return static_cast<uint16_t>(pair << 8 | pair >> 8);
}

// The source bytes of a window from a character on, one bit a byte: `text`
// for a byte placed as itself (blank to 0xA0 but the backslash and the command
// character) or a glyph byte (0xA1 or above), `high` for a glyph byte; bytes
// beyond `length` (the bytes at hand) have neither bit.
struct WindowView {
    uint64_t text = 0;
    uint64_t high = 0;
    size_t length = 0;
};

uint64_t low_bits(size_t count) {
    return count >= source_window_size ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
}

#if defined(__SSE2__)
// The bits for the 16 bytes that one comparison takes.
WindowView classify_part(const uint8_t* bytes) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i high =
        _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(static_cast<char>(first_double_width))), x);
    const __m128i from_blank = _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(' ')), x);
    const __m128i excluded =
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(backslash))),
                     _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(command_character))));
    const __m128i text = _mm_andnot_si128(excluded, from_blank);
    WindowView part;
    part.text = static_cast<uint32_t>(_mm_movemask_epi8(text));
    part.high = static_cast<uint32_t>(_mm_movemask_epi8(high));
    return part;
}
#endif

// The view of the window at `at` (all source_window_size bytes readable,
// `available` of them the source's).
WindowView view_at(const uint8_t* at, size_t available) {
    WindowView view;
#if defined(__SSE2__)
    constexpr size_t compared_at_once = 16;
    for (size_t i = 0; i < source_window_size; i += compared_at_once) {
        const WindowView part = classify_part(at + i);
        view.text |= part.text << i;
        view.high |= part.high << i;
    }
#else
    for (size_t i = 0; i < source_window_size; ++i) {
        view.text |= uint64_t{text_run_start[at[i]]} << i;
        view.high |= uint64_t{at[i] >= first_double_width} << i;
    }
#endif
    view.length = std::min(source_window_size, available);
    const uint64_t in_view = low_bits(view.length);
    view.text &= in_view;
    view.high &= in_view;
    return view;
}

// With box conversion a box-drawing character becomes its pieces, one column
// each (a horizontal line two), so source and output part ways: places plain
// bytes, pieces and glyphs at `at` as long as they start before `room`, a
// character whose pieces would wrap apart left to the careful path. Returns
// the source bytes taken; `placed` is set to the output bytes (the columns).
size_t place_box_run(CompileState& s, const uint8_t* source, size_t available, size_t room,
                     uint8_t* at, size_t& placed) {
    size_t used = 0;
    size_t columns = 0;
    while (columns < room && used < available) {
        const uint8_t b = source[used];
        if (plain_text_bytes[b]) {
            at[columns++] = b;
            ++used;
            continue;
        }
        if (b < first_double_width || used + 1 >= available) break;
        const uint16_t code = code_at(source + used);
        const BoxPiece box = box_piece_of(code);
        if (box.count > 0) {
            const auto count = static_cast<size_t>(box.count);
            if (columns + count > room) break;
            // One piece or two: both written, the second kept only for two.
            at[columns] = box.piece;
            at[columns + 1] = box.piece;
            columns += count;
        } else {
            const uint16_t reference = reference_bytes(s, s.glyph_references, code);
            std::memcpy(at + columns, &reference, sizeof reference);
            columns += 2;
        }
        used += 2;
    }
    placed = columns;
    return used;
}

// A command that places one font character, as it stands at `source` with
// all its bytes at hand: the command character doubled, or x and the two hex
// digits of a font character that is not a backslash closing a link. Its
// length (0 for anything else) and the character.
struct FontCharacterCommand {
    size_t length = 0;
    uint8_t character = 0;
};

FontCharacterCommand font_character_command(const CompileState& s, const uint8_t* source,
                                            size_t available) {
    if (available < 2 || source[0] != command_character) return {};
    if (source[1] == command_character) return {2, command_character};
    uint8_t code = 0;
    if (available < 4 || lower_ascii(source[1]) != letter_font_character ||
        !read_hex_pair(source[2], source[3], code) || code < first_font_char ||
        code > last_font_char || (code == backslash && s.link_open))
        return {};
    return {4, code};
}

// What place_run took: the source bytes (0 when the run cannot start here),
// which the caller skips, and the two bytes behind them (what ended the run
// and, for a command, its letter), read through the run's own pointer: the
// tests on them need not wait for the reader's place to be stored and loaded.
struct RunTaken {
    size_t read = 0;
    uint8_t next = 0;
    uint8_t after_next = 0;
};

RunTaken taken_up_to(const uint8_t* source, size_t read) {
    return {read, source[read], source[read + 1]};
}

// One run of place_text from the reader's unread bytes.
RunTaken place_run(CompileState& s) {
    const uint8_t* source = s.source.block.data() + s.source.place;
    const size_t available = s.source.left;
    // A glyph's lead needs its second byte at hand.
    if (s.in_status_block || (available < 2 && source[0] >= first_double_width)) return {};
    // A full line ends before the run, as placing its first character would end it.
    if (columns_before_wrap(s.column) == 0) new_line(s);
    const int room = columns_before_wrap(s.column);
    start_line_if_new(s);
    ByteBuffer& out = s.document;
    const uint16_t* references = s.glyph_references;
    // A character takes one output byte a column, so source, output and
    // column advance together (but for box pieces): characters may start up
    // to the wrap column, and a glyph that starts just before it takes one
    // byte more.
    const size_t limit = std::min(available, static_cast<size_t>(room));
    uint8_t* at = out.room_behind(limit + source_window_size);
    if (s.box_conversion) {
        size_t placed = 0;
        const size_t taken =
            place_box_run(s, source, available, static_cast<size_t>(room), at, placed);
        out.keep_written(placed);
        if (placed > 0) characters_placed(s, static_cast<int>(placed));
        return taken_up_to(source, taken);
    }
    // Source bytes taken and output bytes placed: the same but for font
    // characters named by commands.
    size_t read = 0;
    size_t placed = 0;
    const auto columns = static_cast<size_t>(room);
    while (placed < columns) {
        const WindowView view = view_at(source + read, available - read);
        const auto run = view.text == ~uint64_t{0}
                             ? source_window_size
                             : static_cast<size_t>(__builtin_ctzll(~view.text));
        uint64_t leads = pair_leads(view.high & low_bits(run));
        // A lead whose second byte is not in the run is placed by itself below.
        const bool split = run > 0 && (leads >> (run - 1) & 1);
        if (split) leads &= ~(uint64_t{1} << (run - 1));
        size_t end = split ? run - 1 : run;
        const size_t room_left = columns - placed;
        const bool wraps = end > room_left;
        if (wraps) {
            // Characters start before the wrap: a glyph at its last column ends behind it.
            leads &= low_bits(room_left);
            end = (leads >> (room_left - 1) & 1) ? room_left + 1 : room_left;
        }
        const uint8_t* from = source + read;
        uint8_t* to = at + placed;
        std::memcpy(to, from, source_window_size);
        for (; leads != 0; leads &= leads - 1) {
            const auto lead = static_cast<size_t>(__builtin_ctzll(leads));
            const uint16_t reference = reference_bytes(s, references, code_at(from + lead));
            std::memcpy(to + lead, &reference, sizeof reference);
        }
        read += end;
        placed += end;
        if (wraps || placed >= columns) break;
        if (split) {
            // The pair goes across the view's end: whole when its second byte is there.
            if (available - read < 2) break;
            const uint16_t reference = reference_bytes(s, references, code_at(source + read));
            std::memcpy(at + placed, &reference, sizeof reference);
            read += 2;
            placed += 2;
            continue;
        }
        if (run == view.length) {
            // The window ended the view: the run goes on in the next, if any.
            if (read == available) break;
            continue;
        }
        // A font character named by a command goes on with the run.
        const FontCharacterCommand named =
            font_character_command(s, source + read, available - read);
        if (named.length == 0) break;
        at[placed++] = named.character;
        read += named.length;
    }
    out.keep_written(placed);
    if (placed > 0) characters_placed(s, static_cast<int>(placed));
    return taken_up_to(source, read);
}

// Commands have their arguments at hand without a read, and nothing failed.
bool plenty_unread(const CompileState& s) {
    return s.outcome == CompileStatus::done && s.source.left > guaranteed_look_ahead;
}

} // namespace

TextTaken place_text(CompileState& s) {
    SourceReader& source = s.source;
    TextTaken taken;
    for (;;) {
        const RunTaken run = place_run(s);
        if (run.read == 0) return taken;
        skip(source, run.read);
        taken.any = true;
        // What ended the run, most often a command or a line feed, and any
        // more such bytes are taken here as the read loop takes them; the
        // text goes on with the next run.
        uint8_t next = run.next;
        uint8_t after_next = run.after_next;
        for (;;) {
            if (!plenty_unread(s)) return taken;
            if (text_run_start[next]) break;
            if (next == command_character) {
                skip(source, 1);
                if (run_command(s, after_next) == CommandResult::end_of_text) {
                    taken.text_ended = true;
                    return taken;
                }
            } else if (next == line_feed) {
                skip(source, 1);
                new_line(s);
            } else if (next == tab_byte) {
                skip(source, 1);
                tab(s);
            } else if (next == carriage_return) {
                skip(source, 1);
            } else {
                return taken;
            }
            next = peek(source, 0);
            after_next = peek(source, 1);
        }
    }
}

} // namespace quill
