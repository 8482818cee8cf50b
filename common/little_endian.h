// Little-endian words and double words in byte buffers: the byte order of every
// file this system reads or writes (MZ headers, far pointers, BMP files).
#pragma once

#include <cstdint>

namespace quill {

inline uint16_t read_le16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

inline uint32_t read_le32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

inline void write_le16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

inline void write_le32(uint8_t* at, uint32_t value) {
    write_le16(at, value);
    write_le16(at + 2, value >> 16);
}

} // namespace quill
