#include "compiler/output_writer.h"

#include "compiler/exit_routine.h"
#include "compiler/program_size.h"

namespace quill {

namespace {

bool write_program_block(void* context, uint8_t* bytes, size_t size) {
    return write_file(static_cast<RunState*>(context)->output, bytes, size);
}

// Waits for the block in hand; false when a write failed. The line ends held
// back behind it are turned only when it was written.
bool catch_up(RunState& s) {
    OutputBehind& b = s.behind;
    if (!b.in_hand) return true;
    b.in_hand = false;
    if (!wait_for_block_writer(b.writer)) return false;
    if (b.held_spins > 0 && b.spin_steps) b.spin_steps(b.spin_context, b.held_spins);
    b.held_spins = 0;
    return true;
}

} // namespace

void append_output(RunState& s, const uint8_t* bytes, size_t size) {
    if (size == 0) return;
    // Past the far pointers' reach the run will be refused: only count.
    if (!within_reach(s, size)) {
        s.output_position += static_cast<uint32_t>(size);
        return;
    }
    if (!write_file(s.output, bytes, size)) fail_writing(s);
    s.output_position += static_cast<uint32_t>(size);
}

void start_output_behind(RunState& s, void (*spin_steps)(void* context, size_t count),
                         void* spin_context) {
    OutputBehind& b = s.behind;
    b.spin_steps = spin_steps;
    b.spin_context = spin_context;
    // On one processor the thread only adds switches: write at once.
    b.running =
        several_processors() && start_block_writer(b.writer, BlockWork{write_program_block, &s});
}

void hand_over_output(RunState& s, const uint8_t* bytes, size_t size) {
    if (!s.behind.running) {
        append_output(s, bytes, size);
        return;
    }
    wait_for_output(s);
    // As in append_output: past the far pointers' reach only count.
    if (size > 0 && within_reach(s, size)) {
        // The writing thread only reads the bytes.
        hand_over_block(s.behind.writer, const_cast<uint8_t*>(bytes), size);
        s.behind.in_hand = true;
    }
    s.output_position += static_cast<uint32_t>(size);
}

void output_spin_steps(RunState& s, size_t count) {
    OutputBehind& b = s.behind;
    if (b.in_hand)
        b.held_spins += count;
    else if (b.spin_steps)
        b.spin_steps(b.spin_context, count);
}

void wait_for_output(RunState& s) {
    if (!catch_up(s)) fail_writing(s);
}

bool stop_output_behind(RunState& s) {
    bool written = catch_up(s);
    stop_block_writer(s.behind.writer);
    s.behind.running = false;
    return written;
}

} // namespace quill
