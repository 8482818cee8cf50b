/*
 * Loads a program into a runner session, lets it settle, then feeds it keys one at a time and
 * returns a sentence on the first problem met, or an empty text. Before the program runs, a write
 * watch is given the ranges it may write, worked out from the load segments, the assembler's map
 * and words of the program file. After each run up to the last key, the stop reason is judged
 * first and the count of stray writes second. The closing Esc turns the judgement round: there an
 * exit with code 0 is wanted and an idle program is the fault.
 */
#include "fuzz/viewer/viewer_check.h"

#include "common/program_layout.h"
#include "runner/key_names.h"
#include "runner/write_watch.h"
#include "tests/support/viewer_map.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace quill::viewer_fuzz {

namespace {

constexpr uint16_t key_escape = 0x011B;
constexpr uint32_t stack_first = 0x80; // the stack fills the upper half of the prefix
constexpr uint32_t prefix_size = 0x100;

// The viewer keeps its variables from window_top up to the key table; their
// offsets come from the map the assembler writes beside the image.
struct VariableArea {
    uint32_t first = 0;
    uint32_t end = 0;
};

// The map is read once, at the first call, and its two offsets serve every later run in the
// process.
const VariableArea& variable_area() {
    static const VariableArea area = [] {
        test_support::ViewerSymbols map = test_support::read_viewer_map(QUILLEX_VIEWER_MAP);
        return VariableArea{map["window_top"], map["key_table"]};
    }();
    return area;
}

// Low byte first: the bytes 34 12 (hex) give 0x1234. When either byte lies past the end the result
// is 0, so a file too short for the picture count yields no table entries.
uint16_t word_at(const std::string& bytes, size_t at) {
    if (at + 1 >= bytes.size()) return 0;
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 static_cast<uint8_t>(bytes[at + 1]) << 8);
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void allow_viewer_writes(run::WriteWatch& watch, const run::Session& session,
                         const std::string& program) {
    // Segments become linear addresses by a shift of 4: segment 0x1234 starts at 0x12340. Both are
    // taken from the session, so the program must be loaded already.
    const uint32_t psp = static_cast<uint32_t>(run::psp_segment(session)) << 4;
    const uint32_t image = static_cast<uint32_t>(run::load_segment(session)) << 4;
    const VariableArea& variables = variable_area();
    run::allow_writes(watch, psp + stack_first, prefix_size - stack_first);
    run::allow_writes(watch, image + variables.first, variables.end - variables.first);
    run::allow_writes(watch, image + status_line_offset, exit_line_offset - status_line_offset);
    // Start-up adds the load segment to the segment word of each picture entry.
    const uint32_t table_offset = word_at(program, header_size + slot_picture_table);
    // These words come from the file and not from memory, so the segment still counts from the
    // start of the image. With segment 0x10 and offset 4 the table lies at image + 0x104.
    const uint32_t table_segment = word_at(program, header_size + slot_picture_table + 2);
    const uint32_t table = image + (table_segment << 4) + table_offset;
    const uint32_t entries = word_at(program, header_size + picture_count_offset);
    // An entry takes 4 bytes and this opens only its last two: for entry 1 that is table + 6 and
    // table + 7.
    for (uint32_t k = 0; k < entries; ++k)
        run::allow_writes(watch, table + 4 * k + 2, 2);
}

// Being idle is the good ending while keys are still to come, hence the empty text. The caller
// after Esc must therefore handle idle itself.
std::string stop_problem(const run::Session& session, run::StopReason stop) {
    switch (stop) {
    case run::StopReason::idle:
        return "";
    case run::StopReason::exited:
        return "the program ended with code " + std::to_string(run::exit_code(session));
    case run::StopReason::budget:
        return "the program did not settle within " + std::to_string(key_budget) + " instructions";
    case run::StopReason::error:
        return run::error_message(session);
    }
    return "unknown stop";
}

std::string key_name(uint16_t key) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", key);
    return text;
}

} // namespace

const std::vector<uint16_t>& reader_keys() {
    // Holds 48 words: 12 named keys, 26 letters, 10 digits. Inputs choose a key by its index here,
    // so a change of order or number gives stored inputs other keys. Each name must be one that
    // key_word_of knows, since its result is dereferenced at once.
    static const std::vector<uint16_t> keys = [] {
        std::vector<uint16_t> words;
        for (const char* name : {"Up", "Down", "PgUp", "PgDn", "Home", "End", "Tab", "Shift+Tab",
                                 "Enter", "Ctrl+Enter", "F1", "F7"})
            words.push_back(*run::key_word_of(name));
        for (char c = 'a'; c <= 'z'; ++c)
            words.push_back(*run::key_word_of(std::string(1, c)));
        for (char c = '0'; c <= '9'; ++c)
            words.push_back(*run::key_word_of(std::string(1, c)));
        return words;
    }();
    return keys;
}

std::string check_viewer_run(const std::string& program_path, run::Machine machine,
                             const std::vector<KeyStep>& steps) {
    const std::string program = read_bytes(program_path);
    run::SessionPtr session = run::make_session(machine);
    std::string error;
    if (!run::load_program(*session, program_path, "", error)) return error;
    run::WriteWatch watch;
    // The ranges depend on where the program was loaded, so this follows load_program; the watch
    // goes in before the first run so that start-up writes are judged too.
    allow_viewer_writes(watch, *session, program);
    if (!run::watch_writes(*session, watch)) return "writes cannot be watched";
    // The same starting time for each run keeps a failing input repeatable.
    run::Clock clock{9, 30, 0, true};
    run::set_clock(*session, clock);

    std::string problem = stop_problem(*session, run::run(*session, key_budget));
    if (!problem.empty()) return "start-up: " + problem;
    if (watch.stray_count != 0) return "start-up: " + run::describe_stray_writes(watch);
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string where =
            "key " + std::to_string(i + 1) + " (" + key_name(steps[i].key) + "): ";
        if (steps[i].clock_tick) {
            // Only the seconds move: 59 goes back to 0 and nothing is carried into the minute.
            clock.seconds = static_cast<uint8_t>((clock.seconds + 1) % 60);
            run::set_clock(*session, clock);
        }
        run::push_key(*session, steps[i].key);
        // The budget is granted afresh for each key, so a long sequence is not mistaken for a key
        // that does not settle.
        problem = stop_problem(*session, run::run(*session, key_budget));
        if (!problem.empty()) return where + problem;
        if (watch.stray_count != 0) return where + run::describe_stray_writes(watch);
    }
    run::push_key(*session, key_escape);
    run::StopReason stop = run::run(*session, key_budget);
    // An idle stop needs its own words here, as stop_problem would return an empty text and the
    // failure would read only "Esc: ".
    if (stop != run::StopReason::exited || run::exit_code(*session) != 0)
        return "Esc: " + (stop == run::StopReason::idle ? std::string("the program goes on")
                                                        : stop_problem(*session, stop));
    if (watch.stray_count != 0) return "Esc: " + run::describe_stray_writes(watch);
    return "";
}

} // namespace quill::viewer_fuzz
