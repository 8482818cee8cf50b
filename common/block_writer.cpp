#include "common/block_writer.h"

#include <chrono>
#include <functional>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif

namespace quill {

namespace {

// How long the writer looks for the next block before it sleeps: longer
// than filling one takes, so that handing a block over seldom has to wake
// it, which costs the filling thread more than a block's write.
constexpr auto writer_watch = std::chrono::microseconds(500);

constexpr uintptr_t cache_line_size = 64;

// Whether something came for the writer while it watched; it watches only
// when the process may run on more than one processor.
bool came_while_watching(BlockWriter& w) {
    if (!w.watches) return false;
    const auto until = std::chrono::steady_clock::now() + writer_watch;
    for (;;) {
        for (int spin = 0; spin < 64; ++spin) {
            if (w.handed.load()) return true;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        if (std::chrono::steady_clock::now() >= until) return false;
    }
}

// Takes a written block out of the caches. The filling thread writes into
// it next: without its lines held by this processor, its stores need not wait
// for each line to be taken back from here first.
void leave_caches(const uint8_t* bytes, size_t size) {
#if defined(__SSE2__)
    const uintptr_t end = reinterpret_cast<uintptr_t>(bytes) + size;
    uintptr_t line = reinterpret_cast<uintptr_t>(bytes) & ~(cache_line_size - 1);
    for (; line < end; line += cache_line_size)
        __builtin_ia32_clflush(reinterpret_cast<const void*>(line));
#else
    (void)bytes;
    (void)size;
#endif
}

// The second thread: writes each block handed over, until told to stop.
void write_blocks(BlockWriter& w) {
    for (;;) {
        if (!came_while_watching(w)) {
            std::unique_lock<std::mutex> held(w.lock);
            w.sleeping.store(true);
            w.changed.wait(held, [&] { return w.handed.load(); });
            w.sleeping.store(false);
        }
        std::unique_lock<std::mutex> held(w.lock);
        if (!w.busy) return; // stopping
        uint8_t* bytes = w.bytes;
        size_t size = w.size;
        held.unlock();
        bool written = w.work.write(w.work.context, bytes, size);
        // On one processor both threads share its caches: the block stays.
        if (w.watches) leave_caches(bytes, size);
        held.lock();
        if (!written) w.refused = true;
        w.busy = false;
        w.handed.store(w.stopping);
        w.changed.notify_all();
    }
}

// Tells the writer that a block or the stop is there, waking it only when
// it sleeps.
void signal_writer(BlockWriter& w) {
    w.handed.store(true);
    if (w.sleeping.load()) {
        std::lock_guard<std::mutex> held(w.lock);
        w.changed.notify_all();
    }
}

} // namespace

bool several_processors() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 1;
#endif
    return std::thread::hardware_concurrency() > 1;
}

bool start_block_writer(BlockWriter& writer, BlockWork work) {
    writer.work = work;
    writer.watches = several_processors();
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

void hand_over_block(BlockWriter& writer, uint8_t* bytes, size_t size) {
    {
        std::lock_guard<std::mutex> held(writer.lock);
        writer.bytes = bytes;
        writer.size = size;
        writer.busy = true;
    }
    signal_writer(writer);
}

void stop_block_writer(BlockWriter& writer) {
    if (!writer.thread.joinable()) return;
    {
        std::lock_guard<std::mutex> held(writer.lock);
        writer.stopping = true;
    }
    signal_writer(writer);
    writer.thread.join();
}

} // namespace quill
