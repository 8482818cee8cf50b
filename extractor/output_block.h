// The output work block: bytes of the file being written gather here and go
// out in large pieces.
#pragma once

#include "common/host.h"
#include "common/work_block.h"
#include "extractor/utf8_output.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quill {

// Where flushed bytes go: the open output file, a string (tests), a writer
// function (a caller that wraps the text, called from the writing thread), or
// nowhere (fuzzing); with `utf8`, converted from GB2312 to UTF-8 on the way.
struct OutputSink {
    HostFile file = no_file;
    std::string* capture = nullptr;
    bool (*writer)(void* context, const uint8_t* bytes, size_t size) = nullptr;
    void* writer_context = nullptr;
    bool discard = false;
    Utf8Output* utf8 = nullptr;
};

struct OutputBlock {
    uint8_t* bytes = nullptr; // work_block_size bytes, owned by the caller
    size_t filled = 0;
};

// Writes the filled part to the sink and empties the block; false when the
// write is refused or short.
bool flush_output(OutputBlock& block, OutputSink& sink);

// Writes bytes straight to the sink, bypassing the block.
bool write_to_sink(OutputSink& sink, const uint8_t* bytes, size_t size);

// Writes what a UTF-8 sink still holds at the end of the text.
bool finish_sink(OutputSink& sink);

} // namespace quill
