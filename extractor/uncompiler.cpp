#include "extractor/uncompiler.h"

#include "common/document.h"
#include "common/source_language.h"
#include "extractor/block_writer.h"
#include "extractor/picture_name_form.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill {

namespace {

// Font characters that stand for themselves (the command character is
// written as its own command).
constexpr uint8_t first_plain_char = 0x1E;
constexpr uint8_t last_plain_char = 0x7E;

// GB2312 codes written for the box-drawing pieces 0x7F..0x88; the crossing is
// written as a font character.
constexpr auto box_codes = [] {
    std::array<uint16_t, box_vertical - box_top_left + 1> codes{};
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = box_code_of(static_cast<uint8_t>(box_top_left + i));
    return codes;
}();
static_assert(std::find(box_codes.begin(), box_codes.end(), 0) == box_codes.end());
// Two horizontal pieces are the one code that gives them.
constexpr uint16_t horizontal_pair_code = box_code_of(box_horizontal);
static_assert(box_piece_of(horizontal_pair_code).count == 2);

struct TextOut {
    uint8_t* at;
    size_t size = 0;
    void put(uint8_t b) { at[size++] = b; }
    void put_code(uint16_t code) {
        put(static_cast<uint8_t>(code >> 8));
        put(static_cast<uint8_t>(code));
    }
    void command(uint8_t letter) { size += write_command(at + size, letter); }
    void hex_command(uint8_t letter, uint8_t value) {
        size += write_hex_command(at + size, letter, value);
    }
    void decimal_command(uint8_t letter, uint8_t value) {
        size += write_decimal_command(at + size, letter, value);
    }
    void key_command(uint8_t letter, uint8_t key) {
        size += write_key_command(at + size, letter, key);
    }
};

void font_char_as_command(TextOut& out, const UncompileState& s, uint8_t code) {
    if (s.save_commands)
        out.hex_command(letter_font_character, code);
    else
        out.put(' ');
}

void glyph_reference(TextOut& out, const UncompileState& s, uint8_t first, uint8_t second) {
    size_t index = static_cast<size_t>(glyph_index(first, second));
    if (!s.info_present || index >= s.glyph_count) {
        out.put(' ');
        out.put(' ');
        return;
    }
    const uint8_t* entry = s.glyph_code_bytes + 2 * index;
    out.put(entry[1]);
    out.put(entry[0]);
}

void style_token(TextOut& out, UncompileState& s, uint8_t style) {
    uint8_t changed = static_cast<uint8_t>(style ^ s.current_style);
    s.current_style = style;
    if (changed & style_underline) out.command(letter_underline_sign);
    if (changed & style_overline) out.command(letter_overline_sign);
}

void colour_token(TextOut& out, UncompileState& s, uint8_t value) {
    uint8_t colour = static_cast<uint8_t>(value ^ s.colour_mask);
    if (colour == s.current_colour) return;
    out.hex_command(letter_colour, colour);
    s.current_colour = colour;
}

void key_mask_token(TextOut& out, UncompileState& s, uint8_t mask) {
    uint8_t changed = static_cast<uint8_t>(mask ^ s.enabled_keys);
    if (changed == 0) return;
    s.enabled_keys = mask;
    // The movement keys one by one; a change of F1 alone writes nothing.
    for (int bit = 0; bit < movement_key_count; ++bit) {
        uint8_t b = static_cast<uint8_t>(1u << bit);
        if (!(changed & b)) continue;
        out.command(mask & b ? letter_enable_keys : letter_disable_keys);
        out.put(key_names[bit].first);
        out.put(key_names[bit].second);
    }
}

void picture_token(TextOut& out, UncompileState& s, uint8_t number) {
    char digits[2];
    put_picture_number(digits, number);
    if (number > s.highest_picture) {
        out.command(letter_picture_name);
        for (const char* c = picture_name_prefix; *c != 0; ++c)
            out.put(static_cast<uint8_t>(*c));
        out.put(static_cast<uint8_t>(digits[0]));
        out.put(static_cast<uint8_t>(digits[1]));
        out.put(picture_name_close);
        s.highest_picture = number;
    } else {
        out.command(letter_picture_again);
        out.put(static_cast<uint8_t>(digits[0]));
        out.put(static_cast<uint8_t>(digits[1]));
    }
}

void link_token(TextOut& out, const UncompileState& s, uint8_t number, uint8_t highlight) {
    out.size += write_link_command(out.at + out.size, number, highlight, s.current_colour);
}

// Tokens with /e; `item` holds the code and the operand (and for a link the
// highlight token behind them).
[[gnu::always_inline]] inline void token_as_command(TextOut& out, UncompileState& s,
                                                    const uint8_t* item) {
    uint8_t code = item[0];
    uint8_t v = item[1];
    switch (code) {
    case token_style_or_key:
        if (v < 0x20)
            style_token(out, s, v);
        else if (v < topic_anchor_bit)
            out.key_command(letter_hot_key, v);
        else
            out.key_command(letter_topic, static_cast<uint8_t>(v & ~topic_anchor_bit));
        break;
    case token_colour:
        colour_token(out, s, v);
        break;
    case token_key_mask:
        key_mask_token(out, s, v);
        break;
    case token_picture:
        picture_token(out, s, v);
        break;
    case token_link:
        link_token(out, s, v, item[3]);
        break;
    case token_link_anchor:
        out.decimal_command(letter_link_anchor, v);
        break;
    case token_skip:
        out.decimal_command(letter_skip, v);
        break;
    default:
        break; // codes that are never written have no text
    }
}

} // namespace

