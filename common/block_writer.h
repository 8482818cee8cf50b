// Writes filled blocks on a second thread while the next block fills, so that
// the system's copying of the bytes overlaps the work that makes them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace quill {

// What the writing thread does with each block handed over: false when the
// write was refused or short.
struct BlockWork {
    bool (*write)(void* context, uint8_t* bytes, size_t size) = nullptr;
    void* context = nullptr;
};

struct BlockWriter {
    BlockWork work;
    std::thread thread;
    std::mutex lock;
    std::condition_variable changed;
    uint8_t* bytes = nullptr; // the block being written
    size_t size = 0;
    bool busy = false;
    bool refused = false; // a write was refused or short
    bool stopping = false;
    // Set while a block or the stop waits for the writer; read without the
    // lock by the writer watching for it.
    std::atomic<bool> handed{false};
    std::atomic<bool> sleeping{false}; // the writer waits on `changed`
    bool watches = false;              // the writer watches before it sleeps
};

// Whether the process may run on more than one processor.
bool several_processors();

// Starts the thread; false when the system gives none (the caller then
// writes by itself).
bool start_block_writer(BlockWriter& writer, BlockWork work);
// Waits until the block handed over last is written; false when any write
// was refused.
bool wait_for_block_writer(BlockWriter& writer);
// Hands a block over; it must stay untouched until wait_for_block_writer.
void hand_over_block(BlockWriter& writer, uint8_t* bytes, size_t size);
// Lets the block in hand be written, then ends the thread.
void stop_block_writer(BlockWriter& writer);

} // namespace quill
