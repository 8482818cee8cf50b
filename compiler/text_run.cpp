#include "compiler/text_run.h"

#include "common/document.h"
#include "common/pair_leads.h"
#include "common/source_language.h"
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

bool starts_text_run(const uint8_t* source, size_t available) {
    uint8_t b = source[0];
    return plain_text_bytes[b] || (b >= first_double_width && available >= 2);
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

// The GB2312 code of the character whose lead byte is at `lead`.
uint16_t code_at(const uint8_t* lead) {
    uint16_t pair;
    std::memcpy(&pair, lead, sizeof pair);
    return static_cast<uint16_t>(pair << 8 | pair >> 8);
}

// One bit a byte in a 64-bit mask.
constexpr size_t window_size = 64;

#if defined(__SSE2__)
// For a window: bit i of `text` is set when byte i is placed as itself
// (blank to 0xA0 without the backslash and the command character) or is a
// glyph byte (0xA1 or above), bit i of `high` when it is a glyph byte.
struct WindowBytes {
    uint64_t text;
    uint64_t high;
};

// The same for the 16 bytes that one comparison takes.
WindowBytes classify_half(const uint8_t* bytes) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i high =
        _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(static_cast<char>(first_double_width))), x);
    const __m128i from_blank = _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(' ')), x);
    const __m128i excluded =
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(backslash))),
                     _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(command_character))));
    const __m128i text = _mm_andnot_si128(excluded, from_blank);
    return WindowBytes{static_cast<uint32_t>(_mm_movemask_epi8(text)),
                       static_cast<uint32_t>(_mm_movemask_epi8(high))};
}

WindowBytes classify_window(const uint8_t* bytes) {
    constexpr size_t compared_at_once = 16;
    WindowBytes w{0, 0};
    for (size_t i = 0; i < window_size; i += compared_at_once) {
        const WindowBytes q = classify_half(bytes + i);
        w.text |= q.text << i;
        w.high |= q.high << i;
    }
    return w;
}

// A window of glyph bytes is whole glyphs (a window starts at a character):
// their references at once when all are listed already.
bool listed_glyphs(const uint16_t* references, const uint8_t* source, uint8_t* out) {
    uint16_t found[window_size / 2];
    bool all_listed = true;
    for (size_t k = 0; k < window_size / 2; ++k) {
        found[k] = references[code_at(source + 2 * k)];
        all_listed &= found[k] != 0;
    }
    if (all_listed) std::memcpy(out, found, sizeof found);
    return all_listed;
}
#endif

// Places what it can of the window_size source bytes at `source` (all of
// them read): plain bytes and whole glyphs, no character starting at or
// beyond `room`. Writes up to window_size bytes at `out`; returns the bytes
// taken, 0 when the first byte needs the careful path.
size_t place_window(CompileState& s, const uint16_t* references, const uint8_t* source,
                    uint8_t* out, size_t room) {
#if defined(__SSE2__)
    const WindowBytes bytes = classify_window(source);
    constexpr uint64_t whole_window = ~uint64_t{0};
    if (bytes.text == whole_window && bytes.high == 0 && room >= window_size) {
        std::memcpy(out, source, window_size);
        return window_size;
    }
    if (bytes.high == whole_window && room >= window_size - 1 &&
        listed_glyphs(references, source, out))
        return window_size;
    const uint64_t good = bytes.text;
    const auto run = good == whole_window ? uint32_t{window_size}
                                          : static_cast<uint32_t>(__builtin_ctzll(~good));
    if (run == 0) return 0;
    const uint64_t in_run = run == window_size ? whole_window : (uint64_t{1} << run) - 1;
    uint64_t leads = pair_leads(bytes.high & in_run);
    size_t end = run;
    // A lead whose second byte is not in the run is left to the careful path.
    if (leads >> (run - 1) & 1) {
        end = run - 1;
        leads &= ~(uint64_t{1} << (run - 1));
    }
    if (end > room) {
        // Characters start before `room`: a glyph at room - 1 ends behind it.
        leads &= (uint64_t{1} << room) - 1;
        end = (leads >> (room - 1) & 1) ? room + 1 : room;
    }
    std::memcpy(out, source, window_size);
    for (; leads != 0; leads &= leads - 1) {
        const auto lead = static_cast<uint32_t>(__builtin_ctzll(leads));
        const uint16_t reference = reference_bytes(s, references, code_at(source + lead));
        std::memcpy(out + lead, &reference, sizeof reference);
    }
    return end;
#else
    (void)s, (void)references, (void)source, (void)out, (void)room;
    return 0;
#endif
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
            if (columns + static_cast<size_t>(box.count) > room) break;
            for (int i = 0; i < box.count; ++i)
                at[columns++] = box.piece;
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

} // namespace

size_t place_text_run(CompileState& s, const uint8_t* source, size_t available) {
    const int room = columns_before_wrap(s.column);
    if (s.in_status_block || room == 0 || available == 0 || !starts_text_run(source, available))
        return 0;
    start_line_if_new(s);
    ByteBuffer& out = s.document;
    const uint16_t* references = s.glyph_references;
    // A character takes one output byte a column, so source, output and
    // column advance together (but for box pieces): characters may start up
    // to the wrap column, and a glyph that starts just before it takes one
    // byte more.
    const size_t limit = std::min(available, static_cast<size_t>(room));
    const size_t start = out.size();
    out.resize(start + limit + window_size);
    uint8_t* at = out.data() + start;
    if (s.box_conversion) {
        size_t placed = 0;
        const size_t taken =
            place_box_run(s, source, available, static_cast<size_t>(room), at, placed);
        out.resize(start + placed);
        if (placed > 0) characters_placed(s, static_cast<int>(placed));
        return taken;
    }
    // Source bytes taken and output bytes placed: the same but for font
    // characters named by commands.
    size_t read = 0;
    size_t placed = 0;
    const auto columns = static_cast<size_t>(room);
    for (;;) {
        while (placed < columns && available - read >= window_size) {
            size_t taken =
                place_window(s, references, source + read, at + placed, columns - placed);
            read += taken;
            placed += taken;
            // A window cut short stopped at something for the careful path.
            if (taken < window_size) break;
        }
        while (placed < columns && read < available) {
            uint8_t b = source[read];
            if (plain_text_bytes[b]) {
                at[placed++] = b;
                ++read;
                continue;
            }
            if (b < first_double_width || read + 1 >= available) break;
            const uint16_t reference = reference_bytes(s, references, code_at(source + read));
            std::memcpy(at + placed, &reference, sizeof reference);
            read += 2;
            placed += 2;
        }
        if (placed >= columns) break;
        // A font character named by a command goes on with the run.
        const FontCharacterCommand named =
            font_character_command(s, source + read, available - read);
        if (named.length == 0) break;
        at[placed++] = named.character;
        read += named.length;
    }
    out.resize(start + placed);
    if (placed > 0) characters_placed(s, static_cast<int>(placed));
    return read;
}

} // namespace quill
