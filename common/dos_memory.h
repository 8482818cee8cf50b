// Conventional memory as a DOS with 640 KB gives it to a program: where the
// program's prefix and load module lie, and how far memory reaches.
#pragma once

#include <cstdint>

namespace quill {

inline constexpr uint32_t conventional_memory_end = 0xA0000;
// The program prefix ends on a 4 KB page boundary, so the load module starts a
// fresh page: the stack at the top of the prefix then shares no page with code,
// and pushes avoid the emulator's slow path for writes to pages holding code.
inline constexpr uint16_t default_psp_segment = 0x01F0;
inline constexpr uint16_t default_load_segment = default_psp_segment + 0x10;
// Paragraphs from the load segment to the end of conventional memory: the
// load module and its minimum extra memory must fit in them.
inline constexpr uint32_t loadable_paragraphs =
    (conventional_memory_end >> 4) - default_load_segment;

} // namespace quill
