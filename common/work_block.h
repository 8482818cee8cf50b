// The work blocks that the programs read and write through: 64 KB each.
#pragma once

#include <cstddef>

namespace quill {

inline constexpr size_t work_block_size = 0x10000;
// One read into a work block asks for at most this many bytes, the largest
// count that a DOS read takes.
inline constexpr size_t largest_read = work_block_size - 1;

} // namespace quill