size_t decode_item(UncompileState& s, const uint8_t* item, size_t available, uint8_t* out_bytes,
                   size_t& out_size) {
    TextOut out{out_bytes};
    out_size = 0;
    if (available == 0) return 0;
    uint8_t b = item[0];

    if (b >= first_glyph_lead || b <= last_token_code) {
        if (available < 2) return 0;
        if (b >= first_glyph_lead) {
            glyph_reference(out, s, b, item[1]);
            out_size = out.size;
            return 2;
        }
        if (b == token_line_end) {
            out.put('\r');
            out.put('\n');
            out_size = out.size;
            return 2;
        }
        if (is_end_token(b, item[1])) return 0;
        size_t length = b == token_link ? link_item_size : token_size;
        if (available < length) return 0;
        if (s.save_commands) token_as_command(out, s, item);
        out_size = out.size;
        return length;
    }

    size_t consumed = 1;
    if (b >= first_plain_char && b <= last_plain_char) {
        if (b == command_character)
            out.command(command_character);
        else
            out.put(b);
    } else if (b == box_horizontal) {
        if (available >= 2 && item[1] == box_horizontal) {
            out.put_code(horizontal_pair_code);
            consumed = 2;
        } else {
            font_char_as_command(out, s, b);
        }
    } else if (b >= box_top_left && b <= box_vertical) {
        out.put_code(box_codes[b - box_top_left]);
    } else {
        font_char_as_command(out, s, b);
    }
    out_size = out.size;
    return consumed;
}

namespace {

// How the run decoder treats an item, by its first byte.
enum class ItemAction : uint8_t { self_text, fixed_text, glyph, line_end, token, horizontal };

// For the mode of one run: each item's text where its first byte alone
// decides it, and the two text bytes of every glyph reference.
struct ItemTexts {
    std::array<ItemAction, 256> action{};
    std::array<uint8_t, 256> length{};
    std::array<std::array<uint8_t, 4>, 256> text{};
    std::array<std::array<uint8_t, 2>, 256 * (256 - first_glyph_lead)> glyph{};
};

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
    size_t known = s.info_present ? std::min(s.glyph_count, t.glyph.size()) : 0;
    for (size_t i = 0; i < t.glyph.size(); ++i) {
        if (i < known)
            t.glyph[i] = {s.glyph_code_bytes[2 * i + 1], s.glyph_code_bytes[2 * i]};
        else
            t.glyph[i] = {' ', ' '};
    }
}

