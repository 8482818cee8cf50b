#include "extractor/uncompiler.h"

#include "common/document.h"
#include "extractor/number_forms.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quill {

namespace {

constexpr uint8_t command_char = 0x60;
constexpr uint8_t end_of_text = 0x1A;
constexpr uint8_t first_plain_char = 0x1E;
constexpr uint8_t last_plain_char = 0x7E;

// GB2312 codes of the box-drawing font characters 0x7F..0x88 (0x87 only in pairs).
constexpr uint16_t box_codes[] = {0xA9B0, 0xA9B4, 0xA9B8, 0xA9BC, 0xA9C0,
                                  0xA9C8, 0xA9D0, 0xA9D8, 0xA9A4, 0xA9A6};
// Key names by key-mask bit, bit 0 first.
constexpr char key_names[] = "uppuhodnpden";
constexpr int named_key_bits = 6;

struct TextOut {
    uint8_t* at;
    size_t size = 0;
    void put(uint8_t b) { at[size++] = b; }
    void put_code(uint16_t code) {
        put(static_cast<uint8_t>(code >> 8));
        put(static_cast<uint8_t>(code));
    }
    void command(char letter) {
        put(command_char);
        put(static_cast<uint8_t>(letter));
    }
    void two(void (*form)(char*, uint8_t), uint8_t value) {
        char digits[2];
        form(digits, value);
        put(static_cast<uint8_t>(digits[0]));
        put(static_cast<uint8_t>(digits[1]));
    }
};

void font_char_as_command(TextOut& out, const UncompileState& s, uint8_t code) {
    if (s.save_commands) {
        out.command('x');
        out.two(put_hex2, code);
    } else {
        out.put(' ');
    }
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
    if (changed & style_underline) out.command('_');
    if (changed & style_overline) out.command('-');
}

void colour_token(TextOut& out, UncompileState& s, uint8_t value) {
    uint8_t colour = static_cast<uint8_t>(value ^ s.colour_mask);
    if (colour == s.current_colour) return;
    out.command('c');
    out.two(put_hex2, colour);
    s.current_colour = colour;
}

void key_mask_token(TextOut& out, UncompileState& s, uint8_t mask) {
    uint8_t changed = static_cast<uint8_t>(mask ^ s.enabled_keys);
    if (changed == 0) return;
    s.enabled_keys = mask;
    for (int bit = 0; bit < named_key_bits; ++bit) {
        uint8_t b = static_cast<uint8_t>(1u << bit);
        if (!(changed & b)) continue;
        out.command(mask & b ? 'e' : 'd');
        out.put(static_cast<uint8_t>(key_names[2 * bit]));
        out.put(static_cast<uint8_t>(key_names[2 * bit + 1]));
    }
}

void picture_token(TextOut& out, UncompileState& s, uint8_t number) {
    char digits[2];
    put_picture_number(digits, number);
    if (number > s.highest_picture) {
        out.command('{');
        out.put('q');
        out.put('z');
        out.put(static_cast<uint8_t>(digits[0]));
        out.put(static_cast<uint8_t>(digits[1]));
        out.put('}');
        s.highest_picture = number;
    } else {
        out.command('<');
        out.put(static_cast<uint8_t>(digits[0]));
        out.put(static_cast<uint8_t>(digits[1]));
    }
}

void link_token(TextOut& out, const UncompileState& s, uint8_t number, uint8_t highlight) {
    out.command('\\');
    out.two(put_decimal2, number);
    uint8_t exchanged = static_cast<uint8_t>(highlight << 4 | highlight >> 4);
    if (exchanged != s.current_colour) out.two(put_hex2, highlight);
}

// Tokens with /e; `item` holds the code and the operand (and for a link the
// highlight token behind them).
void token_as_command(TextOut& out, UncompileState& s, const uint8_t* item) {
    uint8_t code = item[0];
    uint8_t v = item[1];
    switch (code) {
    case token_style_or_key:
        if (v < 0x20)
            style_token(out, s, v);
        else if (v < topic_anchor_bit) {
            out.command('k');
            out.put(v);
        } else {
            out.command('t');
            out.put(static_cast<uint8_t>(v & 0x7F));
        }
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
        out.command('#');
        out.two(put_decimal2, v);
        break;
    case token_skip:
        out.command('s');
        out.two(put_decimal2, v);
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
            if (s.spinner != nullptr) spin_step(*s.spinner);
            return 2;
        }
        if (is_end_token(b, item[1])) return 0;
        size_t length = b == token_link ? 4 : 2;
        if (available < length) return 0;
        if (s.save_commands) token_as_command(out, s, item);
        out_size = out.size;
        return length;
    }

