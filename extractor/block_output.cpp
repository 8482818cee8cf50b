/*
 * Sends filled blocks to the sink, on the calling thread or, when a second block and a thread can
 * be had, on a writing thread that runs finish_and_write. put_block then swaps the two blocks at
 * each handover, so one fills while the other is written.
 */
#include "extractor/block_output.h"

#include <new>
#include <utility>

namespace quill {

namespace {

// The writing thread's work on a block: finish it, then write it to the sink.
bool finish_and_write(void* context, uint8_t* bytes, size_t size) {
    BlockOutput& out = *static_cast<BlockOutput*>(context);
    if (out.finish.finish != nullptr) out.finish.finish(out.finish.context, bytes, size);
    return size == 0 || write_to_sink(out.sink, bytes, size);
}

} // namespace

BlockOutput::BlockOutput(OutputBlock& output, OutputSink& to, BlockFinish work)
    : block(output), sink(to), finish(work), own_bytes(output.bytes) {
    if (sink.discard) return;
    // A failed allocation gives null and leaves `behind` false, so blocks are written at once.
    second_block.reset(new (std::nothrow) uint8_t[work_block_size]);
    other_bytes = second_block.get();
    behind = second_block && start_block_writer(writer, BlockWork{finish_and_write, this});
}

BlockOutput::~BlockOutput() {
    // The thread must end first, as it may still be using either block.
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
    // Only handed over: a refused write shows at the next earlier_blocks_written.
    return true;
}

} // namespace quill
