// Positions in a generated program and the normalised far pointers that hold them.
#pragma once

#include "common/little_endian.h"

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
    return FarPointer{read_le16(at), read_le16(at + 2)};
}
inline void write_far_pointer(uint8_t* at, FarPointer p) {
    write_le16(at, p.offset);
    write_le16(at + 2, p.segment);
}

} // namespace quill
