// An interrupt in the middle of a run leaves no half-written program; one
// after the program is finished leaves it in place.
#include "test_files.h"
#include "tests/support/child_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace quill::test;

using quill::test_support::read_until;
using quill::test_support::signal_and_wait;
using quill::test_support::start_child;
using quill::test_support::StartedChild;

TEST(Interrupt, InTheMiddleOfTheCompileDeletesTheProgram) {
    // Each line turns the indicator: the unread output fills up and holds
    // quillex in the middle of the document.
    TempDirectory dir;
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "x\n";
    write_text(dir.file("doc.txt"), text);
    StartedChild started = start_child(QUILLEX_PATH, dir.path, {"doc.txt"});
    bool written = false;
    for (int waited = 0; waited < 400 && !written; ++waited) {
        std::error_code missing;
        uintmax_t size = std::filesystem::file_size(dir.file("doc.exe"), missing);
        written = !missing && size > 0x18D0 + 65000;
        if (!written) usleep(25000);
    }
    ASSERT_TRUE(written);
    int status = signal_and_wait(started, SIGINT);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    EXPECT_FALSE(file_exists(dir.file("doc.exe")));
}

TEST(Interrupt, AtTheLaunchQuestionKeepsTheFinishedProgram) {
    TempDirectory dir;
    write_text(dir.file("doc.txt"), "Title\nText\n");
    StartedChild started = start_child(QUILLEX_PATH, dir.path, {"doc.txt", "/r"});
    std::string seen;
    ASSERT_TRUE(read_until(started.output, seen, "other key to execute \adoc.exe")) << seen;
    int status = signal_and_wait(started, SIGINT);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    Bytes program = read_bytes(dir.file("doc.exe"));
    ASSERT_GT(program.size(), 0x18D0u);
    EXPECT_EQ(program[8], 9); // the finished header
}

} // namespace