// How many of the `scan_width` bytes at `at` are font characters that stand
// for themselves (0x1E..0x7E but the command character), counted from the
// first.
#if defined(__SSE2__)
constexpr size_t scan_width = 16;

size_t self_text_prefix(const uint8_t* at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // Bytes from 0x80 up compare as negative.
    const __m128i in_range = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(first_plain_char - 1)),
                                           _mm_cmplt_epi8(x, _mm_set1_epi8(last_plain_char + 1)));
    const __m128i self = _mm_andnot_si128(
        _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(command_character))), in_range);
    auto mask = static_cast<uint32_t>(_mm_movemask_epi8(self));
    return static_cast<size_t>(std::countr_zero(~mask));
}
#else
constexpr size_t scan_width = 8;

size_t self_text_prefix(const uint8_t* at) {
    size_t count = 0;
    while (count < scan_width && at[count] >= first_plain_char && at[count] <= last_plain_char &&
           at[count] != command_character)
        ++count;
    return count;
}
#endif

// Most lines start with a colour and a style token that restate those in
// effect; with commands they write nothing.
bool restates_colour_or_style(const UncompileState& s, uint8_t code, uint8_t operand) {
    return (code == token_colour &&
            static_cast<uint8_t>(operand ^ s.colour_mask) == s.current_colour) ||
           (code == token_style_or_key && operand == s.current_style);
}

// An item writes at most this many text bytes per byte it takes (a key-mask
// token: six commands of four bytes).
constexpr size_t most_text_per_item_byte = longest_item_text / 2;

// Decodes items as decode_item does while at least four bytes of the window
// are left (so no item is cut) and the output block has not passed its flush
// level, and stops before the end token; the last few items before either
// limit are left to decode_item. Returns the bytes consumed; adds the line
// ends to `line_ends` for the caller to turn the indicator.
size_t decode_run(UncompileState& s, const ItemTexts& t, const uint8_t* items, size_t available,
                  OutputBlock& output, size_t& line_ends) {
    const uint8_t* p = items;
    uint8_t* o = output.bytes + output.filled;
    const size_t window_room = available > 3 ? available - 3 : 0;
    const uint8_t* const item_stop = items + window_room;
    uint8_t* const text_stop = output.bytes + output_flush_level + 1;
    auto finish = [&] {
        output.filled = static_cast<size_t>(o - output.bytes);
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
            // Text mostly alternates between runs of font characters that
            // stand for themselves and runs of glyph references.
            uint8_t b = *p;
            if (t.action[b] == ItemAction::self_text) {
                for (;;) {
                    std::memcpy(o, p, scan_width);
                    size_t taken = self_text_prefix(p);
                    p += taken;
                    o += taken;
                    if (taken < scan_width || p >= safe) break;
                }
                if (p >= safe) break;
                b = *p;
            }
            if (b >= first_glyph_lead) {
                do {
                    uint16_t pair;
                    std::memcpy(&pair, p, 2);
                    // The reference's two bytes read big-endian are its index
                    // plus the first lead byte times 256.
                    size_t index = static_cast<uint16_t>(pair << 8 | pair >> 8) -
                                   size_t{first_glyph_lead} * 256;
                    std::memcpy(o, t.glyph[index].data(), 2);
                    o += 2;
                    p += 2;
                } while (p < safe && *p >= first_glyph_lead);
                continue;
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
            case ItemAction::line_end:
                o[0] = '\r';
                o[1] = '\n';
                o += 2;
                p += 2;
                ++line_ends;
                break;
            case ItemAction::horizontal:
                if (p[1] == box_horizontal) {
                    o[0] = static_cast<uint8_t>(horizontal_pair_code >> 8);
                    o[1] = static_cast<uint8_t>(horizontal_pair_code);
                    o += 2;
                    p += 2;
                } else {
                    std::memcpy(o, t.text[b].data(), 4);
                    o += t.length[b];
                    ++p;
                }
                break;
            case ItemAction::token:
                if (is_end_token(b, p[1])) return finish(); // decode_item finishes there
                if (s.save_commands && !restates_colour_or_style(s, b, p[1])) {
                    TextOut out{o};
                    token_as_command(out, s, p);
                    o += out.size;
                }
                p += b == token_link ? link_item_size : token_size;
                break;
            }
        }
    }
}

