// The header of a DOS MZ program: where its fields stand, and how it counts
// the program's length (in 512-byte pages) and its own size (in paragraphs).
#pragma once

#include <cstdint>

namespace quill {

inline constexpr uint8_t mz_mark[2] = {'M', 'Z'};
inline constexpr uint32_t mz_page_bytes = 512;
inline constexpr uint32_t paragraph_bytes = 16;
// The fixed fields; the relocation table may begin behind them.
inline constexpr uint32_t mz_fixed_fields_bytes = 28;
// A relocation: the offset word, then the segment word.
inline constexpr uint32_t mz_relocation_bytes = 4;

// Field offsets; every field is a little-endian word.
inline constexpr uint32_t mz_last_page_bytes = 0x02; // bytes used of the last page; 0: all
inline constexpr uint32_t mz_page_count = 0x04;
inline constexpr uint32_t mz_relocation_count = 0x06;
inline constexpr uint32_t mz_header_paragraphs = 0x08;
inline constexpr uint32_t mz_min_extra_paragraphs = 0x0A;
inline constexpr uint32_t mz_max_extra_paragraphs = 0x0C;
inline constexpr uint32_t mz_initial_ss = 0x0E;
inline constexpr uint32_t mz_initial_sp = 0x10;
inline constexpr uint32_t mz_initial_ip = 0x14;
inline constexpr uint32_t mz_initial_cs = 0x16;
inline constexpr uint32_t mz_relocation_table = 0x18;

// The page fields of a program of `size` bytes.
constexpr uint32_t mz_pages_for(uint32_t size) {
    return size / mz_page_bytes + (size % mz_page_bytes != 0 ? 1 : 0);
}
constexpr uint32_t mz_last_page_bytes_for(uint32_t size) {
    return size % mz_page_bytes;
}

// The program size that the page fields give: whole pages but the last, which
// holds last_page_bytes (0: a whole page); 0 without pages.
constexpr uint32_t mz_size_of(uint32_t pages, uint32_t last_page_bytes) {
    if (pages == 0) return 0;
    if (last_page_bytes == 0) return pages * mz_page_bytes;
    return (pages - 1) * mz_page_bytes + last_page_bytes;
}

// Paragraphs that `size` bytes take, the last one perhaps in part.
constexpr uint32_t paragraphs_for(uint32_t size) {
    return (size + paragraph_bytes - 1) / paragraph_bytes;
}

} // namespace quill
