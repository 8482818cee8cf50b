// The session record behind the opaque Session of session.h, shared by the
// files of the runner library (never included by users of the library).
#pragma once

#include <unicorn/unicorn.h>

#include <cstdint>
#include <deque>
#include <string>

#include "common/dos_memory.h"
#include "runner/adapter.h"
#include "runner/session.h"

namespace quill::run {

inline constexpr uint32_t video_memory_start = 0xA0000;
inline constexpr uint32_t upper_memory_start = 0xB0000;
inline constexpr uint32_t upper_memory_end = 0x100000;

// Output buffers stop the run when they grow beyond this; nothing real prints so much.
inline constexpr size_t output_limit = 64u << 20;

// What the last clock reading returned, to see whether the program saw a change.
struct ClockReading {
    bool taken = false;
    Clock value{};
};

// Idle detection: activity counts every event that shows the program doing
// something besides polling; an empty key poll at the same place with the same
// count as the previous empty poll means the program went round its loop idly.
struct IdleWatch {
    uint64_t activity = 0;
    bool polled = false;
    uint32_t poll_address = 0;
    uint64_t activity_at_poll = 0;
};

struct Session {
    uc_engine* engine = nullptr;
    Machine machine = Machine::vga;
    Adapter adapter;

    std::deque<uint16_t> keys;
    Clock clock_now{};
    ClockReading last_reading;
    IdleWatch idle;
    uint64_t screen_changes = 0;

    std::string printer;
    std::string output;
    std::string error;
    int exit_code = -1;

    bool loaded = false;
    uint16_t psp = default_psp_segment;
    uint16_t load = default_load_segment;

    // Run control, valid during one run call.
    bool stopping = false;
    StopReason stop = StopReason::idle;
    uint64_t budget = 0;
    uint64_t run_count = 0;
    uint64_t total_count = 0;
    uint64_t current_address = 0; // linear address of the instruction being executed
    // Set when the instruction hook stopped the run before the instruction at
    // next_instruction_address.
    bool stopped_before_instruction = false;
    uint64_t next_instruction_address = 0;
};

// Stops the emulation with a reason; the first reason of a run call wins.
void request_stop(Session& session, StopReason reason);
void fail_run(Session& session, const std::string& message);

// "1234:0056" for the instruction being executed.
std::string current_place(const Session& session);

uint16_t read_reg16(const Session& session, int reg);
void write_reg16(Session& session, int reg, uint16_t value);

} // namespace quill::run