    size_t consumed = 1;
    if (b >= first_plain_char && b <= last_plain_char) {
        out.put(b);
        if (b == command_char) out.put(b);
    } else if (b == box_horizontal) {
        if (available >= 2 && item[1] == box_horizontal) {
            out.put_code(box_codes[box_horizontal - box_top_left]);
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

// Bytes that stand for themselves in the text: font characters 0x1E..0x7E
// except the command character, which is doubled.
constexpr std::array<bool, 256> self_text_bytes = [] {
    std::array<bool, 256> self{};
    for (int b = first_plain_char; b <= last_plain_char; ++b)
        self[b] = b != command_char;
    return self;
}();

// Copies the run of items at the window's start that are plain characters,
// glyph references, line ends or (without commands) tokens, as decode_item
// would write them, while the output block
// has room below its flush level; returns the bytes taken. Leaves the last
// bytes of the window to decode_item, so a refill still keeps every item whole.
size_t copy_text_run(const UncompileState& s, const uint8_t* items, size_t available,
                     OutputBlock& output) {
    if (available <= 3) return 0;
    size_t end = available - 3;
    size_t room = output_flush_level - std::min(output.filled, output_flush_level);
    if (end > room) end = room;
    uint8_t* out = output.bytes + output.filled;
    size_t at = 0;
    size_t written = 0;
    while (at < end) {
        uint8_t b = items[at];
        if (self_text_bytes[b]) {
            out[written++] = b;
            ++at;
            continue;
        }
        if (b < first_glyph_lead) {
            if (b == token_line_end) {
                out[written] = '\r';
                out[written + 1] = '\n';
                written += 2;
                at += 2;
                if (s.spinner != nullptr) spin_step(*s.spinner);
                continue;
            }
            if (b > last_token_code || is_end_token(b, items[at + 1])) break;
            if (s.save_commands) {
                // With commands, the line-start tokens that restate the colour
                // and style in effect write nothing; others go to decode_item.
                bool restated =
                    (b == token_colour &&
                     static_cast<uint8_t>(items[at + 1] ^ s.colour_mask) == s.current_colour) ||
                    (b == token_style_or_key && items[at + 1] == s.current_style);
                if (!restated) break;
                at += 2;
                continue;
            }
            // Without commands every other token writes nothing.
            at += b == token_link ? 4 : 2;
            continue;
        }
        size_t index = static_cast<size_t>(glyph_index(b, items[at + 1]));
        if (s.info_present && index < s.glyph_count) {
            const uint8_t* entry = s.glyph_code_bytes + 2 * index;
            out[written] = entry[1];
            out[written + 1] = entry[0];
        } else {
            out[written] = ' ';
            out[written + 1] = ' ';
        }
        written += 2;
        at += 2;
    }
    output.filled += written;
    return at;
}

} // namespace

UncompileFailure uncompile(UncompileState& state, ProgramInput& input, InputWindow& window,
                           OutputBlock& output, OutputSink& sink) {
    for (;;) {
        if (output.filled > output_flush_level && !flush_output(output, sink))
            return UncompileFailure::write_error;
        // Keep at least four unread bytes, so that no item is split by a refill.
        if (window.count <= 3 && !window.exhausted) {
            std::memmove(window.bytes, window.bytes + window.start, window.count);
            window.start = 0;
            int64_t got =
                read_program(input, window.bytes + window.count, window_capacity - window.count);
            if (got < 0) return UncompileFailure::read_error;
            if (got == 0) window.exhausted = true;
            window.count += static_cast<size_t>(got);
            continue;
        }
        size_t run = copy_text_run(state, window.bytes + window.start, window.count, output);
        if (run > 0) {
            window.start += run;
            window.count -= run;
            continue;
        }
        size_t written = 0;
        size_t consumed = decode_item(state, window.bytes + window.start, window.count,
                                      output.bytes + output.filled, written);
        output.filled += written;
        if (consumed == 0) break;
        window.start += consumed;
        window.count -= consumed;
    }
    output.bytes[output.filled++] = end_of_text;
    return flush_output(output, sink) ? UncompileFailure::none : UncompileFailure::write_error;
}

} // namespace quill
