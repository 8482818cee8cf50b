// Conversion between the host's UTF-8 and GB2312 (EUC-CN) through the C
// library's iconv, piece by piece, stopping where a character does not
// convert so that the caller can say where.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quill {

inline constexpr char gb2312_encoding[] = "EUC-CN";
inline constexpr char utf8_encoding[] = "UTF-8";

struct TextConverter {
    void* handle = nullptr; // iconv_t; nullptr when not open
};

// False when the C library has no such conversion.
bool open_converter(TextConverter& converter, const char* to, const char* from);
void close_converter(TextConverter& converter);

struct ConversionStep {
    enum Stop { input_used, not_convertible, cut_short, output_full } stop = input_used;
    size_t read = 0;    // input bytes converted
    size_t written = 0; // output bytes
};
// Converts as much of the input as converts and fits. `not_convertible`: the
// bytes at `read` are malformed or a character the target lacks; `cut_short`:
// the input ends inside a character.
ConversionStep convert_text(TextConverter& converter, const uint8_t* input, size_t input_size,
                            uint8_t* output, size_t output_size);

} // namespace quill
