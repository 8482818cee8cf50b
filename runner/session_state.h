// The session record behind the opaque Session of session.h, shared by the
// files of the runner library (never included by users of the library).
#pragma once

#include <unicorn/unicorn.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/dos_memory.h"
#include "runner/adapter.h"
#include "runner/block_counts.h"
#include "runner/session.h"
#include "runner/write_watch.h"

namespace quill::run {

inline constexpr uint32_t video_memory_start = 0xA0000;
inline constexpr uint32_t upper_memory_start = 0xB0000;
inline constexpr uint32_t upper_memory_end = 0x100000;

// In fast emulation the emulator only reads memory (but video memory), and
// the program's writes to it arrive at the store hook.
inline constexpr uint32_t bios_data_end = 0x500;
inline constexpr uint32_t text_memory_end = upper_memory_start + 0x10000;
inline constexpr uint32_t page_size = 0x1000;
inline constexpr size_t page_count = upper_memory_end / page_size;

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

// The emulated machine's memory below and above video memory, held here so
// that the hooks read code bytes and write data without a call into the
// emulator. Allocated zeroed by calloc, whose pages cost nothing until used.
struct GuestMemory {
    std::array<uint8_t, conventional_memory_end> conventional;
    std::array<uint8_t, upper_memory_end - upper_memory_start> upper;
};
struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};
using GuestMemoryPtr = std::unique_ptr<GuestMemory, FreeDeleter>;
inline GuestMemoryPtr zeroed_guest_memory() {
    return GuestMemoryPtr(static_cast<GuestMemory*>(std::calloc(1, sizeof(GuestMemory))));
}

// The block of straight-line code being executed, as its block hook saw it.
struct CurrentBlock {
    bool counted = false; // its instructions are in the counts
    uint64_t address = 0;
    uint32_t size = 0;
    BlockCount count;
};

// A page of memory as it was before the run's first write to it.
struct SavedPage {
    uint32_t index = 0;
    std::array<uint8_t, page_size> bytes{};
};

// The machine as a run found it. In fast emulation a run that fails is played
// again from here in the reference emulation, so that the failure, its place,
// the counts and the state it leaves are the reference's to the instruction.
struct RunStart {
    uc_context* registers = nullptr;
    std::bitset<page_count> saved; // pages kept in pages
    std::vector<SavedPage> pages;
    size_t pages_used = 0;
    std::deque<uint16_t> keys;
    ClockReading last_reading;
    IdleWatch idle;
    uint64_t screen_changes = 0;
    uint64_t total_count = 0;
    uint64_t current_address = 0;
    StopReason stop = StopReason::idle;
    size_t printer_size = 0;
    size_t output_size = 0;
    std::vector<WriteWatch> watches;
    std::unique_ptr<Adapter> adapter; // made at the first run, written before it is read
};

struct Session {
    uc_engine* engine = nullptr;
    GuestMemoryPtr memory = zeroed_guest_memory();
    Machine machine = Machine::vga;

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

    // Emulation: per_instruction while the instruction hook is in place (in
    // reference emulation, or for the last block of a budget); fast_memory
    // while memory is read-only to the emulator and the text hook is
    // off.
    Emulation emulation = Emulation::fast;
    bool per_instruction = false;
    bool fast_memory = false;
    uc_hook instruction_hook = 0;
    uc_hook block_hook = 0;
    uc_hook text_hook = 0;
    bool hook_deleted = false; // since the emulator last ran
    BlockCountsPtr blocks;     // made afresh whenever fast memory begins
    CurrentBlock block;
    std::vector<WriteWatch*> watches; // see watch_writes

    // Run control, valid during one run call.
    bool stopping = false;
    bool budget_in_block = false; // the budget ends inside the block about to run
    StopReason stop = StopReason::idle;
    uint64_t budget = 0;
    uint64_t run_count = 0;
    uint64_t total_count = 0;
    // Linear address of the instruction being executed: kept by the
    // instruction hook, and in block counting found by the hooks that need it.
    uint64_t current_address = 0;
    // Set when the instruction hook stopped the run before the instruction at
    // next_instruction_address.
    bool stopped_before_instruction = false;
    uint64_t next_instruction_address = 0;

    // The large records last, so that the ones above share a few cache lines.
    Adapter adapter;
    RunStart start;
};

// Keeps the machine as run finds it (fast emulation), keeps a page of stored
// memory before the run first writes to it, and puts all of it back.
bool save_run_start(Session& session);
void save_page(Session& session, uint32_t index);
void restore_run_start(Session& session);

// Stops the emulation with a reason; the first reason of a run call wins.
void request_stop(Session& session, StopReason reason);
void fail_run(Session& session, const std::string& message);

// "1234:0056" for the instruction being executed.
std::string current_place(const Session& session);

uint16_t read_reg16(const Session& session, int reg);
void write_reg16(Session& session, int reg, uint16_t value);

} // namespace quill::run
