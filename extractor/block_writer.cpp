/*
 * Passes one filled block at a time to a writing thread, through a mutex and a condition variable
 * that both sides wait on. The filling side sets the block and `busy`; the writer clears `busy`
 * when the block is out, and put_block waits for that before it hands over the next. Without a
 * second block or a thread, put_block finishes and writes on the calling thread.
 */
#include "extractor/block_writer.h"

#include <functional>
#include <new>
#include <system_error>
#include <utility>

namespace quill {

namespace {

// The second thread: writes each block handed over, until told to stop.
void write_blocks(BlockWriter& w) {
    std::unique_lock<std::mutex> held(w.lock);
    for (;;) {
        w.changed.wait(held, [&] { return w.busy || w.stopping; });
        // `busy` is tested before the stop, so a block handed over just before stopping is still
        // written.
        if (!w.busy) return;
        uint8_t* bytes = w.bytes;
        size_t size = w.size;
        // The lock is free during the slow work; bytes and size stay valid because the next
        // handover waits for `busy` to clear.
        held.unlock();
        if (w.finish.finish != nullptr) w.finish.finish(w.finish.context, bytes, size);
        bool written = size == 0 || write_to_sink(*w.sink, bytes, size);
        held.lock();
        // Nothing here clears this again, so one refusal makes each later wait return false.
        if (!written) w.refused = true;
        w.busy = false;
        w.changed.notify_all();
    }
}

} // namespace

bool start_block_writer(BlockWriter& writer, OutputSink& sink, BlockFinish finish) {
    // Set before the thread starts, since the thread reads both without further signal.
    writer.sink = &sink;
    writer.finish = finish;
    try {
        writer.thread = std::thread(write_blocks, std::ref(writer));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool wait_for_block_writer(BlockWriter& writer) {
    std::unique_lock<std::mutex> held(writer.lock);
    writer.changed.wait(held, [&] { return !writer.busy; });
    return !writer.refused;
}

// Call only after wait_for_block_writer: a block still in hand would be overwritten unnoticed.
void hand_over_block(BlockWriter& writer, uint8_t* bytes, size_t size) {
    std::lock_guard<std::mutex> held(writer.lock);
    writer.bytes = bytes;
    writer.size = size;
    writer.busy = true;
    writer.changed.notify_all();
}

void stop_block_writer(BlockWriter& writer) {
    if (!writer.thread.joinable()) return;
    {
        std::lock_guard<std::mutex> held(writer.lock);
        writer.stopping = true;
        writer.changed.notify_all();
    }
    // Joined after the lock is released, as the writer needs it to wake and leave.
    writer.thread.join();
}

BlockOutput::BlockOutput(OutputBlock& output, OutputSink& to, BlockFinish work)
    : block(output), sink(to), finish(work), own_bytes(output.bytes) {
    if (sink.discard) return;
    second_block.reset(new (std::nothrow) uint8_t[work_block_size]);
    other_bytes = second_block.get();
    behind = second_block && start_block_writer(writer, sink, finish);
}

BlockOutput::~BlockOutput() {
    // After an odd number of swaps block.bytes points into second_block, which goes with this
    // object, so the caller's own block is put back.
    stop_block_writer(writer);
    block.bytes = own_bytes;
}

bool earlier_blocks_written(BlockOutput& out) {
    return !out.behind || wait_for_block_writer(out.writer);
}

void turn_indicator(Spinner* spinner, size_t& line_ends) {
    if (spinner != nullptr) spin_steps(*spinner, line_ends);
    line_ends = 0;
}

bool put_block(BlockOutput& out, Spinner* spinner, size_t& line_ends) {
    if (!earlier_blocks_written(out)) return false;
    turn_indicator(spinner, line_ends);
    if (!out.behind) {
        if (out.finish.finish != nullptr)
            out.finish.finish(out.finish.context, out.block.bytes, out.block.filled);
        return flush_output(out.block, out.sink);
    }
    hand_over_block(out.writer, out.block.bytes, out.block.filled);
    std::swap(out.block.bytes, out.other_bytes);
    out.block.filled = 0;
    return true;
}

} // namespace quill
