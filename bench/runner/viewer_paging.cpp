// Emulated instructions per second of the viewer paging through a document of
// Chinese and ASCII lines with links: PgDn to the last window, then Home, each
// key run until the viewer polls idly again. Measured in the reference
// emulation (the runner as it was) and in the fast one, so that one run shows
// what the fast emulation gains.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "runner/key_names.h"
#include "runner/session.h"
#include "tests/viewer/viewer_program.h"

namespace {

using namespace quill;

constexpr int document_lines = 600;
constexpr int window_rows = 24; // VGA

// Every third line Chinese (GB2312 rows 0xB0 to 0xCF), every seventh a link.
std::string paging_document() {
    std::string text = "Paging\n";
    for (int line = 0; line < document_lines; ++line) {
        if (line % 7 == 3) text += "`\\Next\\ ";
        if (line % 3 == 0) {
            for (int i = 0; i < 36; ++i) {
                text += static_cast<char>(0xB0 + (line + i) % 32);
                text += static_cast<char>(0xA1 + (line * 7 + i) % 94);
            }
        } else {
            for (int word = 0; word < 12; ++word)
                text += "w" + std::to_string((line * 13 + word) % 1000) + "x ";
        }
        text += "\n";
    }
    return text;
}

// The compiled document, built once for all benchmarks of this file.
const std::string& paging_program(viewer_test::TempDirectory& work, std::string& problem) {
    static const std::string path = [&] {
        const viewer_test::CompileResult compiled =
            viewer_test::compile_text(work.path, paging_document());
        if (compiled.exit_code != 0) problem = "quillex failed: " + compiled.console;
        return compiled.exit_code == 0 ? compiled.program.string() : std::string();
    }();
    return path;
}

void viewer_paging(benchmark::State& state, run::Emulation emulation) {
    static viewer_test::TempDirectory work;
    std::string problem;
    const std::string& program = paging_program(work, problem);
    if (program.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    run::SessionPtr session = run::make_session(run::Machine::vga);
    run::set_emulation(*session, emulation);
    if (!run::load_program(*session, program, "", problem) ||
        viewer_test::settle(*session) != run::StopReason::idle) {
        state.SkipWithError(problem.empty() ? run::error_message(*session).c_str()
                                            : problem.c_str());
        return;
    }
    const uint16_t page_down = *run::key_word_of("PgDn");
    const uint16_t home = *run::key_word_of("Home");
    const int pages = (document_lines + window_rows - 1) / window_rows;
    uint64_t instructions = 0;
    int key = 0;
    for (auto _ : state) {
        run::push_key(*session, ++key % pages == 0 ? home : page_down);
        if (viewer_test::settle(*session) != run::StopReason::idle) {
            state.SkipWithError(run::error_message(*session).c_str());
            return;
        }
        instructions += run::last_run_instructions(*session);
    }
    state.counters["instructions/key"] =
        benchmark::Counter(static_cast<double>(instructions) / static_cast<double>(key));
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(viewer_paging, reference, run::Emulation::reference)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(viewer_paging, fast, run::Emulation::fast)->Unit(benchmark::kMillisecond);

} // namespace
