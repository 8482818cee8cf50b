// Runs a generated program in the runner with a sequence of keys and reports
// the first thing a viewer must never do: a CPU fault, a call the runner does
// not provide, a key that does not settle, a write outside the viewer's own
// variables, its stack, its status text and the picture table's segment words,
// or an end other than exit code 0 after Esc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/session.h"

namespace quill::viewer_fuzz {

struct KeyStep {
    uint16_t key = 0;
    bool clock_tick = false; // the clock moves on by a second before the key
};

// Instructions that one key may take before it counts as not settling.
inline constexpr uint64_t key_budget = 40'000'000;

// The keys a reader presses: the key table's keys, letters and digits.
const std::vector<uint16_t>& reader_keys();

// Empty when the run was clean, else what went wrong and where.
std::string check_viewer_run(const std::string& program_path, run::Machine machine,
                             const std::vector<KeyStep>& steps);

} // namespace quill::viewer_fuzz
