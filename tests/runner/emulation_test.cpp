// The fast emulation against the reference: the same programs with the same
// keys, clock and budgets stop at the same instruction and leave the same
// machine, step by step, also when the budget ends inside a block, when a run
// fails, and when code is written over code.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "session_difference.h"
#include "test_programs.h"

namespace quill::run::test {
namespace {

// Builds two sessions from the same program, machine and tail, switches one to the reference
// emulation and feeds both the same steps. play_side_by_side applies a step to both sessions
// before it compares them, and run_both carries out the run steps, whole or in slices. The
// comparisons give a text, and an empty one means agreement. The budget test does without a script
// and cuts a run at each possible length. The last test holds single sessions against fixed
// output, because an error that both emulations share would not show in a comparison.
constexpr uint16_t esc = 0x011B;
// A key word has the scan code in its high byte and the character in its low byte: 0x1E is the key
// and 0x61 is 'a'.
constexpr uint16_t letter_a = 0x1E61;

// One step of a script: a run with a budget, a key pressed, or the clock set
// to a second past 9:05.
struct Step {
    enum Kind { run, key, clock } kind;
    // Read according to kind: an instruction budget for run, a key word for key, a second for
    // clock. The last two are narrowed when played, which loses nothing because press and
    // at_second take values of just those widths.
    uint64_t value;
};
constexpr Step until_stop{Step::run, test_budget};
constexpr Step press(uint16_t word) {
    return {Step::key, word};
}
constexpr Step at_second(uint8_t second) {
    return {Step::clock, second};
}

struct ScriptCase {
    // Ends up in the test's name through script_name, so it may hold only letters, digits and
    // underscores, and the resulting names must be unique within the suite.
    const char* name;
    const char* program;
    Machine machine;
    // The command tail. For "rewrite" and "unsupported" it selects what the program does.
    const char* tail;
    std::vector<Step> steps;
    // When not 0, each run goes in calls of this budget, and the two machines
    // are compared after each call.
    uint64_t slice;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScriptCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ScriptCase& c, std::ostream* out) {
    *out << c.program << " " << c.name;
}

// Runs both sessions for up to budget instructions in calls of slice.
void run_both(Session& fast, Session& reference, uint64_t budget, uint64_t slice) {
    // A slice of 0 needs its own path, since the loop below would never advance. It makes exactly
    // one call per session, even for a budget of 0, and leaves the comparison to the caller.
    if (slice == 0) {
        run(fast, budget);
        run(reference, budget);
        return;
    }
    // The last call is not shortened, so the budget is in effect rounded up to a multiple of the
    // slice: 10 in slices of 3 makes calls at 0, 3, 6 and 9 and allows 12 instructions. Both
    // sessions get the same allowance.
    for (uint64_t done = 0; done < budget; done += slice) {
        const StopReason stop = run(fast, slice);
        run(reference, slice);
        // A failed assertion leaves only this function. The caller goes on to its own comparison
        // of the step.
        ASSERT_EQ(stop_difference(fast, reference), "") << "after " << done + slice;
        // Any stop other than a spent budget ends the step early, so that the next key or clock
        // step comes at the same point as in an unsliced run. The fast session's reason serves for
        // both, as the stops have just been required to agree.
        if (stop != StopReason::budget) return;
    }
}

void play_side_by_side(const ScriptCase& c) {
    SessionPtr fast = start_program(c.program, c.machine, c.tail);
    SessionPtr reference = start_program(c.program, c.machine, c.tail);
    set_emulation(*reference, Emulation::reference);
    // Both sessions get this time before the first step. The variable lives through the whole
    // script and a clock step changes only its seconds, so the hour and minute stay the same.
    Clock clock_now{9, 5, 0, true};
    set_clock(*fast, clock_now);
    set_clock(*reference, clock_now);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        switch (step.kind) {
        case Step::run:
            run_both(*fast, *reference, step.value, c.slice);
            break;
        case Step::key:
            push_key(*fast, static_cast<uint16_t>(step.value));
            push_key(*reference, static_cast<uint16_t>(step.value));
            break;
        case Step::clock:
            clock_now.seconds = static_cast<uint8_t>(step.value);
            set_clock(*fast, clock_now);
            set_clock(*reference, clock_now);
            break;
        }
        // Compared after key and clock steps too, not only after runs. The first difference ends
        // the script, so the step reported, counted from 0, is the one where the sessions parted.
        ASSERT_EQ(session_difference(*fast, *reference), "") << "after step " << i;
    }
}

class SideBySide : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(SideBySide, StopsAndMachinesAreTheReferences) {
    play_side_by_side(GetParam());
}

const std::vector<Step> run_out = {until_stop};
// The key is queued before the first instruction, so it is already waiting when the program asks
// for one.
const std::vector<Step> key_then_run = {press(letter_a), until_stop};
// The second run follows the first with nothing changed, and second 8 is set twice. Resuming is
// thus compared both with and without a new time, and with a key in between.
const std::vector<Step> clock_walk = {until_stop,      until_stop, at_second(8), until_stop,
                                      press(letter_a), until_stop, at_second(8), until_stop,
                                      press(esc),      until_stop};
// Two keys are pushed before the last run, so one has to wait in the queue behind the other.
const std::vector<Step> keys_walk = {until_stop,      press(letter_a), until_stop,
                                     press(letter_a), press(esc),      until_stop};
const std::vector<Step> adapter_walk = {until_stop, press(letter_a), until_stop, press(letter_a),
                                        until_stop, press(letter_a), until_stop, press(letter_a),
                                        until_stop, press(letter_a), until_stop, press(letter_a),
                                        until_stop};
const std::vector<Step> window_walk = {until_stop, press(0x1E61), until_stop, press(0x3062),
                                       until_stop, press(esc),    until_stop};

std::vector<ScriptCase> script_cases() {
    // Small slices such as 1, 2, 3, 5 and 7 end a budget at many places where a whole run would
    // not pause. Each slice costs a comparison, so "adapter" and "window" go in the larger slices
    // 997 and 1009.
    std::vector<ScriptCase> cases = {
        {"count", "count", Machine::vga, "", run_out, 0},
        {"count_by_one", "count", Machine::vga, "", run_out, 1},
        {"relocs", "relocs", Machine::vga, "", run_out, 0},
        {"relocs_by_three", "relocs", Machine::vga, "", run_out, 3},
        {"relocs_by_seven", "relocs", Machine::vga, "", run_out, 7},
        {"output", "output", Machine::vga, "", run_out, 0},
        {"output_by_two", "output", Machine::vga, "", run_out, 2},
        {"printer", "printer", Machine::vga, "", run_out, 0},
        {"tail", "tail", Machine::vga, "some words", run_out, 5},
        {"clock", "clock", Machine::vga, "", clock_walk, 0},
        {"clock_by_three", "clock", Machine::vga, "", clock_walk, 3},
        {"keys", "keys", Machine::vga, "", keys_walk, 0},
        {"keys_waiting", "keys", Machine::vga, "w", keys_walk, 0},
        {"keys_waiting_by_two", "keys", Machine::vga, "w", keys_walk, 2},
        {"adapter_vga", "adapter", Machine::vga, "", adapter_walk, 0},
        {"adapter_vga_by_997", "adapter", Machine::vga, "", adapter_walk, 997},
        {"adapter_ega", "adapter", Machine::ega, "", adapter_walk, 0},
        {"adapter_mono", "adapter", Machine::mono, "", adapter_walk, 0},
        {"adapter_none", "adapter", Machine::none, "", adapter_walk, 0},
        {"window", "window", Machine::vga, "", window_walk, 0},
        {"window_by_1009", "window", Machine::vga, "", window_walk, 1009},
        {"window_ega", "window", Machine::ega, "", window_walk, 0},
        {"loads_routines", "rewrite", Machine::vga, "l", run_out, 0},
        {"loads_routines_by_three", "rewrite", Machine::vga, "l", run_out, 3},
        {"patches_a_block", "rewrite", Machine::vga, "p", run_out, 0},
        {"patches_a_block_by_two", "rewrite", Machine::vga, "p", run_out, 2},
        {"rewrites_its_own_block", "rewrite", Machine::vga, "s", key_then_run, 0},
        {"rewrites_its_own_block_by_five", "rewrite", Machine::vga, "s", key_then_run, 5},
    };
    // Every call or fault the runner refuses, whole and in slices.
    static const char* const refused[] = {"a", "b", "c", "d", "e", "f", "g", "h",
                                          "i", "j", "k", "l", "m", "n", "o"};
    // The selector is both the case name and the command tail. The two cases of a letter differ
    // only in their slice, which script_name turns into refused_a and refused_a_by_4.
    for (const char* selector : refused) {
        cases.push_back({selector, "unsupported", Machine::vga, selector, run_out, 0});
        cases.push_back({selector, "unsupported", Machine::vga, selector, run_out, 4});
    }
    cases.push_back({"k", "unsupported", Machine::ega, "k", run_out, 0});
    return cases;
}

std::string script_name(const ::testing::TestParamInfo<ScriptCase>& info) {
    const ScriptCase& c = info.param;
    // The program is compared as text, since comparing two char pointers would compare addresses.
    // Only the refused cases get suffixes, because their names are bare letters: k on the EGA
    // becomes refused_k_ega. The other names already tell their slice.
    std::string name = c.program == std::string("unsupported")
                           ? std::string("refused_") + c.name +
                                 (c.machine == Machine::ega ? "_ega" : "") +
                                 (c.slice != 0 ? "_by_" + std::to_string(c.slice) : "")
                           : c.name;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, SideBySide, ::testing::ValuesIn(script_cases()), script_name);

// Every budget from none to the whole run stops at the same instruction, and
// the rest of the run ends alike.
TEST(SideBySideBudget, EveryBudgetOfAProgramStopsAtTheSameInstruction) {
    struct Program {
        const char* name;
        const char* tail;
    };
    for (const Program program : {Program{"count", ""}, Program{"rewrite", "l"},
                                  Program{"rewrite", "p"}, Program{"rewrite", "s"}}) {
        // A key waits for the program that reads one.
        SessionPtr whole = start_program(program.name, Machine::vga, program.tail);
        push_key(*whole, letter_a);
        // This run measures the program, so it must reach the exit: a run cut short would give too
        // small a length and leave the later budgets untried.
        ASSERT_EQ(run(*whole, test_budget), StopReason::exited) << error_message(*whole);
        const uint64_t length = total_instructions(*whole);
        // Both ends count. Budget 0 asks for a run of no instructions, and a budget equal to
        // length ends just where the program does. Each budget starts a fresh pair of sessions, so
        // the work grows with the square of the length and suits short programs only.
        for (uint64_t budget = 0; budget <= length; ++budget) {
            SCOPED_TRACE(std::string(program.name) + " " + program.tail + " budget " +
                         std::to_string(budget));
            SessionPtr fast = start_program(program.name, Machine::vga, program.tail);
            SessionPtr reference = start_program(program.name, Machine::vga, program.tail);
            set_emulation(*reference, Emulation::reference);
            push_key(*fast, letter_a);
            push_key(*reference, letter_a);
            run_both(*fast, *reference, budget, 0);
            ASSERT_EQ(stop_difference(*fast, *reference), "");
            // Goes on from wherever the first budget ended. After the largest budget the program
            // may have exited already, and the two sessions must agree on that further run as
            // well.
            run_both(*fast, *reference, test_budget, 0);
            ASSERT_EQ(session_difference(*fast, *reference), "");
        }
    }
}

// Code copied over code that ran before is counted afresh: each routine of
// the same size but a different number of instructions, twice.
TEST(Rewrite, CountsFollowCodeWrittenOverCode) {
    // The tail picks one of three paths through the same program, and each path has its own
    // expected output.
    SessionPtr session = start_program("rewrite", Machine::vga, "l");
    ASSERT_EQ(run(*session, test_budget), StopReason::exited) << error_message(*session);
    EXPECT_EQ(dos_output(*session), "AACCXXAA");
    SessionPtr patched = start_program("rewrite", Machine::vga, "p");
    ASSERT_EQ(run(*patched, test_budget), StopReason::exited) << error_message(*patched);
    EXPECT_EQ(dos_output(*patched), "abcdef");
    SessionPtr own = start_program("rewrite", Machine::vga, "s");
    push_key(*own, letter_a);
    ASSERT_EQ(run(*own, test_budget), StopReason::exited) << error_message(*own);
    EXPECT_EQ(dos_output(*own), "aSSS");
}

} // namespace
} // namespace quill::run::test
