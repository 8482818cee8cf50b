// The source text as the compile pass sees it: read in chunks of up to 65,535
// bytes into one fixed block, with look-ahead that refills as far as a
// command's arguments need, whatever sizes the reads return.
#pragma once

#include "common/work_block.h"
#include "compiler/compile_io.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quill {

inline constexpr size_t source_chunk_size = largest_read;
// The main loop refills when this many or fewer unread bytes remain.
inline constexpr size_t guaranteed_look_ahead = 16;
// The text-run engine looks at the source in windows of this many bytes,
// reading each whole wherever it starts; the block has room behind a chunk for
// that.
inline constexpr size_t source_window_size = 64;
inline constexpr size_t source_block_size = source_chunk_size + source_window_size;

struct SourceReader {
    const CompileIo* io = nullptr;
    std::vector<uint8_t> block; // source_block_size bytes, a chunk at most unread
    size_t place = 0;           // next unread byte in block
    size_t left = 0;            // unread bytes from place on
    bool exhausted = false;     // a read returned 0 bytes
    size_t due_spins = 0;       // turning-indicator steps not yet given to io
};

// Gives the due turning-indicator steps to io (before reads, writes and the end).
void give_due_spins(SourceReader& reader);

void start_reading(SourceReader& reader, const CompileIo& io);

// The main loop's refill: one read when the unread bytes run low.
void refill_when_low(SourceReader& reader);
inline void refill_if_low(SourceReader& reader) {
    if (reader.left <= guaranteed_look_ahead && !reader.exhausted) refill_when_low(reader);
}

// Reads until `count` bytes (at most source_chunk_size) are unread or the
// source has ended; true when they are there.
bool read_until_unread(SourceReader& reader, size_t count);
inline bool ensure_unread(SourceReader& reader, size_t count) {
    return reader.left >= count || read_until_unread(reader, count);
}

inline uint8_t peek(const SourceReader& reader, size_t ahead) {
    return reader.block[reader.place + ahead];
}
inline void skip(SourceReader& reader, size_t count) {
    reader.place += count;
    reader.left -= count;
}
inline uint8_t take(SourceReader& reader) {
    uint8_t b = peek(reader, 0);
    skip(reader, 1);
    return b;
}

} // namespace quill
