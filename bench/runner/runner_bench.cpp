// Emulated instructions per second: a plain loop, and a loop that draws through
// the planar adapter's memory-mapped I/O as the viewer does; each in the
// reference emulation (the runner as it was) and in the fast one.
#include <benchmark/benchmark.h>

#include <string>

#include "runner/session.h"

namespace {

constexpr uint64_t slice = 5'000'000;

void run_program(benchmark::State& state, quill::run::Emulation emulation, const char* name,
                 const char* tail = "") {
    const std::string path = std::string(RUNNER_BENCH_PROGRAMS) + "/" + name + ".exe";
    auto session = quill::run::make_session(quill::run::Machine::vga);
    quill::run::set_emulation(*session, emulation);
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

// In the reference, data beside the code costs: each write to a page that
// holds translated code goes through the emulator's slow path.
void plain_loop(benchmark::State& state, quill::run::Emulation emulation) {
    run_program(state, emulation, "plain_loop");
}
void plain_loop_far_data(benchmark::State& state, quill::run::Emulation emulation) {
    run_program(state, emulation, "plain_loop", "f");
}
void video_loop(benchmark::State& state, quill::run::Emulation emulation) {
    run_program(state, emulation, "video_loop");
}

constexpr quill::run::Emulation reference = quill::run::Emulation::reference;
constexpr quill::run::Emulation fast = quill::run::Emulation::fast;

BENCHMARK_CAPTURE(plain_loop, reference, reference)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plain_loop, fast, fast)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plain_loop_far_data, reference, reference)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plain_loop_far_data, fast, fast)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(video_loop, reference, reference)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(video_loop, fast, fast)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
