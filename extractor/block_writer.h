// Writes filled output blocks on a second thread while the next block fills,
// so that the system's copying of the text overlaps the decoding.
#pragma once

#include "common/console.h"
#include "extractor/output_block.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace quill {

// Work on a filled block before it is written, on the writing thread when
// there is one.
struct BlockFinish {
    void (*finish)(void* context, uint8_t* bytes, size_t size) = nullptr;
    void* context = nullptr;
};

struct BlockWriter {
    OutputSink* sink = nullptr;
    BlockFinish finish;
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

// Starts the thread; false when the system gives none (the caller then
// writes by itself).
bool start_block_writer(BlockWriter& writer, OutputSink& sink, BlockFinish finish);
// Waits until the block handed over last is written; false when any write
// was refused.
bool wait_for_block_writer(BlockWriter& writer);
// Hands a block over; it must stay untouched until wait_for_block_writer.
void hand_over_block(BlockWriter& writer, uint8_t* bytes, size_t size);
// Lets the block in hand be written, then ends the thread.
void stop_block_writer(BlockWriter& writer);

// Where filled blocks go: straight to the sink, or, when a second block and
// a thread are at hand, to the block writer while the other block fills.
// Either way the indicator turns for a block's lines only after the block
// before it was written, as when each block is written at once; and `finish`
// works on each block before it is written.
struct BlockOutput {
    OutputBlock& block;
    OutputSink& sink;
    BlockFinish finish;
    uint8_t* const own_bytes; // the caller's block
    std::unique_ptr<uint8_t[]> second_block;
    uint8_t* other_bytes = nullptr; // the block not being filled
    BlockWriter writer;
    bool behind = false;

    BlockOutput(OutputBlock& output, OutputSink& to, BlockFinish work = {});
    ~BlockOutput();
};

// False when a write before was refused: its error comes first.
bool earlier_blocks_written(BlockOutput& out);

// Turns the indicator, when there is one, for `line_ends` lines, and sets
// the count to 0.
void turn_indicator(Spinner* spinner, size_t& line_ends);

// Writes the filled block after turning the indicator for its lines; false
// when this or an earlier write was refused.
bool put_block(BlockOutput& out, Spinner* spinner, size_t& line_ends);

} // namespace quill
