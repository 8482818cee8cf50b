/*
 * Carries out one source command at a time: run_command picks a handler by letter, and the handler
 * checks its arguments by peeking before it takes them from the source. Accepted commands write
 * tokens through the output functions, change the running colour, style, key mask or link state,
 * or set bytes in the viewer settings. Writing may close a full status block and bring back the
 * document's column, colour and style, so handlers make room before they use or change those
 * values.
 */
#include "compiler/compile_commands.h"

#include "common/document.h"
#include "common/program_layout.h"
#include "common/source_language.h"
#include "compiler/compile_output.h"

#include <algorithm>
#include <string>

namespace quill {

namespace {

bool unread(CompileState& s, size_t count) {
    return ensure_unread(s.source, count);
}

// Offsets count from the next unread byte. With the command letter at 0, its digits are at 1 and
// 2; nothing is consumed here, so the caller can still refuse.
inline bool hex_at(CompileState& s, size_t ahead, uint8_t& value) {
    return unread(s, ahead + 2) &&
           read_hex_pair(peek(s.source, ahead), peek(s.source, ahead + 1), value);
}

bool decimal_at(CompileState& s, size_t ahead, int& value) {
    return unread(s, ahead + 2) &&
           read_decimal_pair(peek(s.source, ahead), peek(s.source, ahead + 1), value);
}

// To be called before anything is skipped, or the letter would not be left to appear as text.
CommandResult refuse(CompileState& s) {
    place_byte(s, command_character);
    return CommandResult::done;
}

CommandResult colour_command(CompileState& s) {
    uint8_t colour;
    if (!hex_at(s, 1, colour)) return refuse(s);
    skip(s.source, 3);
    make_room_for_token(s, colour_kind);
    put_token(s, colour_kind, colour);
    s.colour = colour;
    // A new colour ends an open link without a closing token; a backslash code after it is then
    // placed as a character.
    s.link_open = false;
    return CommandResult::done;
}

CommandResult style_command(CompileState& s, uint8_t bits) {
    skip(s.source, 1);
    // Room comes before the toggle: closing the status block restores the document's style, which
    // would overwrite a change already made.
    make_room_for_token(s, style_kind);
    s.style ^= bits;
    put_token(s, style_kind, s.style);
    return CommandResult::done;
}

CommandResult font_character_command(CompileState& s) {
    uint8_t code;
    // Codes outside the font's range are refused while the digits are still unread, so they show
    // as typed.
    if (!hex_at(s, 1, code) || code < first_font_char || code > last_font_char) return refuse(s);
    skip(s.source, 3);
    if (code == backslash && s.link_open)
        close_link(s);
    else
        place_byte(s, code);
    return CommandResult::done;
}

// k and t: a key character 0x20..0x7F, letters in lower case.
bool hot_key_at(CompileState& s, uint8_t& key) {
    // Hot keys and topics have no place in the title line, where they are refused.
    if (s.in_title_line || !unread(s, 2)) return false;
    uint8_t c = peek(s.source, 1);
    if (c < first_hot_key || c > last_hot_key) return false;
    key = lower_ascii(c);
    return true;
}

CommandResult hot_key_command(CompileState& s) {
    uint8_t key;
    if (!hot_key_at(s, key)) return refuse(s);
    skip(s.source, 2);
    append_token(s, token_style_or_key, key);
    return CommandResult::done;
}

CommandResult topic_command(CompileState& s) {
    uint8_t key;
    if (!hot_key_at(s, key)) return refuse(s);
    skip(s.source, 2);
    // The anchor goes to the start of the line even when the command stands in the middle of it.
    // Of several on one line, the latest comes first.
    insert_at_line_start(s, token_style_or_key, static_cast<uint8_t>(key | topic_anchor_bit));
    return CommandResult::done;
}

CommandResult key_mask_command(CompileState& s, bool enable) {
    if (!unread(s, 3)) return refuse(s);
    uint8_t mask = key_mask_of_name(peek(s.source, 1), peek(s.source, 2));
    // A mask of zero means that the two characters name no key.
    if (mask == 0) return refuse(s);
    skip(s.source, 3);
    make_room_for_token(s, keys_kind);
    if (enable)
        s.enabled_keys = static_cast<uint8_t>(s.enabled_keys | mask);
    else
        s.enabled_keys = static_cast<uint8_t>(s.enabled_keys & ~mask);
    // The token carries the whole mask, not just the changed bit, so a second key command can
    // overwrite one still pending without losing the first change.
    put_token(s, keys_kind, s.enabled_keys);
    return CommandResult::done;
}

CommandResult link_command(CompileState& s) {
    if (s.in_title_line || !unread(s, 1 + link_argument_bytes)) return refuse(s);
    LinkArguments link = read_link_arguments(s.source.block.data() + s.source.place + 1);
    // A given number must be the next in turn: after two links, 3 is accepted and 2 or 4 is
    // refused. Without a number, the limit on links decides.
    if (link.number_given ? link.number != s.link_count + 1 : s.link_count >= max_links)
        return refuse(s);
    skip(s.source, 1 + link.length);
    // The defaults come from the colour of wherever the link goes; an own
    // colour that differs is a colour token in front of the link item.
    make_room(s, link.own_given && link.own != s.colour ? token_size + link_item_size
                                                        : link_item_size);
    uint8_t highlight = link.highlight_given ? link.highlight : default_highlight(s.colour);
    uint8_t own = link.own_given ? link.own : s.colour;
    // open_link does not check for room itself and relies on the call above. If that call closed
    // the status block, the link goes into the document, whose buffer grows as needed.
    open_link(s, own, highlight);
    return CommandResult::done;
}

CommandResult link_anchor_command(CompileState& s) {
    int number;
    if (s.in_title_line || !decimal_at(s, 1, number)) return refuse(s);
    skip(s.source, 3);
    // The number is not compared with the links opened so far, so an anchor may precede its link.
    insert_at_line_start(s, token_link_anchor, static_cast<uint8_t>(number));
    return CommandResult::done;
}

CommandResult picture_name_command(CompileState& s) {
    PictureNames& pictures = *s.pictures;
    if (s.in_title_line || pictures.names.size() >= static_cast<size_t>(max_pictures))
        return refuse(s);
    // A raw name longer than the free store cannot be stored.
    size_t longest =
        picture_name_store_size - std::min(pictures.store_used, picture_name_store_size);
    // The letter is at 0 and the name starts at 1, so end is the place behind the name. For a
    // five-byte name it stops at 6, and the name has end - 1 bytes.
    size_t end = 1;
    while (unread(s, end + 1)) {
        uint8_t b = peek(s.source, end);
        if (b == picture_name_close || b <= last_name_stopper) break;
        // Stops the look-ahead as soon as the name has more bytes than the store has free.
        if (end > longest) return refuse(s);
        ++end;
    }
    std::string raw(reinterpret_cast<const char*>(s.source.block.data() + s.source.place + 1),
                    end - 1);
    if (!add_picture_name(pictures, raw)) return refuse(s);
    // The loop may also have ended at another stopper or at the end of the source. The closing
    // character is taken with the name; another stopper stays unread.
    bool closed = unread(s, end + 1) && peek(s.source, end) == picture_name_close;
    skip(s.source, end + (closed ? 1 : 0));
    append_token(s, token_picture, static_cast<uint8_t>(pictures.names.size()));
    return CommandResult::done;
}

CommandResult picture_again_command(CompileState& s) {
    int number;
    if (s.in_title_line || !decimal_at(s, 1, number) || number < 1 ||
        static_cast<size_t>(number) > s.pictures->names.size())
        return refuse(s);
    skip(s.source, 3);
    // Numbers count from 1 in the order of the stored names, so 0 is refused above.
    append_token(s, token_picture, static_cast<uint8_t>(number));
    return CommandResult::done;
}

CommandResult skip_command(CompileState& s) {
    int wanted;
    if (!decimal_at(s, 1, wanted)) return refuse(s);
    skip(s.source, 3);
    // Making room may close the status block and return to another column.
    auto width_here = [&] { return std::min(wanted, columns_before_wrap(s.column)); };
    if (width_here() > 0) make_room(s, token_size);
    // Worked out again because the column may have changed. A skip of 10 with 4 columns left
    // becomes 4; the rest is dropped and does not wrap.
    int width = width_here();
    if (width > 0) {
        append_token(s, token_skip, static_cast<uint8_t>(width));
        // Pending tokens stay pending across a skip, so a colour command behind it can still
        // overwrite a colour token in front of it.
        s.column += width;
    }
    return CommandResult::done;
}

constexpr int ega_screen_lines = 350;
constexpr int vga_screen_lines = 480;
constexpr int rows_outside_window = 2;

CommandResult line_height_command(CompileState& s) {
    int height;
    if (!decimal_at(s, 1, height) || height < min_line_height) return refuse(s);
    skip(s.source, 3);
    // The division rounds down: a height of 16 gives 21 - 2 = 19 rows on EGA and 30 - 2 = 28 on
    // VGA. The largest two-digit height, 99, still leaves 1 and 2 rows.
    s.viewer[ega_window_rows_offset] =
        static_cast<uint8_t>(ega_screen_lines / height - rows_outside_window);
    s.viewer[ega_row_height_offset] = static_cast<uint8_t>(height);
    s.viewer[vga_window_rows_offset] =
        static_cast<uint8_t>(vga_screen_lines / height - rows_outside_window);
    s.viewer[vga_row_height_offset] = static_cast<uint8_t>(height);
    return CommandResult::done;
}

constexpr int label_columns = static_cast<int>(status_label_text_length);

CommandResult status_label_command(CompileState& s) {
    if (!unread(s, 2)) return refuse(s);
    skip(s.source, 1);
    uint8_t colour;
    // The colour is optional, and a label that begins with two hex digits, such as 12, has them
    // taken as its colour. Without one the setting stays as it was.
    if (hex_at(s, 0, colour)) {
        s.viewer[status_label_colour_offset] = colour;
        skip(s.source, 2);
    }
    uint8_t style = unread(s, 1) ? style_of_character(peek(s.source, 0)) : 0;
    if (style != 0) skip(s.source, 1);
    // Unlike the colour, a missing style is written as plain.
    s.viewer[status_label_style_offset] = style != 0 ? style : style_plain;

    uint8_t* label = s.viewer + status_label_text_offset;
    int columns = 0;
    // Columns that the text does not reach keep what the settings held.
    while (columns < label_columns && unread(s, 1)) {
        uint8_t b = peek(s.source, 0);
        if (b == carriage_return) {
            skip(s.source, 1);
            continue;
        }
        // The line feed stays unread, so the line end still takes effect in the text.
        if (b == line_feed) break;
        if (b == status_label_close) {
            skip(s.source, 1);
            break;
        }
        if (b < first_double_width) {
            label[columns++] = b;
            skip(s.source, 1);
            continue;
        }
        // A double-width character takes two bytes and two columns. It is left unread when one
        // column remains, so the label never holds half of it.
        if (columns + 2 > label_columns || !unread(s, 2)) break;
        uint16_t code = static_cast<uint16_t>(b << 8 | peek(s.source, 1));
        skip(s.source, 2);
        GlyphRef ref = glyph_reference(s, code);
        // glyph_reference has recorded the full glyph list in s.outcome; here the label just
        // stops.
        if (!ref.ok) break;
        label[columns++] = ref.bytes[0];
        label[columns++] = ref.bytes[1];
    }
    return CommandResult::done;
}

// Where the vertical bar's colours go, in the order they are written.
constexpr uint32_t status_colour_offsets[] = {
    scroll_indicator_colour_offset, status_blank_colour_offset,
    label_highlight_offset,         label_colour_offset,
    clock_icon_colour_offset,       clock_colour_offset,
};

CommandResult status_colours_command(CompileState& s) {
    skip(s.source, 1);
    uint8_t style = unread(s, 1) ? style_of_character(peek(s.source, 0)) : 0;
    // Without a style character the earlier setting stays.
    if (style != 0) {
        skip(s.source, 1);
        s.viewer[status_rest_style_offset] = style;
    }
    if (unread(s, 1) && peek(s.source, 0) == text_end_byte) return CommandResult::end_of_text;
    for (uint32_t offset : status_colour_offsets) {
        if (!unread(s, 2)) return CommandResult::end_of_text;
        uint8_t colour;
        // The list may be cut short: two pairs followed by a blank set the first two colours and
        // leave the other four alone.
        if (!read_hex_pair(peek(s.source, 0), peek(s.source, 1), colour)) break;
        s.viewer[offset] = colour;
        skip(s.source, 2);
    }
    return CommandResult::done;
}

} // namespace

// The letter is still unread here, so each accepted command skips it itself.
CommandResult run_command(CompileState& s, uint8_t letter) {
    switch (lower_ascii(letter)) {
    // A doubled backquote places a single one as text.
    case command_character:
        skip(s.source, 1);
        place_byte(s, command_character);
        return CommandResult::done;
    case letter_colour:
        return colour_command(s);
    case letter_underline:
    case letter_underline_sign:
        return style_command(s, style_underline);
    case letter_overline:
    case letter_overline_sign:
        return style_command(s, style_overline);
    case letter_both_lines:
        // Each bit is toggled by itself: with underline already on, this leaves just the overline.
        return style_command(s, style_underline | style_overline);
    case letter_font_character:
        return font_character_command(s);
    case letter_box_conversion:
        skip(s.source, 1);
        s.box_conversion = !s.box_conversion;
        return CommandResult::done;
    case letter_hot_key:
        return hot_key_command(s);
    case letter_topic:
        return topic_command(s);
    case letter_enable_keys:
        return key_mask_command(s, true);
    case letter_disable_keys:
        return key_mask_command(s, false);
    case letter_link:
        return link_command(s);
    case letter_link_anchor:
        return link_anchor_command(s);
    case letter_picture_name:
        return picture_name_command(s);
    case letter_picture_again:
        return picture_again_command(s);
    case letter_skip:
        return skip_command(s);
    case letter_line_height:
        return line_height_command(s);
    case letter_status_label:
        return status_label_command(s);
    case letter_status_colours:
        return status_colours_command(s);
    case letter_status_block:
        skip(s.source, 1);
        toggle_status_block(s);
        return CommandResult::done;
    default:
        return refuse(s);
    }
}

} // namespace quill
