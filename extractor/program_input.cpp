/*
 * Gives the extractor one way to read, seek and measure a program, whether it is an open file or
 * bytes in memory. An input without a file counts as memory, whose bytes are borrowed and must
 * outlive it.
 */
#include "extractor/program_input.h"

#include <cstring>

namespace quill {

ProgramInput program_in_memory(const uint8_t* bytes, size_t size) {
    ProgramInput input;
    input.memory = bytes;
    input.memory_size = size;
    return input;
}

int64_t read_program(ProgramInput& input, void* buffer, size_t size) {
    if (input.file != no_file) return read_file(input.file, buffer, size);
    // A seek in memory may pass the end; left is then 0 and the read returns 0. With 10 bytes and
    // position 8, asking for 5 returns 2.
    size_t left =
        input.memory_position < input.memory_size ? input.memory_size - input.memory_position : 0;
    size_t count = size < left ? size : left;
    if (count > 0) std::memcpy(buffer, input.memory + input.memory_position, count);
    input.memory_position += count;
    return static_cast<int64_t>(count);
}

bool seek_program(ProgramInput& input, uint64_t position) {
    if (input.file != no_file)
        return seek_file(input.file, static_cast<int64_t>(position), SeekFrom::start) >= 0;
    input.memory_position = static_cast<size_t>(position);
    return true;
}

int64_t program_size(ProgramInput& input) {
    if (input.file == no_file) return static_cast<int64_t>(input.memory_size);
    int64_t here = seek_file(input.file, 0, SeekFrom::current);
    if (here < 0) return -1;
    int64_t size = seek_file(input.file, 0, SeekFrom::end);
    // Puts the position back even when finding the end failed; that negative size is then
    // returned.
    if (seek_file(input.file, here, SeekFrom::start) < 0) return -1;
    return size;
}

} // namespace quill
