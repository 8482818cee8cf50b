// An interrupt in the middle of a run leaves no half-written program; one
// after the program is finished leaves it in place.
#include "test_files.h"
#include "tests/support/child_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace quill::test;

using quill::test_support::read_until;
using quill::test_support::signal_and_wait;
using quill::test_support::start_child;
using quill::test_support::StartedChild;

// The names in the directory, sorted, each followed by a blank.
std::string names_in(const TempDirectory& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        names.insert(entry.path().filename().string());
    std::string text;
    for (const std::string& name : names)
        text += name + " ";
    return text;
}

// Waits until the program being written (under a name of its own until it is
// complete) holds its first block of the document.
bool wait_for_first_block(const TempDirectory& dir) {
    for (int waited = 0; waited < 400; ++waited) {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
            std::error_code missing;
            std::string name = entry.path().filename().string();
            if (name == "doc.txt" || name == "doc.exe") continue;
            if (std::filesystem::file_size(entry.path(), missing) > 0x18D0 + 65000) return true;
        }
        usleep(25000);
    }
    return false;
}

TEST(Interrupt, InTheMiddleOfTheCompileDeletesTheProgram) {
    // Each line turns the indicator: the unread output fills the terminal and
    // holds quillex in the middle of the document. Lines long enough that the
    // first block of the program is written before that.
    TempDirectory dir;
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += std::string(40, 'x') + "\n";
    write_text(dir.file("doc.txt"), text);
    for (bool replacing : {false, true}) {
        if (replacing) {
            write_text(dir.file("doc.exe"), "MZ an older program");
            chmod(dir.file("doc.exe").c_str(), 0444);
        }
        StartedChild started = start_child(QUILLEX_PATH, dir.path, {"doc.txt"});
        if (replacing) {
            EXPECT_EQ(write(started.input, "y", 1), 1);
        }
        ASSERT_TRUE(wait_for_first_block(dir));
        int status = signal_and_wait(started, SIGINT);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
        // Only the text, and an old program exactly as it was.
        EXPECT_EQ(names_in(dir), replacing ? "doc.exe doc.txt " : "doc.txt ");
        if (replacing) {
            const std::string old = "MZ an older program";
            EXPECT_EQ(read_bytes(dir.file("doc.exe")), Bytes(old.begin(), old.end()));
            EXPECT_EQ(std::filesystem::status(dir.file("doc.exe")).permissions() &
                          std::filesystem::perms::all,
                      std::filesystem::perms(0444));
        }
    }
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
