// Positions in a generated program and the normalised far pointers that hold them.
#pragma once

#include <cstdint>

namespace quill {

// Position: byte offset from the first byte of the viewer image.
struct FarPointer {
    uint16_t offset = 0;
    uint16_t segment = 0;
};

inline constexpr FarPointer to_far_pointer(uint32_t position) {
    return FarPointer{static_cast<uint16_t>(position & 0x0F), static_cast<uint16_t>(position >> 4)};
}

inline constexpr uint32_t position_of(FarPointer p) {
    return static_cast<uint32_t>(p.segment) * 16u + p.offset;
}

// Reads and writes a far pointer stored little-endian (offset word, segment word).
inline FarPointer read_far_pointer(const uint8_t* at) {
    return FarPointer{static_cast<uint16_t>(at[0] | at[1] << 8),
                      static_cast<uint16_t>(at[2] | at[3] << 8)};
}
inline void write_far_pointer(uint8_t* at, FarPointer p) {
    at[0] = static_cast<uint8_t>(p.offset);
    at[1] = static_cast<uint8_t>(p.offset >> 8);
    at[2] = static_cast<uint8_t>(p.segment);
    at[3] = static_cast<uint8_t>(p.segment >> 8);
}

} // namespace quill
