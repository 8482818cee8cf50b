// Keys from a terminal: raw mode without echo, a lone ESC is Esc, an escape
// sequence (a cursor key) is another key.
#include "test_files.h"
#include "tests/support/child_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace quill::test;

struct TerminalRun {
    int terminal = -1;
    pid_t child = -1;
    std::string output;

    TerminalRun(const std::string& directory, const std::vector<std::string>& arguments) {
        child = forkpty(&terminal, nullptr, nullptr, nullptr);
        if (child == 0) quill::test_support::become_program(QUILLEX_PATH, directory, arguments);
    }

    // Reads until the output ends with `text` or the program ends; the bound
    // only keeps a broken program from hanging the suite.
    bool read_until(const std::string& text) {
        return quill::test_support::read_until(terminal, output, text, 200);
    }

    void type(const std::string& keys) {
        ASSERT_EQ(write(terminal, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Waits for the end without killing: an interrupt ends the program.
    int status_at_end() {
        read_until("\x04never");
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    int finish() {
        read_until("\x04never");
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == 0) {
            kill(child, SIGKILL); // still waiting for a key
            waitpid(child, &status, 0);
        }
        close(terminal);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST(TerminalKeys, OverwriteQuestionReadsRawKeysWithoutEcho) {
    struct Case {
        std::vector<std::string> keys; // each sent by itself, after the question
        std::string answer;
    } cases[] = {
        {{"q", "\x1b[A", "Y"}, "y"},
        {{"\x1b"}, "n"},
        {{"\x1bOB", "n"}, "n"},
        {{"\x1b[15~", "\x1b[1;5A", "y"}, "y"},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        write_text(dir.file("doc.txt"), "Title\n");
        write_text(dir.file("doc.exe"), "old");
        TerminalRun run(dir.path, {"doc.txt"});
        const std::string question = "doc.exe has exist, overwrite(y/n)? ";
        ASSERT_TRUE(run.read_until(question)) << run.output;
        for (const std::string& key : c.keys) {
            run.type(key);
            usleep(100000); // let each key arrive as one read
        }
        int code = run.finish();
        std::string after = run.output.substr(run.output.find(question) + question.size());
        // The terminal turns LF into CR LF; the answer comes first, no other key shows.
        EXPECT_EQ(after.substr(0, 1), c.answer) << ::testing::PrintToString(after);
        EXPECT_EQ(after.find('q'), std::string::npos);
        EXPECT_EQ(after.find('['), std::string::npos);
        EXPECT_EQ(code, c.answer == "y" ? 0 : 255);
    }
}

TEST(TerminalKeys, CtrlCAtTheQuestionRestoresTheTerminal) {
    TempDirectory dir;
    write_text(dir.file("doc.txt"), "Title\n");
    write_text(dir.file("doc.exe"), "old");
    TerminalRun run(dir.path, {"doc.txt"});
    ASSERT_TRUE(run.read_until("overwrite(y/n)? ")) << run.output;
    termios raw;
    ASSERT_EQ(tcgetattr(run.terminal, &raw), 0);
    EXPECT_EQ(raw.c_lflag & ECHO, 0u);
    run.type("\x03");
    int status = run.status_at_end();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    termios after;
    ASSERT_EQ(tcgetattr(run.terminal, &after), 0);
    EXPECT_NE(after.c_lflag & ECHO, 0u);
    EXPECT_NE(after.c_lflag & ICANON, 0u);
    close(run.terminal);
    Bytes old = read_bytes(dir.file("doc.exe"));
    EXPECT_EQ(std::string(old.begin(), old.end()), "old");
}

} // namespace
