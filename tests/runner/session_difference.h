// Two sessions compared as the interface of a session shows them, so that a
// test can require them to stand exactly alike: the last stop and its counts,
// the outputs, the registers, all memory and the adapter.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "runner/session.h"

namespace quill::run::test {

inline std::string registers_text(const Registers& r) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "AX=%04X BX=%04X CX=%04X DX=%04X SI=%04X DI=%04X BP=%04X SP=%04X CS=%04X "
                  "DS=%04X ES=%04X SS=%04X IP=%04X FLAGS=%04X",
                  r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.sp, r.cs, r.ds, r.es, r.ss, r.ip,
                  r.flags);
    return text;
}

// What a stop shows at once: empty when alike, else what differs first.
inline std::string stop_difference(const Session& a, const Session& b) {
    if (last_stop(a) != last_stop(b))
        return "stop " + std::to_string(static_cast<int>(last_stop(a))) + " against " +
               std::to_string(static_cast<int>(last_stop(b)));
    if (last_run_instructions(a) != last_run_instructions(b) ||
        total_instructions(a) != total_instructions(b))
        return "instructions " + std::to_string(last_run_instructions(a)) + "/" +
               std::to_string(total_instructions(a)) + " against " +
               std::to_string(last_run_instructions(b)) + "/" +
               std::to_string(total_instructions(b));
    if (registers(a) != registers(b))
        return registers_text(registers(a)) + " against " + registers_text(registers(b));
    return "";
}

// The first linear address below 1 MB, outside video memory, where the two
// memories differ; -1 where they do not.
inline long memory_difference(const Session& a, const Session& b) {
    constexpr uint32_t chunk = 0x1000;
    std::array<uint8_t, chunk> left{}, right{};
    for (uint32_t at = 0; at < 0x100000; at += chunk) {
        if (at >= 0xA0000 && at < 0xB0000) continue;
        read_memory(a, at, left.data(), chunk);
        read_memory(b, at, right.data(), chunk);
        if (left == right) continue;
        for (uint32_t i = 0; i < chunk; ++i)
            if (left[i] != right[i]) return static_cast<long>(at + i);
    }
    return -1;
}

// Everything: empty when the sessions stand alike, else what differs first.
inline std::string session_difference(const Session& a, const Session& b) {
    if (std::string stop = stop_difference(a, b); !stop.empty()) return stop;
    if (exit_code(a) != exit_code(b) || error_message(a) != error_message(b))
        return "exit " + std::to_string(exit_code(a)) + " \"" + error_message(a) + "\" against " +
               std::to_string(exit_code(b)) + " \"" + error_message(b) + "\"";
    if (dos_output(a) != dos_output(b) || printer_bytes(a) != printer_bytes(b)) return "outputs";
    if (pending_keys(a) != pending_keys(b)) return "keys";
    if (const long at = memory_difference(a, b); at >= 0) {
        char text[32];
        std::snprintf(text, sizeof text, "memory at %05lX", at);
        return text;
    }
    for (int plane = 0; plane < 4; ++plane)
        for (uint32_t offset = 0; offset < 0x10000; ++offset)
            if (plane_byte(a, plane, static_cast<uint16_t>(offset)) !=
                plane_byte(b, plane, static_cast<uint16_t>(offset)))
                return "plane " + std::to_string(plane) + " at " + std::to_string(offset);
    for (int index = 0; index < 9; ++index)
        if (graphics_register(a, index) != graphics_register(b, index))
            return "graphics register " + std::to_string(index);
    if (latches(a) != latches(b) || map_mask(a) != map_mask(b) || video_mode(a) != video_mode(b))
        return "latches, map mask or mode";
    if (screen_changes(a) != screen_changes(b)) return "screen changes";
    return "";
}

} // namespace quill::run::test
