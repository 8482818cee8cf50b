#include "extractor/run_decoder.h"

#include "common/document.h"
#include "common/pair_leads.h"
#include "common/source_language.h"
#include "extractor/item_text.h"
#include "extractor/source_writer.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill {

void fill_item_texts(ItemTexts& t, const UncompileState& s) {
    for (int b = 0; b < 256; ++b) {
        auto first = static_cast<uint8_t>(b);
        if (first >= first_glyph_lead) {
            t.action[b] = ItemAction::glyph;
        } else if (first == token_line_end) {
            t.action[b] = ItemAction::line_end;
        } else if (first <= last_token_code) {
            t.action[b] = ItemAction::token;
        } else {
            // Followed by 0, a horizontal piece gives its text when alone.
            uint8_t item[2] = {first, 0};
            size_t written = 0;
            UncompileState state = s;
            decode_item(state, item, sizeof item, t.text[b].data(), written);
            t.length[b] = static_cast<uint8_t>(written);
            t.action[b] = first == box_horizontal                 ? ItemAction::horizontal
                          : written == 1 && t.text[b][0] == first ? ItemAction::self_text
                                                                  : ItemAction::fixed_text;
        }
    }
    for (int b = 0; b < 256; ++b) {
        t.run_start[0][b] =
            t.action[b] == ItemAction::glyph || t.action[b] == ItemAction::self_text;
        t.run_start[1][b] = t.run_start[0][b] && b != backslash;
    }
    for (size_t i = 0; i < t.glyph.size(); ++i) {
        glyph_text(s, i, t.glyph[i].data());
        if (s.info_present && i < s.glyph_count) {
            const uint8_t* entry = s.glyph_code_bytes + 2 * i;
            t.box_glyph[i] =
                box_piece_of(static_cast<uint16_t>(entry[1] << 8 | entry[0])).count > 0;
            t.box_glyphs = t.box_glyphs || t.box_glyph[i];
        }
    }
}

namespace {

// The glyph index of the reference at `at`: its two bytes read big-endian
// less the first lead byte times 256.
size_t reference_index(const uint8_t* at) {
    uint16_t pair;
    std::memcpy(&pair, at, 2);
    return static_cast<uint16_t>(pair << 8 | pair >> 8) - size_t{first_glyph_lead} * 256;
}

// Items are taken in windows of this many bytes, one bit a byte in a mask.
constexpr size_t scan_width = 64;

// Which bytes of the `scan_width` bytes at `at` are font characters that
// stand for themselves (0x1E..0x7E but the command character) and which can
// lead a glyph reference (0xA1 and up).
struct WindowBytes {
    uint64_t self = 0;
    uint64_t high = 0;
};

#if defined(__SSE2__)
WindowBytes classify_window(const uint8_t* at) {
    WindowBytes w;
    for (size_t i = 0; i < scan_width; i += sizeof(__m128i)) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
        // Bytes from 0x80 up compare as negative.
        const __m128i in_range =
            _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(first_plain_char - 1)),
                          _mm_cmplt_epi8(x, _mm_set1_epi8(last_plain_char + 1)));
        const __m128i self = _mm_andnot_si128(
            _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(command_character))), in_range);
        const __m128i high =
            _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(static_cast<char>(first_glyph_lead))), x);
        w.self |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(self))) << i;
        w.high |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(high))) << i;
    }
    return w;
}
#else
WindowBytes classify_window(const uint8_t* at) {
    WindowBytes w;
    for (size_t i = 0; i < scan_width; ++i) {
        const uint8_t b = at[i];
        if (b >= first_plain_char && b <= last_plain_char && b != command_character)
            w.self |= uint64_t{1} << i;
        if (b >= first_glyph_lead) w.high |= uint64_t{1} << i;
    }
    return w;
}
#endif

// The places of `value` among the scan_width bytes at `at`.
uint64_t byte_places(const uint8_t* at, uint8_t value) {
    uint64_t places = 0;
#if defined(__SSE2__)
    for (size_t i = 0; i < scan_width; i += sizeof(__m128i)) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
        const __m128i is = _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(value)));
        places |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(is))) << i;
    }
#else
    for (size_t i = 0; i < scan_width; ++i)
        if (at[i] == value) places |= uint64_t{1} << i;
#endif
    return places;
}

// An item that a run takes writes at most this many text bytes per byte it
// takes (a key-mask token: a command of four bytes for each movement key and
// F1).
constexpr size_t most_text_per_item_byte = (movement_key_count + 1) * 4 / token_size;

