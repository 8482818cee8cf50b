// UTF-8 as the host's texts hold it: one character's bytes, a check that runs
// across chunks, and line and column counting in characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quill {

inline constexpr uint8_t utf8_byte_order_mark[3] = {0xEF, 0xBB, 0xBF};

// What the bytes at the start of `bytes` hold.
struct Utf8Character {
    enum Kind { whole, malformed, cut_short } kind = malformed;
    size_t length = 1;       // bytes of a whole character; 1 for a malformed byte
    uint32_t code_point = 0; // of a whole character
};
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// `cut_short` when the bytes end inside a character that could still be whole.
Utf8Character utf8_character_at(const uint8_t* bytes, size_t size);

// The UTF-8 bytes of a code point (at most U+10FFFF).
std::string utf8_bytes_of(uint32_t code_point);

// Whether a text read chunk by chunk is UTF-8 and holds characters of more
// than one byte.
struct Utf8Check {
    bool valid = true;
    bool multi_byte = false;
    uint8_t carried[4] = {}; // the start of a character that a chunk cut
    size_t carried_size = 0;
};
void check_utf8(Utf8Check& check, const uint8_t* bytes, size_t size);
// True when the whole text was UTF-8 (nothing left cut short) with a
// multi-byte character.
bool looks_like_utf8(const Utf8Check& check);
// The same for a text held whole.
bool looks_like_utf8(const uint8_t* bytes, size_t size);

// A position in a text as an editor shows it: lines count line feeds,
// columns count characters (the bytes that start one), both from 1.
struct TextPosition {
    uint64_t line = 1;
    uint64_t column = 1;
};
// Moves the position over bytes; `utf8` counts a character per starting
// byte, otherwise per byte.
void advance_position(TextPosition& position, const uint8_t* bytes, size_t size, bool utf8);
// "name(line,column)".
std::string position_text(const std::string& name, const TextPosition& position);

} // namespace quill
