// UserHelp.Ini is read beside the compiler, never from the current directory.
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace quill::test;

// The full-width space of GB2312, which fills the unused places of a title line.
constexpr uint16_t blank = 0xA1A1;

// Each run gets its own copy of the compiler, so a help file can be put beside it without touching
// the built one or another test.
struct HelpFileRun {
    TempDirectory tools; // holds a copy of quillex
    TempDirectory work;  // the current directory of the run
    std::string compiler;

    HelpFileRun() {
        compiler = tools.file("quillex");
        std::filesystem::copy_file(QUILLEX_PATH, compiler);
        chmod(compiler.c_str(), 0755);
    }

    Program compile(const std::string& text) {
        write_text(work.file("doc.txt"), text);
        RunOptions options(work.path);
        options.program = compiler;
        RunResult run = run_program({"doc.txt"}, options);
        // EXPECT, since ASSERT needs a function that returns void: a failed run is recorded and
        // the reading below still goes on.
        EXPECT_EQ(run.exit_code, 0) << run.output;
        return read_program(work.file("doc.exe"));
    }
};

std::vector<uint16_t> title_line(const Program& p, int which) {
    std::vector<uint16_t> codes;
    for (size_t i = 0; i < 13; ++i)
        codes.push_back(p.glyph_code(13 * static_cast<size_t>(which) + i));
    return codes;
}

// In row 0xA3 the low byte is the ASCII code plus 0x80: 0xA3D1 is a full-width Q, 0xA3B4 a 4.
const std::vector<uint16_t> default_first = {0xA3D1, 0xA3D5, 0xA3C9, 0xA3CC, 0xA3CC, 0xA3C5, 0xA3D8,
                                             blank,  0xA3D6, 0xA3B4, 0xAFA9, 0xA3B0, 0xA3B1};

TEST(UserHelpFile, BesideTheCompilerReplacesTheTitleLines) {
    HelpFileRun run;
    write_text(run.tools.file("UserHelp.Ini"), "; title of our own\r\n\xD6\xD0\xCE\xC4\r\n");
    // 文 is in the help file and in the document: one glyph, the help file's.
    Program p = run.compile("Title\n\xCE\xC4\n");
    std::vector<uint16_t> first(13, blank);
    first[0] = 0xD6D0;
    first[1] = 0xCEC4;
    EXPECT_EQ(title_line(p, 0), first);
    EXPECT_EQ(title_line(p, 1), std::vector<uint16_t>(13, blank));
    // 49 is the interface glyphs alone, 33 before the labels and 16 labels. A second entry for 文
    // would make it 50.
    EXPECT_EQ(p.glyph_count(), 49u);
}

TEST(UserHelpFile, FoundWithoutRegardToCase) {
    HelpFileRun run;
    write_text(run.tools.file("userhelp.ini"), "");
    Program p = run.compile("Title\n");
    // An empty help file blanks both title lines, so a blank line here, not the default one, shows
    // that the file was found.
    EXPECT_EQ(title_line(p, 0), std::vector<uint16_t>(13, blank));
}

TEST(UserHelpFile, InTheCurrentDirectoryOnlyIsNotUsed) {
    HelpFileRun run;
    write_text(run.work.file("UserHelp.Ini"), "\xD6\xD0\n");
    Program p = run.compile("Title\n");
    EXPECT_EQ(title_line(p, 0), default_first);
    EXPECT_EQ(title_line(p, 1)[0], 0xAFA1);
}

} // namespace
