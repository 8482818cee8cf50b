// An interrupt while unquill writes its text or a picture leaves no
// half-written file; the files finished before it stay.
#include "fault_run.h"
#include "tests/support/child_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>

namespace quill::fault_test {
namespace {

TEST(UnquillInterrupt, InTheMiddleOfTheTextDeletesIt) {
    TempDirectory dir;
    // Each line turns the indicator: unread, its output fills the pipe and
    // holds unquill in the middle of the text.
    std::string text = "Title\n";
    for (int i = 0; i < 40000; ++i)
        text += "x\n";
    dir.write("src.txt", text);
    ASSERT_EQ(run_program(QUILLEX_PATH, dir.path, with({"src.txt", "prog", "/e"})).exit_code, 0);
    Snapshot before = snapshot(dir.path);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        test_support::StartedChild started =
            test_support::start_child(UNQUILL_PATH, dir.path, {"prog", "/e"});
        // The indicator turns only once the text file is created.
        std::string seen;
        ASSERT_TRUE(test_support::read_until(started.output, seen, "- \r/ \r")) << seen;
        int status = test_support::signal_and_wait(started, signal_number);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
        EXPECT_EQ(differences(before, snapshot(dir.path), {{"prog.qsr"}, {}}), "") << signal_number;
    }
}

} // namespace
} // namespace quill::fault_test
