// Run control: exact instruction counts, budgets that stop and resume, and the
// idle stop of a polling loop.
#include <gtest/gtest.h>

#include "test_programs.h"

namespace quill::run::test {
namespace {

// Runs small programs under an instruction budget and checks where each run stops, how many
// instructions it counted and whether the next run carries on from there. The session holds the
// state between calls: last_run_instructions covers the latest run and total_instructions all of
// them together. The budget tests cut programs at chosen points; the idle tests feed clock
// readings and keys between the runs of programs that wait for them. This constant is the full
// length of the count program, so the parameter rows below depend on it too.
constexpr uint64_t count_program_instructions = 13;

struct BudgetCase {
    uint64_t budget;
    StopReason first_stop;
    uint64_t first_count;
};

class Budget : public ::testing::TestWithParam<BudgetCase> {};

// A run that was cut short is finished with a large budget. With a budget of 5 the first run
// counts 5 and the second 13 - 5 = 8, and the total is 13 either way, so no instruction is lost or
// counted twice at the cut.
TEST_P(Budget, StopsBeforeTheInstructionBeyondIt) {
    SessionPtr session = start_program("count");
    EXPECT_EQ(run(*session, GetParam().budget), GetParam().first_stop);
    EXPECT_EQ(last_run_instructions(*session), GetParam().first_count);
    if (GetParam().first_stop == StopReason::budget) {
        ASSERT_EQ(run(*session, test_budget), StopReason::exited) << error_message(*session);
        EXPECT_EQ(last_run_instructions(*session),
                  count_program_instructions - GetParam().first_count);
    }
    EXPECT_EQ(total_instructions(*session), count_program_instructions);
    EXPECT_EQ(exit_code(*session), 0);
}

// The rows sit on both sides of the edge: 12 leaves one instruction to run, while 13 is just
// enough, and then the exit is reported, not the budget. A budget of 0 runs nothing and is still a
// budget stop.
INSTANTIATE_TEST_SUITE_P(Counts, Budget,
                         ::testing::Values(BudgetCase{0, StopReason::budget, 0},
                                           BudgetCase{1, StopReason::budget, 1},
                                           BudgetCase{5, StopReason::budget, 5},
                                           BudgetCase{12, StopReason::budget, 12},
                                           BudgetCase{13, StopReason::exited, 13},
                                           BudgetCase{1000, StopReason::exited, 13}));

TEST(Budget, OneInstructionAtATimeGivesTheSameRun) {
    SessionPtr whole = start_program("relocs");
    ASSERT_EQ(run(*whole, test_budget), StopReason::exited);

    SessionPtr sliced = start_program("relocs");
    StopReason stop = StopReason::budget;
    uint64_t calls = 0;
    // The instruction that exits reports exited even though it also uses up its budget of 1. So no
    // extra call is needed at the end, and the calls equal the instruction total.
    while (stop == StopReason::budget) {
        stop = run(*sliced, 1);
        ++calls;
    }
    ASSERT_EQ(stop, StopReason::exited) << error_message(*sliced);
    EXPECT_EQ(dos_output(*sliced), dos_output(*whole));
    EXPECT_EQ(total_instructions(*sliced), total_instructions(*whole));
    EXPECT_EQ(calls, total_instructions(*whole));
}

TEST(Budget, AStoppedProgramStaysStopped) {
    SessionPtr session = start_program("count");
    ASSERT_EQ(run(*session, test_budget), StopReason::exited);
    EXPECT_EQ(run(*session, test_budget), StopReason::exited);
    // The count belongs to the latest call, so it drops to 0 here and does not keep the length of
    // the run that exited.
    EXPECT_EQ(last_run_instructions(*session), 0u);
}

// The clock program polls the keyboard and the clock in a loop and writes each
// new reading; it must come to rest after one quiet round of its loop.
TEST(Idle, APollingLoopStopsOnceNothingChanges) {
    SessionPtr session = start_program("clock");
    set_clock(*session, {9, 5, 7, true});
    ASSERT_EQ(run(*session, test_budget), StopReason::idle) << error_message(*session);
    // Taking the output also empties it, so the empty string expected after the next run proves
    // that nothing was written again.
    EXPECT_EQ(take_dos_output(*session), "C\x09\x05\x07");

    // Nothing new: idle again after a single round, with no output.
    ASSERT_EQ(run(*session, test_budget), StopReason::idle);
    EXPECT_EQ(dos_output(*session), "");
    // A loose bound for one round of the loop; a loop not recognised as quiet would use up the
    // whole test budget.
    EXPECT_LT(last_run_instructions(*session), 100u);

    set_clock(*session, {9, 5, 8, true});
    ASSERT_EQ(run(*session, test_budget), StopReason::idle);
    EXPECT_EQ(take_dos_output(*session), "C\x09\x05\x08");

    push_key(*session, 0x1E61); // dropped by the program
    ASSERT_EQ(run(*session, test_budget), StopReason::idle);
    // A key that is read and dropped writes nothing, just like a key never seen; the empty queue
    // tells the two apart.
    EXPECT_EQ(pending_keys(*session), 0u);
    EXPECT_EQ(dos_output(*session), "");

    push_key(*session, 0x011B);
    EXPECT_EQ(run(*session, test_budget), StopReason::exited);
    EXPECT_EQ(exit_code(*session), 0);
}

TEST(Idle, AReadKeyCallWithAnEmptyQueueWaitsAndIsMadeAgain) {
    SessionPtr session = start_program("keys", Machine::vga, "w");
    ASSERT_EQ(run(*session, test_budget), StopReason::idle) << error_message(*session);
    const uint64_t before = total_instructions(*session);
    ASSERT_EQ(run(*session, test_budget), StopReason::idle);
    EXPECT_EQ(total_instructions(*session), before); // the waiting call has not run
    push_key(*session, 0x1E61);
    ASSERT_EQ(run(*session, test_budget), StopReason::idle);
    // A key word has the scan code in its high byte and the character in its low byte. The program
    // writes the low byte first, so 0x1E61 comes out as 61 1E.
    EXPECT_EQ(take_dos_output(*session), "\x61\x1E");
    push_key(*session, 0x011B);
    ASSERT_EQ(run(*session, test_budget), StopReason::exited);
    EXPECT_EQ(dos_output(*session), "\x1B\x01");
    EXPECT_EQ(exit_code(*session), 7);
}

TEST(Idle, ABudgetStopInsideTheLoopIsNotIdle) {
    SessionPtr session = start_program("clock");
    // Three instructions are too few for the loop to be judged quiet, so the budget is the reason
    // given. The next run resumes there and comes to rest as usual.
    EXPECT_EQ(run(*session, 3), StopReason::budget);
    EXPECT_EQ(run(*session, test_budget), StopReason::idle);
}

} // namespace
} // namespace quill::run::test
