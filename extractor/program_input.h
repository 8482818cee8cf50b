// The generated program being read: an open file or, for tests and fuzzing, a
// buffer in memory. Its contents are untrusted.
#pragma once

#include "common/host.h"

#include <cstddef>
#include <cstdint>

namespace quill {

struct ProgramInput {
    HostFile file = no_file;
    const uint8_t* memory = nullptr; // used when file is no_file
    size_t memory_size = 0;
    size_t memory_position = 0;
};

ProgramInput program_in_memory(const uint8_t* bytes, size_t size);

// Bytes read (0 at the end), or -1 when the system refuses the read.
int64_t read_program(ProgramInput& input, void* buffer, size_t size);
// False when the seek is refused.
bool seek_program(ProgramInput& input, uint64_t position);
// Length of the program file, or -1 when it cannot be told.
int64_t program_size(ProgramInput& input);

} // namespace quill
