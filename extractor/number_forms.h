// How numbers are spelled in the commands the extractor writes and in its
// picture names.
#pragma once

#include <cstdint>

namespace quill {

inline char hex_digit(unsigned value) {
    return "0123456789abcdef"[value & 0x0F];
}

// Digit of a picture number's tens: 0..9, then a..z, so that every number up
// to 255 keeps a name of its own.
inline char picture_tens_digit(unsigned tens) {
    return "0123456789abcdefghijklmnopqrstuvwxyz"[tens % 36];
}

// Writes two characters at out.
inline void put_hex2(char* out, uint8_t value) {
    out[0] = hex_digit(value >> 4);
    out[1] = hex_digit(value);
}

// Two decimal digits below 100, two hex digits above.
inline void put_decimal2(char* out, uint8_t value) {
    if (value > 99) {
        put_hex2(out, value);
        return;
    }
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
}

// Picture number: tens digit, then units digit.
inline void put_picture_number(char* out, unsigned number) {
    out[0] = picture_tens_digit(number / 10);
    out[1] = static_cast<char>('0' + number % 10);
}

} // namespace quill
