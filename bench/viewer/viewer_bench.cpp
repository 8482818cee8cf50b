// What the viewer spends on start-up, on each key and on one status-line tick,
// for a full window of Chinese text, one of ASCII text and one full of links,
// and on the keys under the help box over lines with skipped columns:
// emulated instructions and video-memory writes, both counted exactly by the
// runner, against the floor of the bytes that must be written. No time is
// measured; the times shown are the instruction counts at a stated rate.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/key_names.h"
#include "runner/session.h"
#include "tests/viewer/viewer_program.h"
#include "tests/viewer/walk_documents.h"

namespace {

using namespace quill;

// The floor: a drawing loop needs about 4 instructions per video byte it writes.
constexpr double instructions_per_byte = 4.0;

// Instructions per second of the machines the viewer is written for. An 8088
// at 4.77 MHz spends about 14 clocks on an average instruction of this code
// (register moves take 2 to 3, moves to and from memory 10 to 20 over the
// 8-bit bus, more with the adapter's wait states): 0.35 million a second. An
// 80286 at 12 MHz spends about 4.6: 2.6 million a second.
constexpr double slow_rate = 0.35e6;
constexpr double fast_rate = 2.6e6;

constexpr int row_height = 18;
constexpr int columns = 80;

// What a step must write at the least: the whole window (a new window, or the
// window moved by one row through the latches), or only the text cells in
// which a pixel changed (the status line's clock, the help box, a highlight).
enum class Floor { window, cells };

struct Step {
    const char* name; // nullptr: a step that only prepares the next one
    const char* key;  // nullptr: one clock tick
    Floor floor;
};

// The second Down lets Up scroll by one row (Up onto the first body line
// redraws the window instead), as does the Down after the key after F1. Tab runs twice: the second
// one moves the highlight from one link to the next.
const Step text_steps[] = {{"status tick", nullptr, Floor::cells},
                           {"Down", "Down", Floor::window},
                           {nullptr, "Down", Floor::window},
                           {"Up", "Up", Floor::window},
                           {"PgDn", "PgDn", Floor::window},
                           {"PgUp", "PgUp", Floor::window},
                           {"End", "End", Floor::window},
                           {"Home", "Home", Floor::window},
                           {"Tab", "Tab", Floor::cells},
                           {"Tab again", "Tab", Floor::cells},
                           {"Shift+Tab", "Shift+Tab", Floor::cells},
                           {"F1", "F1", Floor::cells},
                           {"key after F1", "Down", Floor::window},
                           {nullptr, "Down", Floor::window},
                           {nullptr, "F1", Floor::cells},
                           {"Up after F1", "Up", Floor::window}};
// Under the help box the skipped columns keep what the screen showed, which
// a key that moves the window moves with it.
const Step skip_steps[] = {
    {nullptr, "Down", Floor::window}, {nullptr, "Down", Floor::window},
    {nullptr, "F1", Floor::cells},    {"Down after F1", "Down", Floor::window},
    {nullptr, "F1", Floor::cells},    {"Up after F1", "Up", Floor::window}};
const Step link_steps[] = {{"Tab", "Tab", Floor::cells},
                           {"Tab again", "Tab", Floor::cells},
                           {"Shift+Tab", "Shift+Tab", Floor::cells},
                           {"Enter", "Enter", Floor::window},
                           {"Ctrl+Enter", "Ctrl+Enter", Floor::window}};

struct Cost {
    const char* name;
    uint64_t instructions = 0;
    uint64_t writes = 0;
    uint64_t floor_bytes = 0; // bytes that must be written
};

using Planes = std::vector<uint8_t>;

Planes planes_of(const run::Session& session) {
    Planes bytes;
    const int size = run::screen_height(session) * columns;
    bytes.reserve(static_cast<size_t>(size) * 4);
    for (int plane = 0; plane < 4; ++plane)
        for (int offset = 0; offset < size; ++offset)
            bytes.push_back(run::plane_byte(session, plane, static_cast<uint16_t>(offset)));
    return bytes;
}

// Bytes of the text cells (8 pixels by row_height) in which any pixel changed.
uint64_t changed_cell_bytes(const run::Session& session, const Planes& before,
                            const Planes& after) {
    const int size = run::screen_height(session) * columns;
    uint64_t bytes = 0;
    for (int top = 0; top + row_height <= run::screen_height(session); top += row_height)
        for (int column = 0; column < columns; ++column) {
            bool changed = false;
            for (int y = top; y < top + row_height && !changed; ++y)
                for (int plane = 0; plane < 4 && !changed; ++plane) {
                    const size_t at = static_cast<size_t>(plane * size + y * columns + column);
                    changed = before[at] != after[at];
                }
            if (changed) bytes += row_height;
        }
    return bytes;
}

struct Measured {
    std::vector<Cost> costs; // start-up first; empty on failure
    uint64_t window_bytes = 0;
};

Measured measure(const std::string& source, const char* label, const Step* steps,
                 size_t step_count) {
    viewer_test::TempDirectory work;
    const viewer_test::CompileResult compiled = viewer_test::compile_text(work.path, source);
    if (compiled.exit_code != 0) {
        std::fprintf(stderr, "%s: quillex exited with %d\n%s", label, compiled.exit_code,
                     compiled.console.c_str());
        return {};
    }
    run::SessionPtr session = run::make_session(run::Machine::vga);
    std::string error;
    if (!run::load_program(*session, compiled.program.string(), "", error)) {
        std::fprintf(stderr, "%s: %s\n", label, error.c_str());
        return {};
    }
    run::Clock clock{9, 5, 0, true};
    run::set_clock(*session, clock);
    Measured m;
    constexpr uint64_t row_bytes = columns * row_height;
    m.window_bytes = 24 * row_bytes;
    Planes before = planes_of(*session);
    if (viewer_test::settle(*session) != run::StopReason::idle) {
        std::fprintf(stderr, "%s: start-up did not settle: %s\n", label,
                     run::error_message(*session).c_str());
        return {};
    }
    Planes after = planes_of(*session);
    // The mode set counts as one change of the screen, not as a write. Start-up
    // draws the title, the window and the status line.
    m.costs.push_back({"start-up", run::total_instructions(*session),
                       run::screen_changes(*session) - 1, m.window_bytes + 2 * row_bytes});
    for (size_t i = 0; i < step_count; ++i) {
        const Step& step = steps[i];
        before = std::move(after);
        const uint64_t changes = run::screen_changes(*session);
        if (step.key == nullptr) {
            clock.seconds = static_cast<uint8_t>(clock.seconds + 1);
            run::set_clock(*session, clock);
        } else {
            run::push_key(*session, *run::key_word_of(step.key));
        }
        if (viewer_test::settle(*session) != run::StopReason::idle) {
            std::fprintf(stderr, "%s: %s did not settle: %s\n", label,
                         step.key != nullptr ? step.key : "clock tick",
                         run::error_message(*session).c_str());
            return {};
        }
        after = planes_of(*session);
        if (step.name == nullptr) continue;
        m.costs.push_back({step.name, run::last_run_instructions(*session),
                           run::screen_changes(*session) - changes,
                           step.floor == Floor::window
                               ? m.window_bytes
                               : changed_cell_bytes(*session, before, after)});
    }
    return m;
}

double ratio(uint64_t value, double floor) {
    return floor > 0 ? static_cast<double>(value) / floor : 0.0;
}

// The rows of m from its first (start-up) on, or from the one behind it.
void print_table(const char* title, const Measured& m, bool with_start_up = true) {
    std::printf("%s\n", title);
    std::printf("%-13s %10s %8s %8s %10s %6s %6s %9s %9s\n", "operation", "instr", "writes",
                "floor B", "floor ins", "ins/fl", "wr/fl", "4.77 MHz", "12 MHz");
    for (size_t i = with_start_up ? 0 : 1; i < m.costs.size(); ++i) {
        const Cost& c = m.costs[i];
        const double floor_instructions =
            instructions_per_byte * static_cast<double>(c.floor_bytes);
        const double n = static_cast<double>(c.instructions);
        std::printf("%-13s %10llu %8llu %8llu %10.0f %6.2f %6.2f %7.3f s %7.3f s\n", c.name,
                    static_cast<unsigned long long>(c.instructions),
                    static_cast<unsigned long long>(c.writes),
                    static_cast<unsigned long long>(c.floor_bytes), floor_instructions,
                    ratio(c.instructions, floor_instructions),
                    ratio(c.writes, static_cast<double>(c.floor_bytes)), n / slow_rate,
                    n / fast_rate);
    }
    std::printf("\n");
}

} // namespace

