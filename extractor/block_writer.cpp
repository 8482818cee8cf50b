#include "extractor/block_writer.h"

#include <functional>
#include <system_error>

namespace quill {

namespace {

// The second thread: writes each block handed over, until told to stop.
void write_blocks(BlockWriter& w) {
    std::unique_lock<std::mutex> held(w.lock);
    for (;;) {
        w.changed.wait(held, [&] { return w.busy || w.stopping; });
        if (!w.busy) return;
        const uint8_t* bytes = w.bytes;
        size_t size = w.size;
        held.unlock();
        bool written = size == 0 || write_to_sink(*w.sink, bytes, size);
        held.lock();
        if (!written) w.refused = true;
        w.busy = false;
        w.changed.notify_all();
    }
}

} // namespace

bool start_block_writer(BlockWriter& writer, OutputSink& sink) {
    writer.sink = &sink;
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

void hand_over_block(BlockWriter& writer, const uint8_t* bytes, size_t size) {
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
    writer.thread.join();
}

} // namespace quill
