/*
 * Converts GB2312 bytes to UTF-8 in pieces, with the converter, the piece and a carried lead byte
 * kept in one Utf8Output between calls. start_utf8_output comes first, convert_to_utf8 is then
 * repeated until each block is used up, and finish_utf8 follows the last block. Both conversions
 * inside convert_to_utf8 go through convert_some, which also replaces and counts what does not
 * convert.
 */
#include "extractor/utf8_output.h"

#include "common/source_language.h"

#include <cstring>

namespace quill {

namespace {

// Bytes of the character that `b` starts in a GB2312 text.
size_t character_size(uint8_t b) {
    return b >= first_double_width ? 2 : 1;
}

struct Converted {
    size_t read = 0;
    size_t written = 0;
    bool cut_short = false; // the input ends with a lead byte
};

// Converts what fits into `out`; a character that does not convert becomes
// U+FFFD.
Converted convert_some(Utf8Output& u, const uint8_t* in, size_t in_size, uint8_t* out,
                       size_t room) {
    Converted c;
    while (c.read < in_size) {
        ConversionStep step = convert_text(u.converter, in + c.read, in_size - c.read,
                                           out + c.written, room - c.written);
        c.read += step.read;
        c.written += step.written;
        if (step.stop == ConversionStep::input_used || step.stop == ConversionStep::output_full)
            break;
        size_t size = character_size(in[c.read]);
        // A lone lead byte at the end is left unread, so that the caller can pair it with the
        // first byte of the next block.
        if (step.stop == ConversionStep::cut_short || c.read + size > in_size) {
            c.cut_short = true;
            break;
        }
        // With fewer than 3 bytes of room the character stays unread and uncounted; the next call
        // meets it again.
        if (room - c.written < sizeof utf8_replacement) break;
        std::memcpy(out + c.written, utf8_replacement, sizeof utf8_replacement);
        c.written += sizeof utf8_replacement;
        c.read += size;
        ++u.replaced;
    }
    return c;
}

} // namespace

bool start_utf8_output(Utf8Output& u) {
    u.carrying = false;
    u.replaced = 0;
    return open_converter(u.converter, utf8_encoding, gb2312_encoding);
}

// Leaves the replaced count as it is: write_text reads it after this call.
void stop_utf8_output(Utf8Output& u) {
    close_converter(u.converter);
}

size_t convert_to_utf8(Utf8Output& u, const uint8_t*& bytes, size_t& size) {
    size_t written = 0;
    if (u.carrying && size > 0) {
        // The carried byte and its partner go first into the empty piece, and the partner is then
        // stepped over so that it is not converted twice.
        const uint8_t pair[2] = {u.carried, bytes[0]};
        Converted c = convert_some(u, pair, 2, u.piece, utf8_piece_size);
        written = c.written;
        u.carrying = false;
        ++bytes;
        --size;
    }
    Converted c = convert_some(u, bytes, size, u.piece + written, utf8_piece_size - written);
    bytes += c.read;
    size -= c.read;
    if (c.cut_short && size == 1) {
        u.carrying = true;
        u.carried = bytes[0];
        ++bytes;
        size = 0;
    }
    return written + c.written;
}

size_t finish_utf8(Utf8Output& u) {
    if (!u.carrying) return 0;
    u.carrying = false;
    ++u.replaced;
    std::memcpy(u.piece, utf8_replacement, sizeof utf8_replacement);
    return sizeof utf8_replacement;
}

} // namespace quill
