// Watches the program's writes to conventional memory and records those that
// fall outside the ranges it may write, so a test can require that a program
// touches nothing but its own variables, its stack and video memory.
//
//   quill::run::WriteWatch watch;
//   quill::run::allow_writes(watch, load * 16 + 0x23, 0x2D); // its variables
//   quill::run::watch_writes(*session, watch);
//   ... run ...
//   EXPECT_EQ(watch.stray_count, 0u) << describe_stray_writes(watch);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quill::run {

struct Session;

// Linear addresses [first, end).
struct AddressRange {
    uint32_t first = 0;
    uint32_t end = 0;
};

struct StrayWrite {
    uint32_t address = 0;
    unsigned size = 0;
    std::string place; // CS:IP of the writing instruction
};

struct WriteWatch {
    const Session* session = nullptr; // set by watch_writes
    std::vector<AddressRange> allowed;
    uint64_t stray_count = 0;
    std::vector<StrayWrite> first_stray; // the first few, for the message
};

void allow_writes(WriteWatch& watch, uint32_t first, uint32_t size);
bool write_allowed(const WriteWatch& watch, uint32_t address, unsigned size);

// From now on every write of the session's program below video memory passes
// through note_write. The watch must outlive the session's runs.
bool watch_writes(Session& session, WriteWatch& watch);

// Counts a write outside every allowed range and keeps the first few.
void note_write(WriteWatch& watch, uint32_t address, unsigned size);

// "3 writes outside the allowed ranges: 2 bytes at 01F80 by 0200:0123, ..."
std::string describe_stray_writes(const WriteWatch& watch);

} // namespace quill::run
