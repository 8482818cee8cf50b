/*
 * Turns a compiled document back into text, one output block at a time. uncompile keeps a window
 * of unread bytes topped up, lets decode_run take what it can from it, and hands the item left
 * over to decode_item; both write into the current output block. Places where glyph text belongs
 * are noted per block and filled in as that block goes out. scan_document_pictures is a separate
 * pass that reads through the input and then seeks back, using the window's bytes as scratch
 * space, so it must not run while the window holds unread items.
 */
#include "extractor/uncompiler.h"

#include "common/document.h"
#include "common/source_language.h"
#include "extractor/block_output.h"
#include "extractor/item_text.h"
#include "extractor/run_decoder.h"
#include "extractor/source_writer.h"

#include <cstring>

namespace quill {

// A return of 0 with out_size above 0 means text was written ahead of the item: call again with
// the same item. A return of 0 with nothing written means the end, or an item cut off by the end
// of the data.
size_t decode_item(UncompileState& s, const uint8_t* item, size_t available, uint8_t* out_bytes,
                   size_t& out_size) {
    TextOut out{out_bytes};
    out_size = 0;
    if (s.save_commands) {
        size_t consumed = decode_source_item(s, item, available, out);
        out_size = out.size;
        return consumed;
    }
    if (available == 0) return 0;
    uint8_t b = item[0];

    // Glyph leads at the top of the byte range and token codes at the bottom both need a second
    // byte; the font characters between them do not.
    if (b >= first_glyph_lead || b <= last_token_code) {
        if (available < 2) return 0;
        if (b >= first_glyph_lead) {
            glyph_text(s, static_cast<size_t>(glyph_index(b, item[1])), out_bytes);
            out_size = 2;
            return 2;
        }
        if (b == token_line_end) {
            out.line_end();
            out_size = out.size;
            return 2;
        }
        if (is_end_token(b, item[1])) return 0;
        size_t length = token_item_size(b);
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
        // A pair becomes one output code. A horizontal bar that is the last byte at hand cannot be
        // tested as a pair and goes out alone.
        if (available >= 2 && is_horizontal_pair(item)) {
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

// Expects the input to stand at an item's first byte. A failed read returns at once, without the
// seek and with pictures_known untouched.
bool scan_document_pictures(UncompileState& state, ProgramInput& input, InputWindow& window,
                            uint64_t start) {
    SourceExtras& extras = state.extras;
    // These three outlive each read, so an item split between two reads is picked up where it
    // stopped.
    size_t skip = 0; // bytes of the item under way still to pass
    uint8_t code = 0;
    bool operand_next = false;
    for (;;) {
        int64_t got = read_program(input, window.bytes, window_capacity);
        if (got < 0) return false;
        if (got == 0) break;
        bool ended = false;
        for (size_t at = 0; at < static_cast<size_t>(got) && !ended; ++at) {
            uint8_t b = window.bytes[at];
            if (operand_next) {
                operand_next = false;
                // One bit per picture number: picture 10 sets bit 2 of byte 1.
                if (code == token_picture)
                    extras.document_pictures[b / 8] |= static_cast<uint8_t>(1u << (b % 8));
                ended = is_end_token(code, b);
            } else if (skip == 0) {
                code = b;
                operand_next = b <= last_token_code;
                // Counts the bytes after this one: a two-byte token leaves 1, which its operand
                // uses up, so the byte after that starts a new item.
                skip = (b <= last_token_code ? token_item_size(b) : item_length(b)) - 1;
                continue;
            }
            if (skip > 0) --skip;
        }
        if (ended) break;
    }
    extras.pictures_known = true;
    return seek_program(input, start);
}

namespace {

// The glyph places of the two blocks that fill in turn, each known by its
// bytes; the texts of the references go in as a block goes out, on the
// writing thread when there is one.
struct BlockGlyphs {
    const ItemTexts* texts = nullptr;
    const uint8_t* first_bytes = nullptr; // the block that fills first
    GlyphPlaces places[2];
};

// Any address but the first block's is taken to be the second block.
GlyphPlaces& places_of(BlockGlyphs& glyphs, const uint8_t* bytes) {
    return glyphs.places[bytes == glyphs.first_bytes ? 0 : 1];
}

void write_block_glyph_texts(void* context, uint8_t* bytes, size_t size) {
    auto& glyphs = *static_cast<BlockGlyphs*>(context);
    write_glyph_texts(*glyphs.texts, places_of(glyphs, bytes), bytes, size);
}

} // namespace

UncompileFailure uncompile(UncompileState& state, ProgramInput& input, InputWindow& window,
                           OutputBlock& output, OutputSink& sink) {
    ItemTexts texts;
    fill_item_texts(texts, state);
    BlockGlyphs glyphs;
    glyphs.texts = &texts;
    glyphs.first_bytes = output.bytes;
    size_t line_ends = 0;
    // Declared after texts and glyphs, which its finish callback reads, so they outlive it.
    BlockOutput out(output, sink, BlockFinish{write_block_glyph_texts, &glyphs});
    for (;;) {
        // The decoders below are passed no size limit, so the room above output_flush_level has to
        // hold whatever one pass writes.
        if (output.filled > output_flush_level && !put_block(out, state.spinner, line_ends))
            return UncompileFailure::write_error;
        // Keep an item's worth of unread bytes, so that no item is split by a
        // refill; with commands, the look-ahead's worth.
        if (window.count < (state.save_commands ? decode_lookahead : link_item_size) &&
            !window.exhausted) {
            // Unread bytes move to the front so the read can append to them. A short read just
            // comes round again until enough is at hand or the input runs out.
            std::memmove(window.bytes, window.bytes + window.start, window.count);
            window.start = 0;
            int64_t got =
                read_program(input, window.bytes + window.count, window_capacity - window.count);
            if (got < 0) {
                // A write failure in an earlier block takes precedence over the read error.
                if (!earlier_blocks_written(out)) return UncompileFailure::write_error;
                turn_indicator(state.spinner, line_ends);
                return UncompileFailure::read_error;
            }
            if (got == 0) window.exhausted = true;
            window.count += static_cast<size_t>(got);
            continue;
        }
        const size_t filled = output.filled;
        size_t run = decode_run(state, texts, window.bytes + window.start, window.count, output,
                                places_of(glyphs, output.bytes), line_ends);
        // Either kind of progress returns to the top, where the flush and refill checks run again.
        // Only when decode_run did nothing does decode_item get the item.
        if (run > 0 || output.filled != filled) {
            window.start += run;
            window.count -= run;
            continue;
        }
        size_t written = 0;
        const uint8_t* item = window.bytes + window.start;
        size_t consumed =
            decode_item(state, item, window.count, output.bytes + output.filled, written);
        output.filled += written;
        if (consumed == 0) {
            if (written > 0) continue; // the text before the item goes on
            break;
        }
        if (item[0] == token_line_end) ++line_ends;
        window.start += consumed;
        window.count -= consumed;
    }
    // finish_source writes a piece a call so that a full block can go out in between. The last
    // call's text is counted too, even though it returns false.
    for (bool more = state.save_commands; more;) {
        if (output.filled > output_flush_level && !put_block(out, state.spinner, line_ends))
            return UncompileFailure::write_error;
        TextOut rest{output.bytes + output.filled};
        more = finish_source(state, rest);
        output.filled += rest.size;
    }
    output.bytes[output.filled++] = text_end_byte;
    // The last block goes out however little it holds, and success is reported only once the
    // earlier blocks are known to be written.
    if (!put_block(out, state.spinner, line_ends) || !earlier_blocks_written(out))
        return UncompileFailure::write_error;
    return UncompileFailure::none;
}

} // namespace quill
