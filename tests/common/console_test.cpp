// Many turning-indicator steps at once must print what as many single steps
// print, and leave the column and the next text where they would.
#include "common/console.h"
#include "tests/support/captured_output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a run leaves behind: the bytes printed, the cursor column and the text the spinner would
// show next. Two ways of stepping are equal when the three agree.
struct Outcome {
    std::string output;
    int column;
    int index;
};

// Runs steps on a fresh spinner and captures what it prints. The console column outlives a run, so
// it is reset first; otherwise the second of two compared runs would start where the first one
// ended.
template <typename Steps> Outcome run(const char* const* texts, int index, Steps steps) {
    quill::reset_console_column();
    quill::show_turning_indicator(true); // as on a terminal
    quill::Spinner spinner{texts, index};
    Outcome outcome;
    outcome.output = test_support::captured_output([&] {
        quill::print_message("ab"); // a column other than 0 to start from
        steps(spinner);
    });
    outcome.column = quill::console_column();
    outcome.index = spinner.index;
    return outcome;
}

const char* const turning[] = {"- \r", "/ \r", "| \r", "\\ \r"};
// With no carriage return the column moves on from turn to turn, and the backspace and the empty
// text change it by something other than one step to the right.
const char* const without_return[] = {"x", "\b", "yz", ""};
const char* const long_texts[] = {"a long turning-indicator text\r", "-\r",
                                  "another text that is longer still, past sixteen bytes\r", ""};
// Text after the return leaves the column away from 0 at the end of a step, so the last return
// alone does not settle it.
const char* const return_then_text[] = {"\rab", "\rc\b\bd", "\r", "\re"};
// 1100 bytes a turn: too long for a block of repeated turns.
const std::string wide(1096, '=');
// Holds a pointer into wide, which must therefore be defined above it and stay unchanged.
const char* const wide_texts[] = {"-\r", wide.c_str(), "|\r", "\r"};

TEST(TurningIndicator, ManyStepsPrintWhatSingleStepsPrint) {
    struct Case {
        const char* name;
        const char* const* texts;
    } cases[] = {{"turning", turning},
                 {"without return", without_return},
                 {"long texts", long_texts},
                 {"return then text", return_then_text},
                 {"wide texts", wide_texts}};
    for (const Case& c : cases) {
        // A turn has four texts, so the counts lie on and beside whole turns, and around 1024 as
        // well. Zero steps must print nothing more and leave the index alone.
        for (size_t count : {0, 1, 3, 4, 7, 8, 9, 11, 12, 1023, 1024, 1025, 5000}) {
            for (int index = 0; index < 4; ++index) {
                Outcome single = run(c.texts, index, [&](quill::Spinner& spinner) {
                    for (size_t i = 0; i < count; ++i)
                        quill::spin_step(spinner);
                });
                Outcome bulk = run(c.texts, index, [&](quill::Spinner& spinner) {
                    quill::spin_steps(spinner, count);
                });
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(count) + " steps from " +
                             std::to_string(index));
                // The sizes are compared first and end the test on a difference. The contents are
                // compared as a plain truth value, because a failed EXPECT_EQ would print both
                // strings, over a million bytes for 5000 wide steps.
                ASSERT_EQ(bulk.output.size(), single.output.size());
                EXPECT_TRUE(bulk.output == single.output);
                EXPECT_EQ(bulk.column, single.column);
                EXPECT_EQ(bulk.index, single.index);
            }
        }
    }
}

// Five steps from index 1 show texts 1, 2, 3, 0 and 1, leaving index 2. The last return puts the
// column at 0, and "end" moves it to 3.
TEST(TurningIndicator, StepsGoOutAfterWhatWasPrintedBefore) {
    Outcome outcome = run(turning, 1, [](quill::Spinner& spinner) {
        quill::spin_steps(spinner, 5);
        quill::print_message("end");
    });
    EXPECT_EQ(outcome.output, "ab/ \r| \r\\ \r- \r/ \rend");
    EXPECT_EQ(outcome.column, 3);
    EXPECT_EQ(outcome.index, 2);
}

} // namespace
