/*
 * Loads a program and drives it to the end of its key script, alternating between a run and the
 * next step. Output is passed to the host after each run, so text printed before a later failure
 * still appears. The last stop reason decides the exit code, and the screenshot is taken whatever
 * that reason is.
 */
#include "runner/headless.h"

#include "common/exit_codes.h"
#include "runner/host_outputs.h"
#include "runner/screen.h"

namespace quill::run {

int run_headless(const Options& options, std::string& message) {
    SessionPtr session = make_session(options.machine);
    if (!load_program(*session, options.program, options.command_tail, message))
        return exit_failure;
    set_clock(*session, options.clock.value_or(Clock{}));

    uint64_t budget_left = options.budget;
    auto run_to_rest = [&] {
        const StopReason stop = run(*session, budget_left);
        // All runs share one budget: after 500 of 2000 instructions, the next run may use 1500.
        budget_left -= last_run_instructions(*session);
        return stop;
    };
    StopReason stop = run_to_rest();
    for (const ScriptStep& step : options.script) {
        if (!pass_outputs(*session, options.printer_file, message)) return exit_failure;
        // Only an idle program takes another step; after any other stop the remaining steps are
        // dropped.
        if (stop != StopReason::idle) break;
        if (step.sets_clock)
            set_clock(*session, step.clock);
        else
            push_key(*session, step.key);
        stop = run_to_rest();
    }
    if (!pass_outputs(*session, options.printer_file, message)) return exit_failure;
    if (!options.screenshot.empty() &&
        !write_png(*session, options.screenshot, message, options.scale.value_or(1)))
        return exit_failure;

    switch (stop) {
    case StopReason::idle:
        return exit_success;
    case StopReason::exited:
        return exit_code(*session);
    case StopReason::budget:
        message = options.program + " did not come to rest within " +
                  std::to_string(options.budget) + " instructions.";
        return exit_failure;
    case StopReason::error:
        message = options.program + " stopped: " + error_message(*session) + ".";
    }
    return exit_failure;
}

} // namespace quill::run
