#include "extractor/source_writer.h"

#include "common/document.h"
#include "common/little_endian.h"
#include "common/program_layout.h"
#include "common/source_language.h"

#include <algorithm>

namespace quill {

namespace {

// Bounds on what one call writes, so that it fits in longest_item_text.
constexpr size_t glyphs_per_call = 128;
constexpr size_t glyphs_per_block = 32;
constexpr unsigned links_per_block = 30;
constexpr unsigned pictures_per_block = 40;
constexpr size_t anchors_per_call = 256;
// A tab at a line start gives a whole tab stop of blanks.
constexpr size_t tab_spaces = tab_stop;

void characters_placed(CompilerModel& m, int columns) {
    m.colour_pending = false;
    m.style_pending = false;
    m.keys_pending = false;
    m.column += columns;
    m.line_start_colour = m.line_start_style = false;
}

uint16_t listed_code(const UncompileState& s, size_t index) {
    return read_le16(s.glyph_code_bytes + 2 * index);
}

bool knows_glyph(const UncompileState& s, size_t index) {
    return s.info_present && index < s.glyph_count;
}

// Glyphs that no item of the document lists first come from a status line or
// a status label; without either, a gap in the list is not the compiler's.
bool glyphs_hidden(const UncompileState& s) {
    const uint8_t* v = s.extras.viewer;
    if (v == nullptr) return false;
    return s.extras.status_line != nullptr ||
           !std::equal(template_status_label_text,
                       template_status_label_text + status_label_text_length,
                       v + status_label_text_offset);
}

unsigned status_first(const UncompileState& s, uint8_t code, unsigned above);

// Status blocks may still be written: the document has a status line of its
// own, which is written last and replaces every earlier block. Once written,
// it can be written again at the end unless it opens links; not while it is
// being written.
bool blocks_allowed(const UncompileState& s) {
    return s.extras.status_line != nullptr && s.status_line == UncompileState::StatusLine::none &&
           (!s.status_written || status_first(s, token_link, 0) == 0);
}

// Opens a block that leaves no trace; a status line written before it is
// written again at the end.
void open_hidden_block(UncompileState& s, TextOut& out) {
    out.command(letter_status_block);
    s.status_written = false;
}

// An empty status block closed by a line feed: it clears what placing a
// character clears (pending tokens, an open link) and leaves no trace in the
// document, except that at column 0 the line-start tokens are written again.
bool clear_by_empty_block(UncompileState& s, TextOut& out) {
    if (!blocks_allowed(s)) return false;
    open_hidden_block(s, out);
    out.line_end();
    CompilerModel& m = s.model;
    m.colour_pending = m.style_pending = m.keys_pending = false;
    m.link_open = false;
    if (m.column == 0) {
        m.colour_pending = m.style_pending = true;
        m.line_start_colour = m.line_start_style = true;
    }
    return true;
}

// Lists the glyphs below `index` that the text has not listed yet, four a
// status label command (the label itself is written again at the end). False
// when more are left for another call.
bool list_glyphs_before(UncompileState& s, TextOut& out, size_t index) {
    size_t limit = std::min(index, s.glyph_count);
    size_t listed = 0;
    if (blocks_allowed(s)) {
        // While status blocks may be written, a hidden one lists them: the
        // label cannot always be given back its template bytes.
        while (s.glyphs_entered < limit) {
            if (listed >= glyphs_per_call) return false;
            open_hidden_block(s, out);
            for (size_t n = 0; n < glyphs_per_block && s.glyphs_entered < limit; ++n, ++listed) {
                uint16_t code = listed_code(s, s.glyphs_entered++);
                if (s.model.box_conversion && box_piece_of(code).count > 0) {
                    out.command(letter_box_conversion);
                    s.model.box_conversion = false;
                }
                out.put_code(code);
            }
            out.command(letter_status_block);
        }
        return true;
    }
    while (s.glyphs_entered < limit) {
        if (listed >= glyphs_per_call) return false;
        out.command(letter_status_label);
        size_t columns = 0;
        while (columns < status_label_text_length && s.glyphs_entered < limit) {
            s.label_listed[columns] = glyph_ref_first(static_cast<int>(s.glyphs_entered));
            s.label_listed[columns + 1] = glyph_ref_second(static_cast<int>(s.glyphs_entered));
            out.put_code(listed_code(s, s.glyphs_entered++));
            columns += 2;
            ++listed;
        }
        if (columns < status_label_text_length) out.put(status_label_close);
        s.label_bytes_used = std::max(s.label_bytes_used, columns);
    }
    return true;
}

// The first link number and the first picture above `highest` that the
// status line holds, or 0.
unsigned status_first(const UncompileState& s, uint8_t code, unsigned above) {
    const uint8_t* p = s.extras.status_line;
    for (size_t at = 0; at + 1 < s.extras.status_size;) {
        uint8_t b = p[at];
        if (b == code && p[at + 1] > above) return p[at + 1];
        at += b <= last_token_code ? token_item_size(b) : item_length(b);
    }
    return 0;
}

void write_status_line(UncompileState& s, TextOut& out, bool close);

// Whether the status line's pictures above `named` come in the order that
// names them: each one above those before it is the next number.
bool names_in_order(const UncompileState& s, unsigned named) {
    const uint8_t* p = s.extras.status_line;
    unsigned highest = named;
    for (size_t at = 0; at + 1 < s.extras.status_size;) {
        uint8_t b = p[at];
        if (b == token_picture && p[at + 1] > highest) {
            if (p[at + 1] != highest + 1) return false;
            highest = p[at + 1];
        }
        at += b <= last_token_code ? token_item_size(b) : item_length(b);
    }
    return true;
}

// Whether the status line's glyphs that the text has not listed come in the
// order that lists them, so that it can be written here.
bool glyphs_in_order(const UncompileState& s) {
    const uint8_t* p = s.extras.status_line;
    size_t entered = s.glyphs_entered;
    for (size_t at = 0; at + 1 < s.extras.status_size;) {
        uint8_t b = p[at];
        if (b >= first_glyph_lead) {
            auto index = static_cast<size_t>(glyph_index(b, p[at + 1]));
            if (knows_glyph(s, index) && index >= entered) {
                if (index > entered) return false;
                ++entered;
            }
        }
        at += b <= last_token_code ? token_item_size(b) : item_length(b);
    }
    return true;
}

// A hidden block that opens the links, or names the pictures, from the next
// number to `last`, as many as fit.
void hide_numbers(UncompileState& s, TextOut& out, bool links, unsigned last) {
    unsigned& done = links ? s.links_opened : s.highest_picture;
    unsigned next = done + 1;
    last = std::min(last, next + (links ? links_per_block : pictures_per_block) - 1);
    open_hidden_block(s, out);
    for (unsigned n = next; n <= last; ++n) {
        if (links) {
            out.decimal_command(letter_link, static_cast<uint8_t>(n));
        } else {
            picture_token(out, s, static_cast<uint8_t>(n));
        }
    }
    out.command(letter_status_block);
    done = last;
}

// Before the status line is written: the links and pictures below its own
// that only replaced blocks gave, and the pictures it shows out of naming
// order, in hidden blocks. False when it wrote one and must be called again.
bool numbers_before_status(UncompileState& s, TextOut& out) {
    unsigned link = status_first(s, token_link, s.links_opened);
    if (link > s.links_opened + 1) {
        hide_numbers(s, out, true, link - 1);
        return false;
    }
    unsigned picture = status_first(s, token_picture, s.highest_picture);
    if (picture == 0) return true;
    if (picture > s.highest_picture + 1) {
        hide_numbers(s, out, false, picture - 1);
        return false;
    }
    if (!names_in_order(s, s.highest_picture)) {
        hide_numbers(s, out, false, s.highest_picture + 1);
        return false;
    }
    return true;
}

// The lowest picture above `named` that the document items at `p` show, the
// picture count's next number when they show none up to the end token, or 0
// when the end token lies beyond the look-ahead and the document was not
// read ahead.
unsigned next_document_picture(const UncompileState& s, const uint8_t* p, size_t n,
                               unsigned named) {
    if (s.extras.pictures_known) {
        for (unsigned number = named + 1; number < 256; ++number)
            if (s.extras.document_pictures[number / 8] & 1u << (number % 8)) return number;
        return s.extras.picture_count + 1;
    }
    unsigned lowest = 0;
    for (size_t at = 0; at + 1 < n;) {
        uint8_t b = p[at];
        if (is_end_token(b, p[at + 1])) return lowest != 0 ? lowest : s.extras.picture_count + 1;
        if (b == token_picture && p[at + 1] > named && (lowest == 0 || p[at + 1] < lowest))
            lowest = p[at + 1];
        at += b <= last_token_code ? token_item_size(b) : item_length(b);
    }
    return 0;
}

// The highest picture the status line shows, or 0.
unsigned status_highest_picture(const UncompileState& s) {
    unsigned highest = 0;
    for (unsigned above = 0; unsigned n = status_first(s, token_picture, above);)
        highest = above = n;
    return highest;
}

// Before a status line that opens links is written in place, where no block
// may follow it: the pictures that only replaced blocks named, up to the next
// one the rest of the document shows (`rest`, or none when it is null), or
// all up to the last one only they named; with the status line's own when
// such pictures come behind them. False when it wrote a block.
bool pictures_before_final_status(UncompileState& s, TextOut& out, const uint8_t* rest,
                                  size_t rest_size) {
    if (status_first(s, token_link, 0) == 0) return true;
    unsigned shown = std::max(s.highest_picture, status_highest_picture(s));
    unsigned next = rest == nullptr ? s.extras.picture_count + 1
                                    : next_document_picture(s, rest, rest_size, shown);
    unsigned last = next > 0 ? next - 1 : 0;
    // A picture that nothing behind shows, above one that the document shows:
    // all up to it are named here, the document's shown again.
    if (s.extras.pictures_known)
        for (unsigned number = shown + 1; number <= s.extras.picture_count && number < 256;
             ++number)
            if (!(s.extras.document_pictures[number / 8] & 1u << (number % 8)))
                last = std::max(last, number);
    if (last <= shown) return true;
    hide_numbers(s, out, false, last);
    return false;
}

// Before link or picture `wanted`: the numbers that only status blocks took,
// in hidden blocks, or the status line itself where its numbers come. `rest`
// holds the document items from the one that wants the number.
// False when another call must go on.
bool number_before(UncompileState& s, TextOut& out, bool links, unsigned wanted,
                   const uint8_t* rest, size_t rest_size) {
    unsigned& done = links ? s.links_opened : s.highest_picture;
    if (done + 1 >= wanted || !blocks_allowed(s)) return true;
    if (s.trial) {
        out.put(command_character);
        return true;
    }
    unsigned next = done + 1;
    unsigned first = status_first(s, links ? token_link : token_picture, done);
    // For a picture, the status line's links must be the next ones too: the
    // links between could still come in the document.
    unsigned link = status_first(s, token_link, s.links_opened);
    bool links_next = link == 0 || link == s.links_opened + 1;
    if (first == next && (links || (names_in_order(s, done) && glyphs_in_order(s) && links_next))) {
        if (numbers_before_status(s, out) && pictures_before_final_status(s, out, rest, rest_size))
            write_status_line(s, out, true);
        return false;
    }
    unsigned last = wanted - 1;
    if (first > next && first <= last) last = first - 1;
    hide_numbers(s, out, links, last);
    return false;
}

// A glyph reference; false when glyphs before it still have to be listed.
bool glyph_item(UncompileState& s, TextOut& out, size_t index) {
    if (knows_glyph(s, index) && index > s.glyphs_entered && glyphs_hidden(s)) {
        if (s.trial) {
            out.put(command_character);
            return true;
        }
        if (!list_glyphs_before(s, out, index)) return false;
    }
    CompilerModel& m = s.model;
    if (knows_glyph(s, index) && m.box_conversion &&
        box_piece_of(listed_code(s, index)).count > 0) {
        out.command(letter_box_conversion);
        m.box_conversion = false;
    }
    uint8_t text[2];
    glyph_text(s, index, text);
    out.put(text[0]);
    out.put(text[1]);
    if (knows_glyph(s, index) && index >= s.glyphs_entered) s.glyphs_entered = index + 1;
    characters_placed(m, 2);
    return true;
}

size_t font_character(UncompileState& s, TextOut& out, const uint8_t* item, size_t available) {
    uint8_t b = item[0];
    size_t consumed = 1;
    if (b == ' ' && s.model.column == wrap_column - 1 && available >= 2 && item[1] == ' ') {
        // Two blanks that end a line of 80 columns: only a full-width space
        // places its second blank at the wrap column.
        out.put_code(full_width_space);
        consumed = 2;
    } else if (b >= first_plain_char && b <= last_plain_char) {
        // A backslash would close the link the compiler still has open.
        if (b == backslash && s.model.link_open) clear_by_empty_block(s, out);
        if (b == command_character)
            out.command(command_character);
        else
            out.put(b);
    } else if (b == box_horizontal && available >= 2 && is_horizontal_pair(item)) {
        box_code(s, out, horizontal_pair_code);
        consumed = 2;
    } else if (b >= box_top_left && b <= box_vertical && b != box_horizontal) {
        box_code(s, out, box_codes[b - box_top_left]);
    } else {
        out.hex_command(letter_font_character, b);
    }
    characters_placed(s.model, static_cast<int>(consumed));
    return consumed;
}

bool is_anchor(const uint8_t* item) {
    return item[0] == token_link_anchor ||
           (item[0] == token_style_or_key && item[1] >= topic_anchor_bit);
}

// Anchors stand at the start of their line, the last command's first: their
// commands are written in the opposite order.
size_t anchors(TextOut& out, const uint8_t* item, size_t available) {
    size_t count = 0;
    while (count < anchors_per_call && (count + 1) * token_size <= available &&
           is_anchor(item + count * token_size))
        ++count;
    for (size_t i = count; i-- > 0;) {
        const uint8_t* a = item + i * token_size;
        if (a[0] == token_link_anchor)
            out.decimal_command(letter_link_anchor, a[1]);
        else
            out.key_command(letter_topic, static_cast<uint8_t>(a[1] & ~topic_anchor_bit));
    }
    return count * token_size;
}

void hot_key_item(UncompileState& s, TextOut& out, uint8_t key) {
    s.model.line_start_colour = s.model.line_start_style = false;
    out.key_command(letter_hot_key, key);
}

void skip_item(UncompileState& s, TextOut& out, uint8_t columns) {
    s.model.line_start_colour = s.model.line_start_style = false;
    s.model.column += columns;
    out.decimal_command(letter_skip, columns);
}

void style_item(UncompileState& s, TextOut& out, uint8_t style) {
    CompilerModel& m = s.model;
    if (m.line_start_style) {
        line_start_style_token(s, out, style);
        return;
    }
    m.line_start_colour = m.line_start_style = false;
    if (m.style_pending && m.column != 0) clear_by_empty_block(s, out);
    if (style == s.current_style) {
        // Twice the same change: a token that restates the style.
        out.command(letter_underline_sign);
        out.command(letter_underline_sign);
    } else {
        style_token(out, s, style);
    }
    m.style_pending = true;
}

void key_mask_item(UncompileState& s, TextOut& out, uint8_t mask) {
    CompilerModel& m = s.model;
    m.line_start_colour = m.line_start_style = false;
    if (m.keys_pending && m.column != 0) clear_by_empty_block(s, out);
    uint8_t changed = static_cast<uint8_t>(mask ^ s.enabled_keys);
    if ((changed & ~key_help) == 0) {
        const KeyName& help = key_names[std::size(key_names) - 1];
        static_assert(key_names[std::size(key_names) - 1].mask == key_help);
        if (changed == 0) {
            // A command that changes nothing restates the mask.
            int bit = 0;
            while (bit < movement_key_count && !(mask & 1u << bit))
                ++bit;
            const KeyName& name = bit < movement_key_count ? key_names[bit] : key_names[0];
            out.command(bit < movement_key_count ? letter_enable_keys : letter_disable_keys);
            out.put(name.first);
            out.put(name.second);
        } else {
            out.command(mask & key_help ? letter_enable_keys : letter_disable_keys);
            out.put(help.first);
            out.put(help.second);
        }
        s.enabled_keys = mask;
    } else {
        key_mask_token(out, s, mask);
        if (changed & key_help) {
            const KeyName& help = key_names[std::size(key_names) - 1];
            out.command(mask & key_help ? letter_enable_keys : letter_disable_keys);
            out.put(help.first);
            out.put(help.second);
        }
    }
    m.keys_pending = true;
}

// The colour in effect behind the link whose text starts at `p`: the colour
// token that ends the link, or the line-start colour of the next line.
bool colour_after_link(const UncompileState& s, const uint8_t* p, size_t n, uint8_t& colour) {
    size_t at = 0;
    while (at + 1 < n) {
        uint8_t b = p[at];
        if (b == token_colour) {
            colour = colour_of_token(s, p[at + 1]);
            return true;
        }
        if (b == token_line_end) {
            at += token_size;
            while (at + 1 < n && is_anchor(p + at))
                at += token_size;
            if (at + 1 >= n || p[at] != token_colour) return false;
            colour = colour_of_token(s, p[at + 1]);
            return true;
        }
        if (b <= last_token_code) {
            if (is_end_token(b, p[at + 1])) return false;
            at += token_item_size(b);
        } else {
            at += item_length(b);
        }
    }
    return false;
}

// Whether the text written for the items at `p` begins with two hex digits,
// which a link command in front of them would take as its colours.
bool text_begins_with_hex(const UncompileState& s, const uint8_t* p, size_t n) {
    UncompileState trial = s;
    trial.trial = true;
    uint8_t scratch[longest_item_text];
    TextOut out{scratch};
    size_t at = 0;
    for (int items = 0; items < 8 && out.size < 2 && at < n; ++items) {
        size_t consumed = decode_source_item(trial, p + at, n - at, out);
        if (consumed == 0) break;
        at += consumed;
    }
    return out.size >= 2 && is_hex_digit(scratch[0]) && is_hex_digit(scratch[1]);
}

// The bytes of text, up to `enough`, that the items at `p` and all that
// follows them write up to the end of the text, its closing byte included.
size_t text_after(const UncompileState& s, const uint8_t* p, size_t n, size_t enough) {
    using StatusLine = UncompileState::StatusLine;
    UncompileState trial = s;
    trial.trial = true;
    uint8_t scratch[longest_item_text];
    size_t total = 0;
    size_t at = 0;
    // The items up to the document's end token or the status line's end.
    while (total < enough) {
        if (at + 1 < n && (is_end_token(p[at], p[at + 1]) ||
                           (s.status_line != StatusLine::none && p[at] == token_line_end)))
            break;
        TextOut out{scratch};
        size_t consumed = decode_source_item(trial, p + at, n - at, out);
        total += out.size;
        // Cut off by the look-ahead: thousands of bytes of items follow.
        if (consumed == 0 && out.size == 0) return enough;
        at += consumed;
    }
    // A status line in the middle is followed by more of the document.
    if (s.status_line == StatusLine::inside) return enough;
    for (bool more = s.status_line == StatusLine::none; more && total < enough;) {
        TextOut out{scratch};
        more = finish_source(trial, out);
        total += out.size;
    }
    return std::min(enough, total + 1);
}

// A link item, with the link's own colour when it has one. False when links
// that only status blocks opened must come first.
bool link_item(UncompileState& s, TextOut& out, const uint8_t* link, size_t available,
               bool own_given, uint8_t own) {
    uint8_t number = link[1];
    if (!number_before(s, out, true, number, link, available)) return false;
    uint8_t highlight = link[3];
    CompilerModel& m = s.model;
    m.line_start_colour = m.line_start_style = false;
    out.decimal_command(letter_link, number);
    bool hex_follows =
        !s.trial && text_begins_with_hex(s, link + link_item_size, available - link_item_size);
    bool highlight_given = highlight != default_highlight(s.current_colour);
    uint8_t colour = s.current_colour;
    s.links_opened = std::max<unsigned>(s.links_opened, number);
    m.link_open = true;
    // The compiler appends the next colour change behind the highlight token.
    m.colour_pending = false;
    bool all = own_given || hex_follows;
    if (!all && !s.trial) {
        // The compiler takes a link command only with all its argument bytes
        // in the text behind the letter: near the text's end, all are written.
        size_t written = argument_digits * (highlight_given ? 2 : 1);
        all = written + text_after(s, link + link_item_size, available - link_item_size,
                                   link_argument_bytes - written) <
              link_argument_bytes;
    }
    if (all) {
        out.hex(highlight);
        out.hex(own_given ? own : colour);
    } else if (highlight_given) {
        out.hex(highlight);
    }
    return true;
}

void colour_command(UncompileState& s, TextOut& out, uint8_t colour) {
    out.hex_command(letter_colour, colour);
    s.current_colour = colour;
    s.model.colour_pending = true;
}

// A colour token: 0 when another call must go on.
size_t colour_item(UncompileState& s, TextOut& out, const uint8_t* item, size_t available) {
    CompilerModel& m = s.model;
    uint8_t colour = colour_of_token(s, item[1]);
    if (m.line_start_colour) {
        line_start_colour_token(s, out, item[1]);
        return token_size;
    }
    // A tab at a line start writes the line-start tokens again, then its spaces.
    bool tab = m.column == 0 && !m.line_start_style && available >= 2 * token_size + tab_spaces &&
               colour == s.current_colour && item[2] == token_style_or_key &&
               item[3] == s.current_style &&
               std::all_of(item + 2 * token_size, item + 2 * token_size + tab_spaces,
                           [](uint8_t b) { return b == ' '; });
    if (tab && (m.link_open || m.colour_pending)) {
        out.put(tab_byte);
        characters_placed(m, static_cast<int>(tab_spaces));
        return 2 * token_size + tab_spaces;
    }
    if (m.link_open && colour == s.current_colour && m.column == 0 && available >= 2 * token_size &&
        item[2] == token_style_or_key && item[3] == s.current_style &&
        clear_by_empty_block(s, out)) {
        // The line-start tokens again at column 0 in a link: an empty status
        // block closed the link without a token.
        return colour_item(s, out, item, available);
    }
    if (m.link_open) {
        // The token that ends the link.
        if (colour == s.current_colour) {
            out.put(backslash);
            m.colour_pending = true;
        } else {
            colour_command(s, out, colour);
        }
        m.link_open = false;
        m.line_start_colour = m.line_start_style = false;
        return token_size;
    }
    if (available >= token_size + link_item_size && item[2] == token_link &&
        colour != s.current_colour) {
        // A colour token in front of a link is its own colour unless the
        // colour stays in effect behind the link.
        uint8_t behind = 0;
        bool known = !s.trial && colour_after_link(s, item + token_size + link_item_size,
                                                   available - token_size - link_item_size, behind);
        if (m.colour_pending || !known || behind != colour)
            return link_item(s, out, item + token_size, available - token_size, true, colour)
                       ? token_size + link_item_size
                       : 0;
    }
    if (m.colour_pending && m.column == 0 && !m.line_start_style) {
        // The line-start tokens once more, not of a tab: an empty status block.
        if (clear_by_empty_block(s, out)) return colour_item(s, out, item, available);
    } else if (m.colour_pending) {
        clear_by_empty_block(s, out);
    }
    m.line_start_colour = m.line_start_style = false;
    colour_command(s, out, colour);
    return token_size;
}

void write_status_line(UncompileState& s, TextOut& out, bool close) {
    s.status_written = true;
    CompilerModel saved = s.model;
    uint8_t colour = s.current_colour;
    uint8_t style = s.current_style;
    s.model = CompilerModel{};
    s.model.box_conversion = saved.box_conversion;
    s.current_colour = initial_colour;
    s.current_style = style_plain;
    s.status_line = close ? UncompileState::StatusLine::inside : UncompileState::StatusLine::last;
    out.command(letter_status_block);
    const uint8_t* p = s.extras.status_line;
    size_t n = s.extras.status_size;
    for (size_t at = 0; at < n && p[at] != token_line_end;) {
        size_t consumed = decode_source_item(s, p + at, n - at, out);
        if (consumed == 0) break;
        at += consumed;
    }
    if (close) out.command(letter_status_block);
    saved.box_conversion = s.model.box_conversion;
    s.model = saved;
    s.status_line = UncompileState::StatusLine::none;
    s.current_colour = colour;
    s.current_style = style;
}

// The label bytes from `from` up to `used` as the label command's text, up to
// the first byte that the text cannot carry there. Returns where it stopped.
size_t label_text(const UncompileState& s, const uint8_t* text, size_t from, size_t used,
                  TextOut& label) {
    size_t at = from;
    while (at < used) {
        uint8_t b = text[at];
        if (b >= first_double_width) {
            size_t index = static_cast<size_t>(
                glyph_index(b, at + 1 < status_label_text_length ? text[at + 1] : 0));
            if (at + 2 > status_label_text_length || !knows_glyph(s, index)) break;
            label.put_code(listed_code(s, index));
            at += 2;
        } else {
            if (b == carriage_return || b == line_feed || b == status_label_close) break;
            label.put(b);
            ++at;
        }
    }
    return at;
}

// A listed glyph whose reference ends in `second`, or glyph_count when none.
size_t glyph_ending_in(const UncompileState& s, uint8_t second) {
    for (size_t index = second; index < s.glyph_count; index += 256)
        if (knows_glyph(s, index)) return index;
    return s.glyph_count;
}

// The status label: colour, style and as many text bytes as differ from the
// template or were overwritten by lists of glyphs. A byte the text cannot
// carry in its place (a line end, a closing bracket, half a glyph reference)
// is the second byte of a glyph placed by an earlier, longer label command,
// of which the later ones keep only that byte and those behind it.
void write_status_label(const UncompileState& s, TextOut& out) {
    const uint8_t* v = s.extras.viewer;
    const uint8_t* text = v + status_label_text_offset;
    uint8_t colour = v[status_label_colour_offset];
    uint8_t style = v[status_label_style_offset];
    size_t used = s.label_bytes_used;
    for (size_t i = 0; i < status_label_text_length; ++i)
        if (text[i] != template_status_label_text[i]) used = std::max(used, i + 1);
    if (used == 0 && colour == template_status_label_colour && style == template_status_label_style)
        return;
    uint8_t written[2 * status_label_text_length + 2];
    TextOut label{written};
    size_t columns = label_text(s, text, 0, used, label);
    // The earlier commands, each from a byte the one after it cannot carry.
    size_t starts[status_label_text_length];
    size_t glyphs[status_label_text_length];
    size_t earlier = 0;
    // Without them the bytes are the template's, or what lists of glyphs wrote.
    bool kept = true;
    for (size_t i = columns; i < used; ++i) {
        uint8_t before = i < s.label_bytes_used ? s.label_listed[i] : template_status_label_text[i];
        kept = kept && text[i] == before;
    }
    for (size_t at = columns; !kept && at < used && at > 0;) {
        size_t index = glyph_ending_in(s, text[at]);
        if (index >= s.glyph_count) break;
        uint8_t scratch[2 * status_label_text_length + 2];
        TextOut rest{scratch};
        size_t next = label_text(s, text, at + 1, used, rest);
        starts[earlier] = at;
        glyphs[earlier++] = index;
        at = next;
    }
    for (size_t e = earlier; e-- > 0;) {
        size_t at = starts[e];
        out.command(letter_status_label);
        for (size_t i = 0; i + 1 < at; ++i)
            out.put(' ');
        out.put_code(listed_code(s, glyphs[e]));
        uint8_t scratch[2 * status_label_text_length + 2];
        TextOut rest{scratch};
        size_t end = label_text(s, text, at + 1, used, rest);
        for (size_t i = 0; i < rest.size; ++i)
            out.put(scratch[i]);
        if (end < status_label_text_length) out.put(status_label_close);
    }
    bool styled = style != style_plain && style_of_character('_') <= style &&
                  style <= style_of_character('=');
    const uint8_t style_signs[] = {letter_underline_sign, letter_overline_sign, letter_both_lines};
    // Plain style cannot stand before text that begins with a style sign:
    // such a label is written with a style, then styled plain by an empty one.
    bool plain_after = !styled && label.size > 0 && style_of_character(written[0]) != 0;
    out.command(letter_status_label);
    out.hex(colour);
    if (styled) out.put(style_signs[style - style_of_character('_')]);
    if (plain_after) out.put(letter_underline_sign);
    for (size_t i = 0; i < label.size; ++i)
        out.put(written[i]);
    if (columns < status_label_text_length) out.put(status_label_close);
    if (plain_after) {
        out.command(letter_status_label);
        out.put(status_label_close);
    }
}

void write_settings(const UncompileState& s, TextOut& out) {
    const uint8_t* v = s.extras.viewer;
    write_status_label(s, out);
    uint8_t height = v[ega_row_height_offset];
    if (height != template_row_height && height >= min_line_height && height <= 99)
        out.decimal_command(letter_line_height, height);
    const uint32_t places[] = {scroll_indicator_colour_offset, status_blank_colour_offset,
                               label_highlight_offset,         label_colour_offset,
                               clock_icon_colour_offset,       clock_colour_offset};
    const uint8_t defaults[] = {template_scroll_indicator_colour, template_status_blank_colour,
                                template_label_highlight,         template_label_colour,
                                template_clock_icon_colour,       template_clock_colour};
    uint8_t rest = v[status_rest_style_offset];
    bool differs = rest != template_status_rest_style;
    for (size_t i = 0; i < std::size(places); ++i)
        differs = differs || v[places[i]] != defaults[i];
    if (!differs) return;
    out.command(letter_status_colours);
    const uint8_t style_signs[] = {letter_underline_sign, letter_overline_sign, letter_both_lines};
    for (uint8_t sign : style_signs)
        if (style_of_character(sign) == rest) out.put(sign);
    for (uint32_t place : places)
        out.hex(v[place]);
}

} // namespace

size_t decode_source_item(UncompileState& s, const uint8_t* item, size_t available, TextOut& out) {
    if (available == 0) return 0;
    uint8_t b = item[0];
    if (b > last_token_code && b < first_glyph_lead) return font_character(s, out, item, available);
    if (available < token_size) return 0;
    if (b >= first_glyph_lead)
        return glyph_item(s, out, static_cast<size_t>(glyph_index(b, item[1]))) ? token_size : 0;
    if (b == token_line_end) {
        line_end_as_source(s, out);
        return token_size;
    }
    if (is_end_token(b, item[1])) return 0;
    if (available < token_item_size(b)) return 0;
    if (is_anchor(item)) return anchors(out, item, available);
    uint8_t v = item[1];
    switch (b) {
    case token_style_or_key:
        if (v < first_hot_key)
            style_item(s, out, v);
        else
            hot_key_item(s, out, v);
        return token_size;
    case token_colour:
        return colour_item(s, out, item, available);
    case token_key_mask:
        key_mask_item(s, out, v);
        return token_size;
    case token_picture:
        if (!number_before(s, out, false, v, item, available)) return 0;
        s.model.line_start_colour = s.model.line_start_style = false;
        picture_token(out, s, v);
        return token_size;
    case token_link:
        return link_item(s, out, item, available, false, 0) ? link_item_size : 0;
    case token_skip:
        skip_item(s, out, v);
        return token_size;
    default:
        return token_size; // codes that are never written have no text
    }
}

size_t quick_source_item(UncompileState& s, const uint8_t* item, size_t available, TextOut& out) {
    CompilerModel& m = s.model;
    const uint8_t b = item[0];
    // Only a backslash in a link needs a block before it.
    if (b > last_token_code && b < first_glyph_lead)
        return b == backslash && m.link_open ? 0 : font_character(s, out, item, available);
    if (available < link_item_size + token_size) return 0;
    const uint8_t v = item[1];
    if (is_anchor(item)) return anchors(out, item, available);
    switch (b) {
    case token_style_or_key:
        if (v == 0) return 0; // the end token
        if (v >= first_hot_key) {
            hot_key_item(s, out, v);
        } else {
            if (!m.line_start_style && m.style_pending && m.column != 0) return 0;
            style_item(s, out, v);
        }
        return token_size;
    case token_colour:
        if (m.line_start_colour) {
            line_start_colour_token(s, out, v);
            return token_size;
        }
        // Neither in a link, nor with a block before it, nor the colour of
        // a link behind it.
        if (m.link_open || m.colour_pending ||
            (item[2] == token_link && colour_of_token(s, v) != s.current_colour))
            return 0;
        m.line_start_colour = m.line_start_style = false;
        colour_command(s, out, colour_of_token(s, v));
        return token_size;
    case token_key_mask:
        if (m.keys_pending && m.column != 0) return 0;
        key_mask_item(s, out, v);
        return token_size;
    case token_skip:
        skip_item(s, out, v);
        return token_size;
    default:
        return 0;
    }
}

bool finish_source(UncompileState& s, TextOut& out) {
    if (s.info_present && glyphs_hidden(s) && s.glyphs_entered < s.glyph_count &&
        !list_glyphs_before(s, out, s.glyph_count))
        return true;
    if (!number_before(s, out, false, s.extras.picture_count + 1, nullptr, 0)) return true;
    if (s.extras.status_line != nullptr && !s.status_written && !numbers_before_status(s, out))
        return true;
    if (s.extras.viewer != nullptr && !s.settings_written) {
        write_settings(s, out);
        s.settings_written = true;
        return true;
    }
    if (s.extras.status_line != nullptr && !s.status_written) write_status_line(s, out, false);
    return false;
}

} // namespace quill