// decode_run for one mode, so that each mode's loop carries only its own tests.
template <bool commands>
size_t decode_mode_run(UncompileState& s, const ItemTexts& t, const uint8_t* items,
                       size_t available, OutputBlock& output, GlyphPlaces& places,
                       size_t& line_ends) {
    const uint8_t* p = items;
    uint8_t* o = output.bytes + output.filled;
    // An item that starts before the last link_item_size - 1 bytes is whole.
    const size_t window_room = available >= link_item_size ? available - (link_item_size - 1) : 0;
    const uint8_t* const item_stop = items + window_room;
    uint8_t* const text_stop = output.bytes + output_flush_level + 1;
    // Kept in locals: the text bytes written could alias the state. The box
    // conversion matters to glyph references only when the text lists glyphs
    // that are box-drawing characters.
    bool box_conversion = commands && s.model.box_conversion && t.box_glyphs;
    bool in_link = commands && s.model.link_open;
    const size_t listed = s.info_present ? s.glyph_count : 0;
    size_t entered = s.glyphs_entered;
    // With commands: where the last line end, line-start tokens or item
    // decoded by decode_source_item ended, and the column there.
    const uint8_t* line_start = items;
    int line_start_column = s.model.column;
    // With commands: the next item is one the fast path leaves to
    // decode_source_item.
    bool general = false;
    // Brings the state up to `p`: the characters taken since line_start.
    auto sync = [&] {
        s.glyphs_entered = entered;
        if (commands && p != line_start) {
            CompilerModel& m = s.model;
            m.colour_pending = m.style_pending = m.keys_pending = false;
            // A self-text byte or a glyph byte is one column.
            m.column = line_start_column + static_cast<int>(p - line_start);
            m.line_start_colour = m.line_start_style = false;
        }
        line_start = p;
        line_start_column = s.model.column;
    };
    auto finish = [&] {
        output.filled = static_cast<size_t>(o - output.bytes);
        sync();
        return static_cast<size_t>(p - items);
    };
    for (;;) {
        // Items that start before `safe` have scan_width bytes of the window
        // and as many bytes of room below the flush level ahead of them.
        auto item_room = static_cast<size_t>(item_stop - p);
        auto text_room = o < text_stop ? static_cast<size_t>(text_stop - o) : 0;
        if (item_room < scan_width || text_room < scan_width) return finish();
        const uint8_t* safe = p + std::min(item_room - (scan_width - 1),
                                           (text_room - scan_width) / most_text_per_item_byte + 1);
        while (p < safe) {
            uint8_t b = *p;
            if (!general && t.run_start[in_link][b]) {
                // Text mixes font characters that stand for themselves and
                // glyph references; both take one text byte per item byte.
                // A reference takes the byte behind its lead, whatever it is.
                const WindowBytes bytes = classify_window(p);
                const uint64_t leads = pair_leads(bytes.high);
                const uint64_t glyph_bytes = leads | leads << 1;
                const uint64_t characters =
                    (in_link ? bytes.self & ~byte_places(p, backslash) : bytes.self) | glyph_bytes;
                auto taken = characters == ~uint64_t{0}
                                 ? scan_width
                                 : static_cast<size_t>(std::countr_zero(~characters));
                // A lead whose second byte is behind the window waits for the next.
                if (leads >> (taken - 1) & 1) --taken;
                if constexpr (commands) {
                    // Two blanks from the column before the wrap column on
                    // are a full-width space: left to decode_source_item.
                    const std::ptrdiff_t last =
                        (wrap_column - 1 - line_start_column) + (line_start - p);
                    if (last >= 0 && static_cast<size_t>(last) < taken &&
                        (bytes.self & ~glyph_bytes) >> last & 1 && p[last] == ' ' &&
                        p[last + 1] == ' ') {
                        taken = static_cast<size_t>(last);
                        general = true;
                    }
                }
                std::memcpy(o, p, scan_width);
                const uint64_t taken_leads =
                    taken == scan_width ? leads : leads & ((uint64_t{1} << taken) - 1);
                if (!commands || (entered >= listed && !box_conversion)) {
                    // The references' texts are written over them later.
                    const auto at = static_cast<size_t>(o - output.bytes);
                    const auto bit = static_cast<unsigned>(at % 64);
                    places.words[at / 64] |= taken_leads << bit;
                    places.words[at / 64 + 1] |= taken_leads >> 1 >> (63 - bit);
                } else {
                    // A glyph the text has not listed, or one the box
                    // conversion would take, is left to decode_source_item.
                    for (uint64_t rest = taken_leads; rest != 0; rest &= rest - 1) {
                        const auto lead = static_cast<size_t>(std::countr_zero(rest));
                        const size_t index = reference_index(p + lead);
                        const bool unlisted = index >= entered && index < listed;
                        if ((box_conversion && t.box_glyph[index]) ||
                            (unlisted && index > entered)) {
                            taken = lead;
                            general = true;
                            break;
                        }
                        if (unlisted) ++entered;
                        std::memcpy(o + lead, t.glyph[index].data(), 2);
                    }
                }
                p += taken;
                o += taken;
                if constexpr (!commands) {
                    // Tokens that write nothing are passed here, not through
                    // the loop's tests: a run most often follows them.
                    while (p < safe && t.action[*p] == ItemAction::token &&
                           token_item_size(*p) == token_size && !is_end_token(p[0], p[1]))
                        p += token_size;
                }
                continue;
            }
            if constexpr (commands) {
                general = false;
                if (b == token_line_end) {
                    // A line end and the line-start tokens behind it.
                    TextOut out{o};
                    line_end_as_source(s, out);
                    p += token_size;
                    ++line_ends;
                    if (p[0] == token_colour) {
                        line_start_colour_token(s, out, p[1]);
                        p += token_size;
                    }
                    if (p[0] == token_style_or_key && p[1] < first_hot_key &&
                        !is_end_token(p[0], p[1])) {
                        line_start_style_token(s, out, p[1]);
                        p += token_size;
                    }
                    o += out.size;
                    line_start = p;
                    line_start_column = 0;
                    in_link = false;
                    continue;
                }
                if (t.action[b] == ItemAction::fixed_text || b == box_horizontal) {
                    // Font characters written as commands or as box codes
                    // take a column a byte, as the characters of a run do;
                    // box drawings bring many in a row.
                    do {
                        if (is_horizontal_pair(p)) {
                            TextOut out{o};
                            box_code(s, out, horizontal_pair_code);
                            o += out.size;
                            p += 2;
                            box_conversion = t.box_glyphs;
                        } else if (b >= box_top_left && b <= box_vertical && b != box_horizontal) {
                            TextOut out{o};
                            box_code(s, out, box_codes[b - box_top_left]);
                            o += out.size;
                            ++p;
                            box_conversion = t.box_glyphs;
                        } else {
                            std::memcpy(o, t.text[b].data(), 4);
                            o += t.length[b];
                            ++p;
                        }
                        b = *p;
                    } while (p < safe &&
                             (t.action[b] == ItemAction::fixed_text || b == box_horizontal));
                    continue;
                }
                // Any other item as decode_item takes it, with the look-ahead
                // it would have and room for its longest text.
                const size_t left = available - static_cast<size_t>(p - items);
                if (left < decode_lookahead || o >= text_stop) return finish();
                sync();
                TextOut out{o};
                if (const size_t quick = quick_source_item(s, p, left, out); quick > 0) {
                    // At most a few bytes of text: the room for the next
                    // items stays.
                    o += out.size;
                    p += quick;
                    line_start = p;
                    line_start_column = s.model.column;
                    box_conversion = s.model.box_conversion && t.box_glyphs;
                    continue;
                }
                const size_t consumed = decode_source_item(s, p, left, out);
                o += out.size;
                p += consumed;
                line_start = p;
                line_start_column = s.model.column;
                entered = s.glyphs_entered;
                box_conversion = s.model.box_conversion && t.box_glyphs;
                in_link = s.model.link_open;
                // At the end token, or with text before an item that another
                // call must go on with.
                if (consumed == 0) return finish();
                break; // the text may have taken the room of many items
            }
            switch (t.action[b]) {
            case ItemAction::self_text:
            case ItemAction::glyph:
                break; // taken above
            case ItemAction::fixed_text:
                std::memcpy(o, t.text[b].data(), 4);
                o += t.length[b];
                ++p;
                break;
            case ItemAction::line_end: {
                TextOut out{o};
                out.line_end();
                o += out.size;
                p += 2;
                ++line_ends;
                // The line-start colour and style tokens behind it write nothing.
                if (p[0] == token_colour) p += token_size;
                if (p[0] == token_style_or_key && !is_end_token(p[0], p[1])) p += token_size;
                break;
            }
            case ItemAction::horizontal:
                if (is_horizontal_pair(p)) {
                    TextOut out{o};
                    out.put_code(horizontal_pair_code);
                    o += out.size;
                    p += 2;
                } else {
                    std::memcpy(o, t.text[b].data(), 4);
                    o += t.length[b];
                    ++p;
                }
                break;
            case ItemAction::token:
                // Without commands other tokens write nothing.
                if (is_end_token(b, p[1])) return finish(); // decode_item finishes there
                p += token_item_size(b);
                break;
            }
        }
    }
}

} // namespace

size_t decode_run(UncompileState& s, const ItemTexts& t, const uint8_t* items, size_t available,
                  OutputBlock& output, GlyphPlaces& places, size_t& line_ends) {
    return s.save_commands
               ? decode_mode_run<true>(s, t, items, available, output, places, line_ends)
               : decode_mode_run<false>(s, t, items, available, output, places, line_ends);
}

void write_glyph_texts(const ItemTexts& t, GlyphPlaces& places, uint8_t* bytes, size_t size) {
    const size_t words = std::min(size / 64 + 2, places.words.size());
    for (size_t w = 0; w < words; ++w) {
        uint64_t rest = places.words[w];
        if (rest == 0) continue;
        places.words[w] = 0;
        uint8_t* const row = bytes + 64 * w;
        do {
            const auto lead = static_cast<size_t>(std::countr_zero(rest));
            std::memcpy(row + lead, t.glyph[reference_index(row + lead)].data(), 2);
            rest &= rest - 1;
        } while (rest != 0);
    }
}

} // namespace quill
