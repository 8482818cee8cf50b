// The whole machine as the interface of a session shows it, so that a test
// can require two sessions to stand exactly alike: the last stop and its
// counts, the outputs, the registers, all memory and the adapter.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/session.h"

namespace quill::run::test {

// Copies what a session shows into one plain value, so a later run of the session does not change
// it. machine_state fills the value through the session's query functions, and state_difference
// compares two of them in a fixed order, from the stop and the counts to the registers, memory and
// adapter. It returns at the first mismatch, so a difference it names may hide others further
// down. The layout of memory and planes is a contract between the two functions, since a list
// index is turned back into an address.
struct MachineState {
    StopReason stop = StopReason::idle;
    uint64_t last_run = 0;
    uint64_t total = 0;
    int exit_code = -1;
    std::string error;
    std::string output;
    std::string printer;
    size_t pending_keys = 0;
    Registers registers;
    std::vector<uint8_t> memory; // below video memory, then above it
    std::vector<uint8_t> planes; // plane 0, 1, 2, 3
    std::array<uint8_t, 4> latches{};
    std::array<uint8_t, 9> graphics{};
    uint8_t map_mask = 0;
    int mode = 0;
    uint64_t screen_changes = 0;
};

inline MachineState machine_state(const Session& session) {
    MachineState m;
    m.stop = last_stop(session);
    m.last_run = last_run_instructions(session);
    m.total = total_instructions(session);
    m.exit_code = exit_code(session);
    m.error = error_message(session);
    m.output = dos_output(session);
    m.printer = printer_bytes(session);
    m.pending_keys = pending_keys(session);
    m.registers = registers(session);
    // The 64 KB from 0xA0000 are left out, as the planes stand for them. The upper part, 0xB0000
    // to 0xFFFFF, therefore starts at index 0xA0000 of the list.
    m.memory.resize(0xA0000 + 0x50000);
    read_memory(session, 0, m.memory.data(), 0xA0000);
    read_memory(session, 0xB0000, m.memory.data() + 0xA0000, 0x50000);
    m.planes.reserve(4 << 16);
    // Plane by plane, so a byte's index is plane * 0x10000 + offset. state_difference relies on
    // this order.
    for (int plane = 0; plane < 4; ++plane)
        for (uint32_t offset = 0; offset < 0x10000; ++offset)
            m.planes.push_back(plane_byte(session, plane, static_cast<uint16_t>(offset)));
    m.latches = latches(session);
    for (int index = 0; index < 9; ++index)
        m.graphics[static_cast<size_t>(index)] = graphics_register(session, index);
    m.map_mask = map_mask(session);
    m.mode = video_mode(session);
    m.screen_changes = screen_changes(session);
    return m;
}

// Where two byte lists first differ, or -1.
inline long first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    // When one list is the beginning of the other, they differ where the shorter ends: 3 bytes
    // against 5 give 3.
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

inline std::string registers_text(const Registers& r) {
    // The text takes 114 characters and a terminating zero: thirteen registers of 8 with their
    // blanks, and 10 for the flags.
    char text[160];
    std::snprintf(text, sizeof text,
                  "AX=%04X BX=%04X CX=%04X DX=%04X SI=%04X DI=%04X BP=%04X SP=%04X CS=%04X "
                  "DS=%04X ES=%04X SS=%04X IP=%04X FLAGS=%04X",
                  r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.sp, r.cs, r.ds, r.es, r.ss, r.ip,
                  r.flags);
    return text;
}

// Empty when the two states are alike, else what differs first.
inline std::string state_difference(const MachineState& a, const MachineState& b) {
    // The stop and the counts come first because sessions that stopped at different instructions
    // usually differ in registers and memory too, and the count says more about the cause.
    if (a.stop != b.stop)
        return "stop " + std::to_string(static_cast<int>(a.stop)) + " against " +
               std::to_string(static_cast<int>(b.stop));
    if (a.last_run != b.last_run || a.total != b.total)
        return "instructions " + std::to_string(a.last_run) + "/" + std::to_string(a.total) +
               " against " + std::to_string(b.last_run) + "/" + std::to_string(b.total);
    if (a.exit_code != b.exit_code || a.error != b.error)
        return "exit " + std::to_string(a.exit_code) + " \"" + a.error + "\" against " +
               std::to_string(b.exit_code) + " \"" + b.error + "\"";
    if (a.output != b.output || a.printer != b.printer) return "outputs";
    if (a.pending_keys != b.pending_keys) return "keys";
    if (a.registers != b.registers)
        return registers_text(a.registers) + " against " + registers_text(b.registers);
    if (const long at = first_difference(a.memory, b.memory); at >= 0) {
        char text[64];
        // Undoes the gap in the list: index 0xA0010 is address 0xB0010, while lower indexes are
        // addresses already.
        const long address = at < 0xA0000 ? at : at - 0xA0000 + 0xB0000;
        std::snprintf(text, sizeof text, "memory at %05lX", address);
        return text;
    }
    // The bits above the low 16 are the plane: index 0x20005 is plane 2 at 5. The offset is
    // printed in decimal, unlike the memory address above.
    if (const long at = first_difference(a.planes, b.planes); at >= 0)
        return "plane " + std::to_string(at >> 16) + " at " + std::to_string(at & 0xFFFF);
    if (a.latches != b.latches || a.graphics != b.graphics || a.map_mask != b.map_mask ||
        a.mode != b.mode)
        return "adapter registers";
    if (a.screen_changes != b.screen_changes) return "screen changes";
    return "";
}

} // namespace quill::run::test
