/*
 * Decodes single characters strictly and builds on that a validity check over the chunks of a
 * text; encoding and position counting stand beside it. check_utf8 keeps its state between calls
 * in the Utf8Check, so the chunks must come in text order, with a fresh check for each text.
 * looks_like_utf8 is to be asked after the last chunk, since only then does a leftover start of a
 * character count against the text.
 */
#include "common/utf8_text.h"

#include <cstring>

namespace quill {

namespace {

bool continuation(uint8_t b) {
    return (b & 0xC0) == 0x80;
}

// Bytes of the character that a lead byte starts, 0 when it starts none.
size_t expected_length(uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The allowed range of the byte after the lead, which rules out overlong
// forms, surrogates and code points past U+10FFFF.
bool second_allowed(uint8_t lead, uint8_t second) {
    switch (lead) {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return continuation(second);
    }
}

// Continuation bytes are left out, so a character split over two calls counts once, with its first
// byte.
size_t starts_of(const uint8_t* bytes, size_t size) {
    size_t count = 0;
    for (size_t i = 0; i < size; ++i)
        count += !continuation(bytes[i]);
    return count;
}

} // namespace

Utf8Character utf8_character_at(const uint8_t* bytes, size_t size) {
    Utf8Character c;
    if (size == 0) {
        c.kind = Utf8Character::cut_short;
        return c;
    }
    uint8_t lead = bytes[0];
    size_t length = expected_length(lead);
    // c still holds its defaults here: malformed, length 1.
    if (length == 0) return c;
    if (length == 1) {
        c.kind = Utf8Character::whole;
        c.code_point = lead;
        return c;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E4 B8 AD
    // gives 4, then 0x138, then 0x4E2D.
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        // The bytes present are tested before the end is noticed, so E0 80 at the end of a chunk
        // is malformed, not cut short.
        if (i >= size) {
            c.kind = Utf8Character::cut_short;
            return c;
        }
        bool allowed = i == 1 ? second_allowed(lead, bytes[1]) : continuation(bytes[i]);
        if (!allowed) return c;
        code = code << 6 | (bytes[i] & 0x3F);
    }
    c.kind = Utf8Character::whole;
    c.length = length;
    c.code_point = code;
    return c;
}

// Continuation bytes take six bits each from the low end and the lead takes what remains: U+00E9
// becomes C3 A9.
std::string utf8_bytes_of(uint32_t code_point) {
    std::string out;
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | code_point >> 6);
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | code_point >> 12);
        out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code_point >> 18);
        out += static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
    return out;
}

void check_utf8(Utf8Check& check, const uint8_t* bytes, size_t size) {
    size_t at = 0;
    // Finish a character that the previous chunk cut.
    while (check.valid && check.carried_size > 0 && at < size) {
        // Bytes are added singly until the character is whole or malformed; that is settled by the
        // fourth byte at the latest, so carried cannot overflow.
        check.carried[check.carried_size++] = bytes[at++];
        Utf8Character c = utf8_character_at(check.carried, check.carried_size);
        if (c.kind == Utf8Character::malformed) check.valid = false;
        if (c.kind == Utf8Character::whole) {
            check.multi_byte = true;
            check.carried_size = 0;
        }
    }
    while (check.valid && at < size) {
        // Plain ASCII eight bytes at a time.
        if (size - at >= 8) {
            uint64_t word;
            std::memcpy(&word, bytes + at, 8);
            // A set top bit in any of the eight bytes means non-ASCII; the test works in either
            // byte order.
            if ((word & 0x8080808080808080u) == 0) {
                at += 8;
                continue;
            }
        }
        if (bytes[at] < 0x80) {
            ++at;
            continue;
        }
        Utf8Character c = utf8_character_at(bytes + at, size - at);
        if (c.kind == Utf8Character::malformed) {
            check.valid = false;
        } else if (c.kind == Utf8Character::cut_short) {
            // At most three bytes, since a character with four present would be whole or
            // malformed.
            check.carried_size = size - at;
            std::memcpy(check.carried, bytes + at, check.carried_size);
            at = size;
        } else {
            check.multi_byte = true;
            at += c.length;
        }
    }
}

bool looks_like_utf8(const Utf8Check& check) {
    return check.valid && check.multi_byte && check.carried_size == 0;
}

bool looks_like_utf8(const uint8_t* bytes, size_t size) {
    Utf8Check check;
    check_utf8(check, bytes, size);
    return looks_like_utf8(check);
}

void advance_position(TextPosition& position, const uint8_t* bytes, size_t size, bool utf8) {
    const uint8_t* last_line_feed = nullptr;
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] == '\n') {
            ++position.line;
            last_line_feed = bytes + i;
        }
    }
    // Without a line feed the column goes on from its old value; with one it restarts, so "ab\ncd"
    // from column 5 ends at column 3.
    const uint8_t* from = bytes;
    if (last_line_feed) {
        position.column = 1;
        from = last_line_feed + 1;
    }
    size_t rest = static_cast<size_t>(bytes + size - from);
    position.column += utf8 ? starts_of(from, rest) : rest;
}

std::string position_text(const std::string& name, const TextPosition& position) {
    return name + "(" + std::to_string(position.line) + "," + std::to_string(position.column) + ")";
}

} // namespace quill
