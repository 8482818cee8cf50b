/*
 * Sends finished bytes to one destination, tried in the order discard, capture string, writer
 * function, file. With a UTF-8 converter set, text passes through its piece buffer first, and
 * finish_sink must follow the last write to send what the converter still holds.
 */
#include "extractor/output_block.h"

namespace quill {

namespace {

bool write_bytes(OutputSink& sink, const uint8_t* bytes, size_t size) {
    if (sink.discard || size == 0) return true;
    if (sink.capture != nullptr) {
        sink.capture->append(reinterpret_cast<const char*>(bytes), size);
        return true;
    }
    if (sink.writer != nullptr) return sink.writer(sink.writer_context, bytes, size);
    return write_file(sink.file, bytes, size);
}

} // namespace

bool write_to_sink(OutputSink& sink, const uint8_t* bytes, size_t size) {
    if (sink.utf8 == nullptr) return write_bytes(sink, bytes, size);
    // A discarding sink converts too, so that fuzzing reaches the conversion.
    while (size > 0) {
        // The call moves bytes and size past the input it used, which is what ends this loop.
        size_t piece = convert_to_utf8(*sink.utf8, bytes, size);
        if (!write_bytes(sink, sink.utf8->piece, piece)) return false;
    }
    return true;
}

bool finish_sink(OutputSink& sink) {
    if (sink.utf8 == nullptr) return true;
    return write_bytes(sink, sink.utf8->piece, finish_utf8(*sink.utf8));
}

bool flush_output(OutputBlock& block, OutputSink& sink) {
    size_t size = block.filled;
    // Emptied before the write, so a failed flush drops these bytes.
    block.filled = 0;
    return size == 0 || write_to_sink(sink, block.bytes, size);
}

} // namespace quill
