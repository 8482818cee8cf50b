// The viewer in the fast emulation against the reference: the guided tour
// and a long document, key by key and in slices of a budget, with the same
// instruction counts, screens and machines.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "runner/key_names.h"
#include "runner/session.h"
#include "tests/runner/session_difference.h"
#include "tests/viewer/viewer_program.h"

namespace quill::viewer_test {
namespace {

using run::Emulation;
using run::Machine;
using run::StopReason;
using run::test::session_difference;

// A document of Chinese and ASCII lines with links, long enough to page.
std::string long_document() {
    // The first line is the title, so the loop's 200 lines make up the body, more than eight
    // windows of 24 rows.
    std::string text = "Long\n";
    for (int line = 0; line < 200; ++line) {
        if (line % 9 == 4) text += "`\\Next\\ ";
        if (line % 4 == 1) {
            for (int i = 0; i < 30; ++i) {
                text += static_cast<char>(0xB0 + (line + i) % 20);
                text += static_cast<char>(0xA1 + (line * 3 + i) % 94);
            }
        } else {
            for (int word = 0; word < 10; ++word)
                text += "q" + std::to_string(line * 7 + word) + " ";
        }
        text += "\n";
    }
    return text;
}

// The two sessions of one program, one in each emulation.
struct Pair {
    run::SessionPtr fast;
    run::SessionPtr reference;
};

// Returns a value, so its checks must be EXPECT: GoogleTest allows a fatal ASSERT only in
// functions returning void. A failed load is reported and the pair is still handed back.
Pair start_pair(const std::filesystem::path& program, Machine machine) {
    Pair pair{run::make_session(machine), run::make_session(machine)};
    // Only the second session is switched; the first keeps the emulation that make_session gave
    // it.
    run::set_emulation(*pair.reference, Emulation::reference);
    for (run::Session* session : {pair.fast.get(), pair.reference.get()}) {
        std::string error;
        EXPECT_TRUE(run::load_program(*session, program.string(), "", error)) << error;
        // Both sessions start from the same fixed time, so the host's clock can't make their
        // status lines differ.
        run::set_clock(*session, {9, 5, 0, true});
    }
    return pair;
}

// Start-up, then each key of the script (a clock tick for "tick"), each run
// until the viewer is idle; the machines compared after each.
void walk_side_by_side(Pair& pair, const std::vector<std::string>& script) {
    uint8_t second = 0;
    // Step 0 presses nothing and covers start-up alone; step i takes script[i - 1], hence the
    // bound that includes script.size().
    for (size_t i = 0; i <= script.size(); ++i) {
        if (i > 0) {
            if (script[i - 1] == "tick") {
                ++second;
                run::set_clock(*pair.fast, {9, 5, second, true});
                run::set_clock(*pair.reference, {9, 5, second, true});
            } else {
                const auto word = run::key_word_of(script[i - 1]);
                // A fatal failure leaves only this helper, and the calling test goes on with its
                // next statement.
                ASSERT_TRUE(word) << script[i - 1];
                run::push_key(*pair.fast, *word);
                run::push_key(*pair.reference, *word);
            }
        }
        settle(*pair.fast);
        settle(*pair.reference);
        // Compared after each step rather than at the end, so a failure names the first key after
        // which the machines part.
        ASSERT_EQ(session_difference(*pair.fast, *pair.reference), "")
            << (i == 0 ? "start-up" : script[i - 1]) << " (step " << i << ")";
        // A program that has ended, as after Esc, takes no more keys, so the rest of the script is
        // dropped.
        if (run::last_stop(*pair.fast) != StopReason::idle) return;
    }
}

// Splits at spaces. Without a further space find gives npos, which min turns into the text's end;
// the test end > at drops the empty pieces that doubled spaces would give.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> list;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) list.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return list;
}

class ViewerSideBySide : public ::testing::Test {
  protected:
    TempDirectory work;

