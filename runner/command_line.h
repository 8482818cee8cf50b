// The quillrun command line: options, the program and its arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runner/session.h"

namespace quill::run {

inline constexpr uint64_t default_headless_budget = 2'000'000'000;
inline constexpr const char* default_printer_file = "quillrun.prn";

// One step of a headless key script: a key, or a new clock setting.
struct ScriptStep {
    bool sets_clock = false;
    uint16_t key = 0;
    Clock clock{};
};

struct Options {
    bool headless = false;
    Machine machine = Machine::vga;
    std::optional<Clock> clock; // unset: the host's clock (window) or 00:00:00 (headless)
    std::vector<ScriptStep> script;
    std::string screenshot;
    // Pixel size; unset: 1 for a screenshot, the largest that fits the display
    // for a window.
    std::optional<int> scale;
    uint64_t budget = default_headless_budget;
    std::string printer_file = default_printer_file;
    std::string program;
    std::string command_tail; // a blank before each argument, as COMMAND.COM builds it
};

// The usage text that quillrun prints for --help and -h, and without a program.
const char* usage_text();

// Parses argv[1..]. On failure returns false with error set to a one-line
// message; "usage" alone asks for the usage text without a message (no
// program given), "help" for the usage text that --help and -h ask for.
bool parse_command_line(int argc, const char* const* argv, Options& options, std::string& error);

// "HH:MM:SS" (each field two digits in range) or "none" (no reading).
std::optional<Clock> parse_clock(const std::string& text);

// Key names and characters, and @HH:MM:SS clock steps, separated by blanks.
bool parse_script(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

} // namespace quill::run
