/*
 * Keeps the unread source bytes in one run inside the block, from place for left bytes, and
 * appends each read behind them. Since start_reading stores the io pointer that the reads use, it
 * has to come before any refill.
 */
#include "compiler/compile_source_reader.h"

#include <cstring>

namespace quill {

namespace {

void move_unread_to_start(SourceReader& reader) {
    if (reader.place == 0) return;
    std::memmove(reader.block.data(), reader.block.data() + reader.place, reader.left);
    reader.place = 0;
}

void read_once(SourceReader& reader) {
    give_due_spins(reader);
    size_t end = reader.place + reader.left;
    size_t got = reader.io->read_source(reader.io->context, reader.block.data() + end,
                                        source_chunk_size - end);
    // Only a read of 0 bytes counts as the end; a short read just adds what came.
    if (got == 0)
        reader.exhausted = true;
    else
        reader.left += got;
}

} // namespace

void give_due_spins(SourceReader& reader) {
    if (reader.due_spins == 0) return;
    if (reader.io->spin_steps) reader.io->spin_steps(reader.io->context, reader.due_spins);
    reader.due_spins = 0;
}

void start_reading(SourceReader& reader, const CompileIo& io) {
    reader.io = &io;
    reader.block.assign(source_block_size, 0);
    reader.place = 0;
    reader.left = 0;
    reader.exhausted = false;
    reader.due_spins = 0;
}

void refill_when_low(SourceReader& reader) {
    move_unread_to_start(reader);
    read_once(reader);
}

bool read_until_unread(SourceReader& reader, size_t count) {
    while (reader.left < count && !reader.exhausted) {
        // Move only when the block's tail cannot hold what is wanted, so long
        // look-ahead over many short reads stays linear.
        if (reader.place + count > source_chunk_size ||
            reader.place + reader.left == source_chunk_size)
            move_unread_to_start(reader);
        // With place 65,000 and left 535 the tail is full: without the move this would ask for 0
        // bytes and take the answer for the end.
        read_once(reader);
    }
    return reader.left >= count;
}

} // namespace quill