    std::filesystem::path tour() {
        const std::filesystem::path examples = EXAMPLES_DIR;
        // The pictures are put in the work directory before the compiler runs there.
        for (const char* name : {"map.bmp", "quill.bmp"})
            EXPECT_TRUE(write_file(work.file(name), read_file(examples / name)));
        const CompileResult compiled =
            compile_text(work.path, read_file(examples / "tour.txt"), "/p /s");
        EXPECT_EQ(compiled.exit_code, 0) << compiled.console;
        return compiled.program;
    }

    std::filesystem::path long_one() {
        const CompileResult compiled = compile_text(work.path, long_document(), "", "long");
        EXPECT_EQ(compiled.exit_code, 0) << compiled.console;
        return compiled.program;
    }
};

TEST_F(ViewerSideBySide, TheGuidedTourTakesEveryKeyAlike) {
    // Compiled once: both machines run the same program file, each with a new pair of sessions,
    // since the walk ends with the program gone.
    const std::filesystem::path program = tour();
    const std::vector<std::string> script =
        words("End Home PgDn PgDn Down Down Up Tab Tab Shift+Tab Enter Ctrl+Enter F1 Tab F1 F1 "
              "Down F7 PgUp Tab Enter Enter Ctrl+Enter End Up Tab Enter tick p Tab Enter "
              "Ctrl+Enter k Tab Enter Ctrl+Enter tick tick Esc");
    for (Machine machine : {Machine::vga, Machine::ega}) {
        Pair pair = start_pair(program, machine);
        walk_side_by_side(pair, script);
        EXPECT_EQ(run::last_stop(*pair.fast), StopReason::exited);
    }
}

TEST_F(ViewerSideBySide, ALongDocumentPagesAlike) {
    Pair pair = start_pair(long_one(), Machine::vga);
    walk_side_by_side(pair, words("PgDn PgDn PgDn Down Up Tab Tab Enter Ctrl+Enter End PgUp Up "
                                  "Up Home tick Down F1 F1 PgDn"));
}

// Budgets that end anywhere in the viewer's code: start-up and keys run in
// calls of a few thousand instructions, the two compared after each call.
TEST_F(ViewerSideBySide, BudgetsStopAtTheSameInstructionsInTheViewer) {
    Pair pair = start_pair(long_one(), Machine::vga);
    // 4999 is prime, so the ends of the slices shift through a shorter repeating loop instead of
    // meeting the same instruction of it each time.
    constexpr uint64_t slice = 4999;
    // The 0 stands for start-up: no key is pushed for it.
    const uint16_t keys[] = {0, *run::key_word_of("PgDn"), *run::key_word_of("Tab"),
                             *run::key_word_of("Up")};
    for (uint16_t key : keys) {
        if (key != 0) {
            run::push_key(*pair.fast, key);
            run::push_key(*pair.reference, key);
        }
        // Set anew for each key so that the loop is entered. The limit of 2000 calls, nearly ten
        // million instructions, keeps a viewer that never becomes idle from hanging the test.
        StopReason stop = StopReason::budget;
        for (int call = 0; stop == StopReason::budget && call < 2000; ++call) {
            stop = run::run(*pair.fast, slice);
            run::run(*pair.reference, slice);
            // The counts come before the registers: if one side ran further, differing registers
            // would only be a consequence.
            ASSERT_EQ(run::last_run_instructions(*pair.fast),
                      run::last_run_instructions(*pair.reference))
                << "call " << call;
            ASSERT_EQ(run::registers(*pair.fast), run::registers(*pair.reference))
                << "call " << call << ": " << run::test::registers_text(run::registers(*pair.fast))
                << " against " << run::test::registers_text(run::registers(*pair.reference));
        }
        // Tells a viewer that became idle from one that used up all its calls.
        EXPECT_EQ(stop, StopReason::idle);
        ASSERT_EQ(session_difference(*pair.fast, *pair.reference), "");
    }
}

} // namespace
} // namespace quill::viewer_test
