/*
 * Sorts memory writes into permitted and stray ones, and turns the stray ones into a line for a
 * test's message. A write reaches note_write, which asks write_allowed and, on a refusal, counts
 * it and may keep its details.
 */
#include "runner/write_watch.h"

#include <cstdio>

#include "runner/session_state.h"

namespace quill::run {

namespace {

constexpr size_t kept_stray_writes = 8;

} // namespace

void allow_writes(WriteWatch& watch, uint32_t first, uint32_t size) {
    watch.allowed.push_back({first, first + size});
}

bool write_allowed(const WriteWatch& watch, uint32_t address, unsigned size) {
    // One range must hold the whole write. With [100, 110) and [110, 120) allowed, two bytes at
    // 109 are stray, since neither range covers both.
    for (const AddressRange& range : watch.allowed)
        if (address >= range.first && address + size <= range.end) return true;
    return false;
}

void note_write(WriteWatch& watch, uint32_t address, unsigned size) {
    if (write_allowed(watch, address, size)) return;
    ++watch.stray_count;
    // The count goes on past eight, but the list stops growing, which bounds its memory.
    if (watch.first_stray.size() < kept_stray_writes)
        watch.first_stray.push_back(
            {address, size, watch.session ? current_place(*watch.session) : std::string("?")});
}

std::string describe_stray_writes(const WriteWatch& watch) {
    std::string text = std::to_string(watch.stray_count) + " writes outside the allowed ranges";
    const char* separator = ": ";
    for (const StrayWrite& stray : watch.first_stray) {
        char line[64];
        std::snprintf(line, sizeof line, "%u bytes at %05X by ", stray.size, stray.address);
        text += separator;
        text += line + stray.place;
        separator = ", ";
    }
    return text;
}

} // namespace quill::run
