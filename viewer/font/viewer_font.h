// The viewer's 8x16 font: 150 glyphs for the font character codes 0x0B..0xA0, 16 bytes each,
// pixel rows top first, bit 7 the leftmost pixel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quill {

inline constexpr int font_first_code = 0x0B;
inline constexpr int font_last_code = 0xA0;
inline constexpr int font_glyph_count = font_last_code - font_first_code + 1;
inline constexpr int font_glyph_rows = 16;
inline constexpr size_t viewer_font_size = static_cast<size_t>(font_glyph_count) * font_glyph_rows;
static_assert(viewer_font_size == 2400);

// The printable ASCII characters come from a console font; every other code is our own art.
inline constexpr int ascii_first = 0x20;
inline constexpr int ascii_last = 0x7E;

struct ViewerFont {
    std::array<uint8_t, viewer_font_size> bytes{};
};

inline bool is_ascii_code(int code) {
    return code >= ascii_first && code <= ascii_last;
}

inline uint8_t* glyph_rows_of(ViewerFont& font, int code) {
    return font.bytes.data() + static_cast<size_t>(code - font_first_code) * font_glyph_rows;
}

} // namespace quill
