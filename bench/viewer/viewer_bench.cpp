// Emulated instructions that the viewer spends on start-up, on each key and on
// one status-line tick, for a full window of Chinese text and one of ASCII
// text. The runner counts instructions exactly, so the numbers repeat from run
// to run; no time is measured.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/key_names.h"
#include "runner/session.h"
#include "tests/viewer/viewer_program.h"

namespace {

using namespace quill;

constexpr int body_lines = 120;

// Lines of 78 columns of different Chinese characters of rows 0xB0..0xD6;
// every tenth line begins with a link, so that each window holds links for Tab.
std::string chinese_document() {
    std::string text = "\xD6\xD0\xCE\xC4 Chinese\n";
    int code = 0;
    for (int line = 0; line < body_lines; ++line) {
        const bool link = line % 10 == 1;
        if (link) text += "`\\\xC1\xB4\xBD\xD3\\";
        for (int i = 0; i < (link ? 37 : 39); ++i, ++code) {
            text += static_cast<char>(0xB0 + (code / 94) % 39);
            text += static_cast<char>(0xA1 + code % 94);
        }
        text += "\n";
    }
    return text;
}

// Lines of 79 printable ASCII characters, links as above.
std::string ascii_document() {
    std::string text = "ASCII\n";
    for (int line = 0; line < body_lines; ++line) {
        std::string row;
        for (size_t column = 0; row.size() < 79; ++column) {
            const char c = static_cast<char>('!' + (column + static_cast<size_t>(line)) % 94);
            row += c == '`' ? '\'' : c;
        }
        // The link command takes three bytes more than its columns.
        if (line % 10 == 1) row = "`\\Link\\ " + row.substr(5);
        text += row + "\n";
    }
    return text;
}

struct Step {
    const char* name; // nullptr: a step that only prepares the next one
    const char* key;  // nullptr: one clock tick
};

// The second Down lets Up scroll by one row; Up onto the first body line
// redraws the whole window instead.
const Step steps[] = {{"status-line tick", nullptr},
                      {"Down", "Down"},
                      {nullptr, "Down"},
                      {"Up", "Up"},
                      {"PgDn", "PgDn"},
                      {"End", "End"},
                      {"Tab", "Tab"},
                      {"F1", "F1"}};
constexpr size_t step_count = sizeof steps / sizeof steps[0];

// Instruction counts: start-up first, then one per step. Empty on failure.
std::vector<uint64_t> measure(const std::string& source, const char* label) {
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
    std::vector<uint64_t> counts;
    if (viewer_test::settle(*session) != run::StopReason::idle) {
        std::fprintf(stderr, "%s: start-up did not settle: %s\n", label,
                     run::error_message(*session).c_str());
        return {};
    }
    counts.push_back(run::total_instructions(*session));
    for (const Step& step : steps) {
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
        counts.push_back(run::last_run_instructions(*session));
    }
    return counts;
}

} // namespace

int main() {
    const std::vector<uint64_t> chinese = measure(chinese_document(), "Chinese");
    const std::vector<uint64_t> ascii = measure(ascii_document(), "ASCII");
    if (chinese.size() != step_count + 1 || ascii.size() != step_count + 1) return 1;
    std::printf("Emulated instructions per operation, VGA, full window of 24 rows\n");
    std::printf("(each count runs until the viewer polls idly for the next key)\n\n");
    std::printf("%-18s %14s %14s\n", "operation", "Chinese", "ASCII");
    std::printf("%-18s %14llu %14llu\n", "start-up", static_cast<unsigned long long>(chinese[0]),
                static_cast<unsigned long long>(ascii[0]));
    for (size_t i = 0; i < step_count; ++i) {
        if (steps[i].name == nullptr) continue;
        std::printf("%-18s %14llu %14llu\n", steps[i].name,
                    static_cast<unsigned long long>(chinese[i + 1]),
                    static_cast<unsigned long long>(ascii[i + 1]));
    }
    return 0;
}
