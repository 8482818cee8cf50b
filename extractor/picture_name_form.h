// How pictures are named in the commands the extractor writes and in the
// names of their files: the prefix, then the picture number.
#pragma once

#include <cstdint>

namespace quill {

inline constexpr char picture_name_prefix[] = "qz";

// Digit of a picture number's tens: 0..9, then a..z, so that every number up
// to 255 keeps a name of its own.
inline char picture_tens_digit(unsigned tens) {
    return "0123456789abcdefghijklmnopqrstuvwxyz"[tens % 36];
}

// Picture number: tens digit, then units digit; writes two characters at out.
inline void put_picture_number(char* out, unsigned number) {
    out[0] = picture_tens_digit(number / 10);
    out[1] = static_cast<char>('0' + number % 10);
}

} // namespace quill
