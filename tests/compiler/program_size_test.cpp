// A program that its far pointers cannot reach is refused; one that a DOS
// with 640 KB cannot load is written with a warning. Both at their edges.
#include "compiler/program_size.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace quill::test;

// "T", then `lines` lines of 70 letters, then a last line of `last` letters.
std::string text_of(size_t lines, size_t last) {
    std::string text = "T\n";
    std::string line(70, 'a');
    line += '\n';
    text.reserve(text.size() + lines * line.size() + last);
    for (size_t i = 0; i < lines; ++i)
        text += line;
    return text + std::string(last, 'b');
}

struct Compiled {
    RunResult run;
    uint64_t size = 0; // of the program, written or refused
};

Compiled compile(const TempDirectory& dir, const std::string& text) {
    write_text(dir.file("doc.txt"), text);
    std::filesystem::remove(dir.file("doc.exe"));
    Compiled c;
    c.run = run_program({"doc.txt"}, RunOptions(dir.path));
    if (file_exists(dir.file("doc.exe"))) {
        c.size = std::filesystem::file_size(dir.file("doc.exe"));
    } else {
        size_t at = c.run.output.find("a program of ");
        if (at != std::string::npos) c.size = std::stoull(c.run.output.substr(at + 13));
    }
    return c;
}

// A text whose program has exactly `size` bytes: whole lines come near it,
// the letters of the last line add one byte each.
std::string text_for_size(const TempDirectory& dir, uint64_t size) {
    uint64_t small = compile(dir, text_of(1000, 35)).size;
    uint64_t line = (compile(dir, text_of(2000, 35)).size - small) / 1000;
    size_t lines = static_cast<size_t>(1000 + (size - small) / line);
    int64_t missing =
        static_cast<int64_t>(size) - static_cast<int64_t>(compile(dir, text_of(lines, 0)).size);
    while (missing < 0) {
        --lines;
        missing += static_cast<int64_t>(line);
    }
    // An empty last line and one of n letters differ by n bytes.
    return text_of(lines, static_cast<size_t>(missing));
}

TEST(ProgramSize, ProgramsPastTheFarPointersReachAreRefused) {
    TempDirectory dir;
    const uint64_t largest = quill::header_size + quill::far_pointer_reach;
    std::string text = text_for_size(dir, largest);
    Compiled fits = compile(dir, text);
    EXPECT_EQ(fits.run.exit_code, 0) << fits.run.output;
    EXPECT_EQ(fits.size, largest);

    Compiled past = compile(dir, text + "b");
    EXPECT_EQ(past.run.exit_code, 255);
    EXPECT_FALSE(file_exists(dir.file("doc.exe")));
    const std::string message =
        "doc.txt would make a program of 1048721 bytes, more than the 1048720 that its far "
        "pointers reach.";
    ASSERT_GE(past.run.output.size(), message.size());
    EXPECT_EQ(past.run.output.substr(past.run.output.size() - message.size()), message);
}

TEST(ProgramSize, ProgramsLargerThanDosLoadsAreWrittenWithAWarning) {
    TempDirectory dir;
    // 0x9E00 paragraphs from the load segment 0x200 to 640 KB, one of them the
    // header's minimum extra memory.
    const uint64_t largest = quill::header_size + 16 * (0x9E00 - 1);
    std::string text = text_for_size(dir, largest);
    Compiled fits = compile(dir, text);
    EXPECT_EQ(fits.size, largest);
    EXPECT_EQ(fits.run.output.find("640 KB"), std::string::npos) << fits.run.output;

    Compiled warned = compile(dir, text + "b");
    EXPECT_EQ(warned.run.exit_code, 0);
    EXPECT_EQ(warned.size, largest + 1);
    EXPECT_NE(warned.run.output.find("\rdoc.exe is 647297 bytes, more than the 647296 that a DOS "
                                     "with 640 KB loads.\r\ndoc.txt -> doc.exe"),
              std::string::npos)
        << warned.run.output.substr(warned.run.output.size() - 200);
}

} // namespace
