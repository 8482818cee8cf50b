// The text in UTF-8 (/u): the GB2312 bytes that the uncompiler writes are
// converted through iconv as each block goes out, in pieces of a fixed buffer.
// A character that GB2312 does not hold (a glyph code outside its table) is
// written as U+FFFD and counted; a lead byte that ends one block is carried
// to the next.
#pragma once

#include "common/text_encoding.h"

#include <cstddef>
#include <cstdint>

namespace quill {

inline constexpr size_t utf8_piece_size = 16384;
// U+FFFD REPLACEMENT CHARACTER, for what does not convert.
inline constexpr uint8_t utf8_replacement[3] = {0xEF, 0xBF, 0xBD};

struct Utf8Output {
    TextConverter converter;
    bool carrying = false;
    uint8_t carried = 0;   // a lead byte whose partner is in the next block
    uint64_t replaced = 0; // characters written as U+FFFD
    uint8_t piece[utf8_piece_size];
};

// False when the C library cannot convert GB2312 to UTF-8.
bool start_utf8_output(Utf8Output& u);
void stop_utf8_output(Utf8Output& u);

// Converts GB2312 bytes from the front of `bytes` into u.piece, as many as
// fit, and moves `bytes` and `size` past them; returns the UTF-8 bytes in the
// piece. Call until `size` is 0. Bytes 0xA1 and above take the byte after
// them, as the compiler reads a GB2312 text.
size_t convert_to_utf8(Utf8Output& u, const uint8_t*& bytes, size_t& size);

// The UTF-8 for a lead byte left carried at the end of the text (U+FFFD),
// in u.piece; 0 when none is left.
size_t finish_utf8(Utf8Output& u);

} // namespace quill
