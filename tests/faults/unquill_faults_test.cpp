// unquill under a failing machine: whatever fails, no half-written text or
// picture stays behind, the generated program and every file the user did not
// agree to replace keep their bytes and mode, and the message is the one for
// the fault.
#include "fault_run.h"
#include "tests/support/bmp_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quill::fault_test {
namespace {

const std::string banner = "Unquill V4.00 standard  (C) Quillex authors.\r\n\n";
// Three document lines; the second picture's BMP is much larger than the
// text and the first, so a file size limit can fall inside it alone.
const std::string source = "Title\nA `{one}\nB `{two}\n";
constexpr uint64_t between_the_pictures = 600;

// The generated programs the cases read: prog.exe with the information and
// pictures, plain.exe without the information.
void make_programs(const TempDirectory& dir) {
    dir.write("src.txt", source);
    dir.write("one.bmp", test_support::bmp_file(8, 4, test_support::bmp_rows(8, 4, 0x11)));
    dir.write("two.bmp", test_support::bmp_file(64, 40, test_support::bmp_rows(64, 40, 0x22)));
    if (run_program(QUILLEX_PATH, dir.path, with({"src.txt", "prog", "/e"})).exit_code != 0 ||
        run_program(QUILLEX_PATH, dir.path, with({"src.txt", "plain"})).exit_code != 0)
        throw std::runtime_error("the programs cannot be made");
}

std::string progress(const std::string& name, const std::string& status) {
    std::string line = "\r" + std::string(78, ' ') + "\r" + name;
    line.append(40 - name.size(), ' ');
    return line + status;
}

// The console lines of a picture written whole.
std::string picture_written(const std::string& name) {
    return progress(name, "creating ...   ") + progress(name, "uncompiling ...") +
           progress(name, "writing ...    ") + progress(name, "OK.            ") + "\n\r";
}

std::string overwrite(const std::string& name, char answer) {
    return name + " has exist, overwrite(y/n)? " + answer;
}

// What a run prints up to the summary line of a text written whole (in a
// pipe, without the turning indicator).
const std::string text_written = "\n\rprog.exe -> prog.qsr\n\r\n\r";

struct Case {
    const char* what;
    std::function<void(const TempDirectory&)> setup; // after make_programs
    Invocation run;
    std::string output; // after the banner
    int exit_code;
    Expected expected;
};

void check(const Case& c) {
    TempDirectory dir;
    make_programs(dir);
    c.setup(dir);
    Snapshot before = snapshot(dir.path);
    RunResult result = run_program(UNQUILL_PATH, dir.path, c.run);
    EXPECT_EQ(result.output, banner + c.output) << c.what;
    EXPECT_EQ(result.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(differences(before, snapshot(dir.path), c.expected), "") << c.what;
}

const auto nothing = [](const TempDirectory&) {};

TEST(UnquillFaults, FilesThatCannotBeUsed) {
    const Case cases[] = {
        {"the program is a directory",
         [](const TempDirectory& dir) { dir.make_directory("dir.exe"); },
         with({"dir", "/e"}),
         "dir.exe isn't exist.",
         255,
         {{"dir.qsr"}, {}}},
        {"the program is a dangling link",
         [](const TempDirectory& dir) { dir.link("gone.exe", "deleted.exe"); },
         with({"gone", "/e"}),
         "gone.exe isn't exist.",
         255,
         {{"gone.qsr"}, {}}},
        // A process's own memory read from offset 0 fails for every user.
        {"the program cannot be read",
         [](const TempDirectory& dir) { dir.link("mem.exe", "/proc/self/mem"); },
         with({"mem", "/e"}),
         "mem.exe read error.",
         255,
         {{"mem.qsr"}, {}}},
        {"the text's directory does not exist",
         nothing,
         with({"prog", "nodir\\out", "/e"}),
         "\n\rnodir\\out.qsr creat error.",
         255,
         {{"nodir"}, {}}},
        {"the text is a directory",
         [](const TempDirectory& dir) { dir.make_directory("prog.qsr"); },
         with({"prog", "/e"}),
         "\n\rprog.qsr creat error.",
         255,
         {}},
        {"a picture is a directory",
         [](const TempDirectory& dir) { dir.make_directory("qz01.bmp"); },
         with({"prog", "/e"}),
         text_written + progress("qz01.bmp", "creating ...   ") + " error.",
         255,
         {{"qz02.bmp"}, {"prog.qsr"}}},
    };
    for (const Case& c : cases)
        check(c);
}

// With the program open, one handle more than the loader needs is used up.
TEST(UnquillFaults, OpenRefused) {
    const Case cases[] = {
        {"the text",
         nothing,
         with_open_files({"prog", "/e"}, 4),
         "\n\rprog.qsr creat error.",
         255,
         {{"prog.qsr"}, {}}},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(UnquillFaults, QuestionsAnsweredNo) {
    auto read_only_text = [](const TempDirectory& dir) {
        dir.write("prog.qsr", "an older text", 0444);
    };
    auto read_only_picture = [](const TempDirectory& dir) {
        dir.write("qz01.bmp", "an older picture", 0444);
    };
    const std::string go_on =
        "\rCan't found the UNQUILL information in plain.exe, continue(y/n)? n\n\r";
    const std::string text_refused = "\n\r" + overwrite("prog.qsr", 'n') + "\n\r";
    const std::string picture_refused =
        text_written + overwrite("qz01.bmp", 'n') + "\n\r" + picture_written("qz02.bmp") + "\n\r";
    const Case cases[] = {
        {"continue: n", nothing, with({"plain"}, "n"), go_on, 255, {{"plain.txt"}, {}}},
        {"continue: Esc", nothing, with({"plain"}, "\x1b"), go_on, 255, {{"plain.txt"}, {}}},
        {"continue: end of input", nothing, with({"plain"}), go_on, 255, {{"plain.txt"}, {}}},
        {"continue: end of input after other keys",
         nothing,
         with({"plain"}, "x\r"),
         go_on,
         255,
         {{"plain.txt"}, {}}},
        {"text: n",
         read_only_text,
         with({"prog", "/e"}, "n"),
         text_refused,
         255,
         {{"qz01.bmp"}, {}}},
        {"text: end of input",
         read_only_text,
         with({"prog", "/e"}),
         text_refused,
         255,
         {{"qz01.bmp"}, {}}},
        // A refused picture is skipped; the others are written and the run
        // ends normally.
        {"picture: n",
         read_only_picture,
         with({"prog", "/e"}, "n"),
         picture_refused,
         0,
         {{}, {"prog.qsr", "qz02.bmp"}}},
        {"picture: end of input",
         read_only_picture,
         with({"prog", "/e"}),
         picture_refused,
         0,
         {{}, {"prog.qsr", "qz02.bmp"}}},
    };
    for (const Case& c : cases)
        check(c);
}

// A text or picture name that leads to the program itself would truncate the
// program while it is read, whatever the answer to the overwrite question.
TEST(UnquillFaults, OutputThatIsTheProgram) {
    const Case cases[] = {
        {"the text",
         [](const TempDirectory& dir) { dir.link("prog.qsr", "prog.exe"); },
         with({"prog", "/e"}, "y"),
         "\n\rprog.qsr is the generated program itself.",
         255,
         {}},
        {"a picture",
         [](const TempDirectory& dir) { dir.link("qz01.bmp", "prog.exe"); },
         with({"prog", "/e"}, "y"),
         text_written + "qz01.bmp is the generated program itself.",
         255,
         {{}, {"prog.qsr"}}},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(UnquillFaults, FullDisk) {
    Invocation text_cut = with({"prog", "/e"}, "", 10);
    Invocation text_cut_signal = text_cut;
    text_cut_signal.ignore_size_signal = false;
    Invocation picture_cut = with({"prog", "/e"}, "", between_the_pictures);
    Invocation picture_cut_signal = picture_cut;
    picture_cut_signal.ignore_size_signal = false;
    Invocation replaced_text_cut = with({"prog", "/e"}, "y", 10);
    const std::string text_error = "\n\rprog.qsr write error.";
    const std::string picture_error =
        text_written + picture_written("qz01.bmp") + progress("qz02.bmp", "creating ...   ") +
        progress("qz02.bmp", "uncompiling ...") + progress("qz02.bmp", "writing ...    ") +
        "qz02.bmp write error.";
    const Case cases[] = {
        {"in the text", nothing, text_cut, text_error, 255, {{"prog.qsr"}, {}}},
        {"in the text, size signal not ignored",
         nothing,
         text_cut_signal,
         text_error,
         255,
         {{"prog.qsr"}, {}}},
        {"in a text the user agreed to replace",
         [](const TempDirectory& dir) { dir.write("prog.qsr", "an older text", 0444); },
         replaced_text_cut,
         "\n\r" + overwrite("prog.qsr", 'y') + "\n\rprog.qsr write error.",
         255,
         {{}, {}}},
        {"in a picture the user agreed to replace",
         [](const TempDirectory& dir) { dir.write("qz02.bmp", "an older picture", 0444); },
         with({"prog", "/e"}, "y", between_the_pictures),
         text_written + picture_written("qz01.bmp") + overwrite("qz02.bmp", 'y') +
             progress("qz02.bmp", "creating ...   ") + progress("qz02.bmp", "uncompiling ...") +
             progress("qz02.bmp", "writing ...    ") + "qz02.bmp write error.",
         255,
         {{}, {"prog.qsr", "qz01.bmp"}}},
        {"in the second picture",
         nothing,
         picture_cut,
         picture_error,
         255,
         {{"qz02.bmp"}, {"prog.qsr", "qz01.bmp"}}},
        {"in the second picture, size signal not ignored",
         nothing,
         picture_cut_signal,
         picture_error,
         255,
         {{"qz02.bmp"}, {"prog.qsr", "qz01.bmp"}}},
    };
    for (const Case& c : cases)
        check(c);
}

} // namespace
} // namespace quill::fault_test
