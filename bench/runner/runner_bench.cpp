// Emulated instructions per second: a plain loop, and a loop that draws through
// the planar adapter's memory-mapped I/O as the viewer does.
#include <benchmark/benchmark.h>

#include <string>

#include "runner/session.h"

namespace {

constexpr uint64_t slice = 5'000'000;

void run_program(benchmark::State& state, const char* name, const char* tail = "") {
    const std::string path = std::string(RUNNER_BENCH_PROGRAMS) + "/" + name + ".exe";
    auto session = quill::run::make_session(quill::run::Machine::vga);
    std::string error;
    if (!quill::run::load_program(*session, path, tail, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        if (quill::run::run(*session, slice) != quill::run::StopReason::budget) {
            state.SkipWithError(quill::run::error_message(*session).c_str());
            return;
        }
    }
    state.counters["instructions/s"] = benchmark::Counter(
        static_cast<double>(quill::run::total_instructions(*session)), benchmark::Counter::kIsRate);
}

// Data beside the code costs: each write to a page that holds translated code
// goes through the emulator's slow path.
void plain_loop(benchmark::State& state) {
    run_program(state, "plain_loop");
}
void plain_loop_far_data(benchmark::State& state) {
    run_program(state, "plain_loop", "f");
}
void video_loop(benchmark::State& state) {
    run_program(state, "video_loop");
}

BENCHMARK(plain_loop)->Unit(benchmark::kMillisecond);
BENCHMARK(plain_loop_far_data)->Unit(benchmark::kMillisecond);
BENCHMARK(video_loop)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
