// The extractor's output blocks on their way out: written at once, or by the
// block writer on a second thread while the other block fills.
#pragma once

#include "common/block_writer.h"
#include "common/console.h"
#include "extractor/output_block.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace quill {

// Work on a filled block before it is written, on the writing thread when
// there is one.
struct BlockFinish {
    void (*finish)(void* context, uint8_t* bytes, size_t size) = nullptr;
    void* context = nullptr;
};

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