int main() {
    const size_t text_count = sizeof text_steps / sizeof text_steps[0];
    const size_t link_count = sizeof link_steps / sizeof link_steps[0];
    const size_t skip_count = sizeof skip_steps / sizeof skip_steps[0];
    const Measured chinese =
        measure(viewer_test::chinese_document(), "Chinese", text_steps, text_count);
    const Measured ascii = measure(viewer_test::ascii_document(), "ASCII", text_steps, text_count);
    const Measured links = measure(viewer_test::links_document(), "links", link_steps, link_count);
    const Measured skips = measure(viewer_test::skips_document(), "skips", skip_steps, skip_count);
    if (chinese.costs.empty() || ascii.costs.empty() || links.costs.empty() || skips.costs.empty())
        return 1;
    std::printf("The viewer on VGA, window of 24 rows of 18 pixel rows, each operation counted\n"
                "until the viewer polls idly for the next key. writes: video-memory writes;\n"
                "floor B: bytes that must be written: the rows drawn for a new or moved\n"
                "window (24 rows, start-up 26), the text cells that change for the status\n"
                "tick, the help box and Tab; floor ins: %.0f instructions per floor byte;\n"
                "ins/fl and wr/fl: instructions and writes over their floors. Times at\n"
                "%.2f million instructions a second (8088, 4.77 MHz) and %.1f million\n"
                "(80286, 12 MHz).\n\n",
                instructions_per_byte, slow_rate / 1e6, fast_rate / 1e6);
    print_table("Chinese text (120 lines of 39 characters, a link every tenth line)", chinese);
    print_table("ASCII text (120 lines of 79 characters, a link every tenth line)", ascii);
    print_table("A window full of links (24 lines of 4 links)", links);
    print_table("Lines with skipped columns (60 lines in changing colours), under the help box",
                skips, false);
    return 0;
}
