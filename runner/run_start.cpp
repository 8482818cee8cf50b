// The machine as a run found it, and the way back there: registers, adapter,
// the pages of memory that the run writes (each kept before its first
// write), keys, outputs and watches.
#include <cstring>
#include <memory>

#include "runner/session_state.h"

namespace quill::run {

namespace {

uint8_t* page_bytes(Session& s, uint32_t index) {
    const uint32_t address = index * page_size;
    if (address < conventional_memory_end) return s.memory->conventional.data() + address;
    return s.memory->upper.data() + (address - upper_memory_start);
}

// The small parts of the session that a run changes, each with its kept copy:
// move(live, kept) for each.
template <typename Move> void each_kept_part(Session& s, Move move) {
    RunStart& start = s.start;
    move(s.keys, start.keys);
    move(s.last_reading, start.last_reading);
    move(s.idle, start.idle);
    move(s.screen_changes, start.screen_changes);
    move(s.total_count, start.total_count);
    move(s.current_address, start.current_address);
    move(s.stop, start.stop);
}

} // namespace

bool save_run_start(Session& s) {
    RunStart& start = s.start;
    if (!start.registers && uc_context_alloc(s.engine, &start.registers) != UC_ERR_OK) return false;
    if (uc_context_save(s.engine, start.registers) != UC_ERR_OK) return false;
    if (!start.adapter) start.adapter = std::make_unique_for_overwrite<Adapter>();
    *start.adapter = s.adapter;
    start.saved.reset();
    start.pages_used = 0;
    each_kept_part(s, [](const auto& live, auto& kept) { kept = live; });
    start.printer_size = s.printer.size();
    start.output_size = s.output.size();
    start.watches.clear();
    for (const WriteWatch* watch : s.watches)
        start.watches.push_back(*watch);
    return true;
}

void save_page(Session& s, uint32_t index) {
    RunStart& start = s.start;
    if (start.pages_used == start.pages.size()) start.pages.emplace_back();
    SavedPage& page = start.pages[start.pages_used++];
    page.index = index;
    std::memcpy(page.bytes.data(), page_bytes(s, index), page_size);
    start.saved.set(index);
}

void restore_run_start(Session& s) {
    RunStart& start = s.start;
    uc_context_restore(s.engine, start.registers);
    s.adapter = *start.adapter;
    for (size_t i = 0; i < start.pages_used; ++i)
        std::memcpy(page_bytes(s, start.pages[i].index), start.pages[i].bytes.data(), page_size);
    start.saved.reset();
    start.pages_used = 0;
    each_kept_part(s, [](auto& live, const auto& kept) { live = kept; });
    s.exit_code = -1;
    s.error.clear();
    s.printer.resize(start.printer_size);
    s.output.resize(start.output_size);
    for (size_t i = 0; i < s.watches.size(); ++i)
        *s.watches[i] = start.watches[i];
}

} // namespace quill::run
