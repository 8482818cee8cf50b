#include "extractor/output_block.h"

namespace quill {

bool write_to_sink(OutputSink& sink, const uint8_t* bytes, size_t size) {
    if (sink.discard) return true;
    if (sink.capture != nullptr) {
        sink.capture->append(reinterpret_cast<const char*>(bytes), size);
        return true;
    }
    return write_file(sink.file, bytes, size);
}

bool flush_output(OutputBlock& block, OutputSink& sink) {
    size_t size = block.filled;
    block.filled = 0;
    return size == 0 || write_to_sink(sink, block.bytes, size);
}

} // namespace quill