// Turns the indicator for the line ends decoded so far.
void turn_indicator(const UncompileState& s, size_t& line_ends) {
    if (s.spinner != nullptr) spin_steps(*s.spinner, line_ends);
    line_ends = 0;
}

// Where filled blocks go: straight to the sink, or, when a second block and
// a thread are at hand, to the block writer while decoding fills the other
// block. Either way the indicator turns for a block's lines only after the
// block before it was written, as when each block is written at once.
struct BlockOutput {
    OutputBlock& block;
    OutputSink& sink;
    uint8_t* const own_bytes; // the caller's block
    std::unique_ptr<uint8_t[]> second_block;
    uint8_t* other_bytes = nullptr; // the block not being filled
    BlockWriter writer;
    bool behind = false;

    BlockOutput(OutputBlock& output, OutputSink& to)
        : block(output), sink(to), own_bytes(output.bytes) {
        if (sink.discard) return;
        second_block.reset(new (std::nothrow) uint8_t[work_block_size]);
        other_bytes = second_block.get();
        behind = second_block && start_block_writer(writer, sink);
    }
    ~BlockOutput() {
        stop_block_writer(writer);
        block.bytes = own_bytes;
    }
};

// False when a write before was refused: its error comes first.
bool earlier_blocks_written(BlockOutput& out) {
    return !out.behind || wait_for_block_writer(out.writer);
}

// Writes the filled block after turning the indicator for its lines; false
// when this or an earlier write was refused.
bool put_block(BlockOutput& out, const UncompileState& s, size_t& line_ends) {
    if (!earlier_blocks_written(out)) return false;
    turn_indicator(s, line_ends);
    if (!out.behind) return flush_output(out.block, out.sink);
    hand_over_block(out.writer, out.block.bytes, out.block.filled);
    std::swap(out.block.bytes, out.other_bytes);
    out.block.filled = 0;
    return true;
}

} // namespace

UncompileFailure uncompile(UncompileState& state, ProgramInput& input, InputWindow& window,
                           OutputBlock& output, OutputSink& sink) {
    ItemTexts texts;
    fill_item_texts(texts, state);
    size_t line_ends = 0;
    BlockOutput out(output, sink);
    for (;;) {
        if (output.filled > output_flush_level && !put_block(out, state, line_ends))
            return UncompileFailure::write_error;
        // Keep at least four unread bytes, so that no item is split by a refill.
        if (window.count <= 3 && !window.exhausted) {
            std::memmove(window.bytes, window.bytes + window.start, window.count);
            window.start = 0;
            int64_t got =
                read_program(input, window.bytes + window.count, window_capacity - window.count);
            if (got < 0) {
                if (!earlier_blocks_written(out)) return UncompileFailure::write_error;
                turn_indicator(state, line_ends);
                return UncompileFailure::read_error;
            }
            if (got == 0) window.exhausted = true;
            window.count += static_cast<size_t>(got);
            continue;
        }
        size_t run =
            decode_run(state, texts, window.bytes + window.start, window.count, output, line_ends);
        if (run > 0) {
            window.start += run;
            window.count -= run;
            continue;
        }
        size_t written = 0;
        const uint8_t* item = window.bytes + window.start;
        size_t consumed =
            decode_item(state, item, window.count, output.bytes + output.filled, written);
        output.filled += written;
        if (consumed == 0) break;
        if (item[0] == token_line_end) ++line_ends;
        window.start += consumed;
        window.count -= consumed;
    }
    output.bytes[output.filled++] = text_end_byte;
    if (!put_block(out, state, line_ends) || !earlier_blocks_written(out))
        return UncompileFailure::write_error;
    return UncompileFailure::none;
}

} // namespace quill
