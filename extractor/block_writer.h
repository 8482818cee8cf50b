// Writes filled output blocks on a second thread while the next block fills,
// so that the system's copying of the text overlaps the decoding.
#pragma once

#include "extractor/output_block.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace quill {

struct BlockWriter {
    OutputSink* sink = nullptr;
    std::thread thread;
    std::mutex lock;
    std::condition_variable changed;
    const uint8_t* bytes = nullptr; // the block being written
    size_t size = 0;
    bool busy = false;
    bool refused = false; // a write was refused or short
    bool stopping = false;
};

// Starts the thread; false when the system gives none (the caller then
// writes by itself).
bool start_block_writer(BlockWriter& writer, OutputSink& sink);
// Waits until the block handed over last is written; false when any write
// was refused.
bool wait_for_block_writer(BlockWriter& writer);
// Hands a block over; it must stay untouched until wait_for_block_writer.
void hand_over_block(BlockWriter& writer, const uint8_t* bytes, size_t size);
// Lets the block in hand be written, then ends the thread.
void stop_block_writer(BlockWriter& writer);

} // namespace quill
