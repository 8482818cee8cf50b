// quillex /u: UTF-8 texts compile to what their GB2312 form gives, and the
// places that GB2312 cannot hold stop the run with their lines and columns.
#include "compiler/messages.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace quill::test;

const std::string examples = std::string(PROJECT_SOURCE_DIR) + "/examples/";

// The output of a run that failed while the text was read: the banner, the
// turning indicator of the lines compiled so far, then `message`.
void expect_failure_output(const RunResult& run, const std::string& message) {
    // Must come before the substr calls: with a shorter output the unsigned subtractions below
    // would wrap round. A failing ASSERT leaves this function but not the test that called it.
    ASSERT_GE(run.output.size(), banner().size() + message.size()) << run.output;
    EXPECT_EQ(run.output.substr(0, banner().size()), banner());
    EXPECT_EQ(run.output.substr(run.output.size() - message.size()), message) << run.output;
    std::string between =
        run.output.substr(banner().size(), run.output.size() - banner().size() - message.size());
    // Any character outside the indicator's own set, such as a letter of a further message, makes
    // this fail.
    EXPECT_EQ(between.find_first_not_of("-\\|/ \r"), std::string::npos) << between;
}

TEST(Utf8Source, TheTourCompilesToTheSameProgramFromEitherForm) {
    TempDirectory dir;
    for (const char* name : {"tour.txt", "tour-utf8.txt", "quill.bmp", "map.bmp"})
        std::filesystem::copy_file(examples + name, dir.file(name));
    Bytes utf8 = read_bytes(dir.file("tour-utf8.txt"));
    // The same UTF-8 bytes behind a byte-order mark, which must leave no trace in the program.
    write_text(dir.file("marked.txt"), "\xEF\xBB\xBF" + std::string(utf8.begin(), utf8.end()));

    // The exit codes are asserted before the programs are compared, because a missing file reads
    // as empty and two empty results would be equal.
    ASSERT_EQ(run_program({"tour.txt", "gb.exe"}, RunOptions(dir.path)).exit_code, 0);
    RunResult plain = run_program({"tour-utf8.txt", "u8.exe", "/u"}, RunOptions(dir.path));
    ASSERT_EQ(plain.exit_code, 0) << plain.output;
    EXPECT_EQ(plain.output.find("UTF-8"), std::string::npos) << plain.output;
    ASSERT_EQ(run_program({"marked.txt", "bom.exe", "/u"}, RunOptions(dir.path)).exit_code, 0);
    Bytes gb = read_bytes(dir.file("gb.exe"));
    EXPECT_EQ(read_bytes(dir.file("u8.exe")), gb);
    EXPECT_EQ(read_bytes(dir.file("bom.exe")), gb);
}

TEST(Utf8Source, TextsThatGb2312CannotHoldNameEveryPlace) {
    // Two more than the ten places after which the run stops, so the last two must go unreported.
    const std::string twelve_missing = [] {
        std::string line;
        for (int i = 0; i < 12; ++i)
            line += "體";
        return line;
    }();
    const std::string first_ten = [] {
        std::string lines;
        for (int i = 1; i <= 10; ++i) {
            if (i > 1) lines += "\r\n";
            lines += "doc.txt(2," + std::to_string(i) + "): 體 (U+9AD4) is not in GB2312.";
        }
        return lines;
    }();
    // Columns count characters, not bytes: in 中文體漢字 the third character is column 3 although it
    // starts at byte 7, and a tab counts as one. Each byte of an overlong form is a place of its
    // own, so 0xC0 0xAF gives columns 1 and 2. A sequence cut off by the end of the text is one
    // place, named by its first byte.
    struct Case {
        std::string name;
        std::string text;
        std::string message;
    } cases[] = {
        {"missing character", "Title\nab體c\n", "doc.txt(2,3): 體 (U+9AD4) is not in GB2312."},
        {"two on a line, columns in characters", "中文體漢字\n",
         "doc.txt(1,3): 體 (U+9AD4) is not in GB2312.\r\n"
         "doc.txt(1,4): 漢 (U+6F22) is not in GB2312."},
        {"beyond the basic plane", "T\n\xF0\x9F\x98\x80\n",
         "doc.txt(2,1): \xF0\x9F\x98\x80 (U+1F600) is not in GB2312."},
        {"malformed byte", "Title\n\xC3(x\n", "doc.txt(2,1): malformed UTF-8 (byte 0xC3)."},
        {"stray continuation byte", "Ti\x80tle\n", "doc.txt(1,3): malformed UTF-8 (byte 0x80)."},
        {"overlong form", "T\n\xC0\xAF\n",
         "doc.txt(2,1): malformed UTF-8 (byte 0xC0).\r\n"
         "doc.txt(2,2): malformed UTF-8 (byte 0xAF)."},
        {"cut short at the end", "Title\n\xE4\xB8", "doc.txt(2,1): malformed UTF-8 (byte 0xE4)."},
        {"byte-order mark takes no column", "\xEF\xBB\xBFTitle 體\n",
         "doc.txt(1,7): 體 (U+9AD4) is not in GB2312."},
        {"CR LF lines", "Title\r\n中文\r\n\tx體\r\n",
         "doc.txt(3,3): 體 (U+9AD4) is not in GB2312."},
        {"the tenth place stops the run", "Title\n" + twelve_missing + "\n", first_ten},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        write_text(dir.file("doc.txt"), c.text);
        RunResult run = run_program({"doc.txt", "/u"}, RunOptions(dir.path));
        expect_failure_output(run, c.message);
        EXPECT_EQ(run.exit_code, 255) << c.name;
        // A refused text must not leave a program behind, not even a partial one.
        EXPECT_FALSE(file_exists(dir.file("doc.exe"))) << c.name;
    }
}

TEST(Utf8Source, GoodTextsCompileAsTheirGb2312Form) {
    // The two forms of each text must give the same program byte for byte, so the glyph codes and
    // their order have to match as well as the text.
    struct Case {
        std::string utf8;
        std::string gb2312;
    } cases[] = {
        {"Title\n中文 text\n", "Title\n\xD6\xD0\xCE\xC4 text\n"},
        {"\xEF\xBB\xBF"
         "Title\r\n┌─┐\r\n",
         "Title\r\n\xA9\xB0\xA9\xA4\xA9\xB4\r\n"},
        {"`r┌─┐`r　x\n", "`r\xA9\xB0\xA9\xA4\xA9\xB4`r\xA1\xA1x\n"},
        // The end-of-text byte ends the text: what follows is not read as UTF-8 either.
        {"T\n\x1A", "T\n\x1A"},
    };
    // Both texts are compiled in one directory under different names; the comparison also requires
    // that the source's name leaves no mark in the program.
    for (const Case& c : cases) {
        TempDirectory dir;
        write_text(dir.file("u.txt"), c.utf8);
        write_text(dir.file("g.txt"), c.gb2312);
        ASSERT_EQ(run_program({"u.txt", "/u"}, RunOptions(dir.path)).exit_code, 0) << c.utf8;
        ASSERT_EQ(run_program({"g.txt"}, RunOptions(dir.path)).exit_code, 0);
        EXPECT_EQ(read_bytes(dir.file("u.exe")), read_bytes(dir.file("g.exe"))) << c.utf8;
    }
}

// The help file's own bytes decide how it is read, even under /u. 0xD6 would open a two-byte UTF-8
// sequence, but 0xD0 is no continuation byte (0x80 to 0xBF), so that file is taken as GB2312.
TEST(Utf8Source, UserHelpIniIsReadAsUtf8WhenItIsUtf8) {
    struct Case {
        std::string name;
        std::string help;
        uint16_t first;
    } cases[] = {
        {"UTF-8", "; ours\n中文\n", 0xD6D0},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF中文\n", 0xD6D0},
        {"GB2312", "\xD6\xD0\xCE\xC4\n", 0xD6D0},
        // Valid UTF-8 of one-byte characters only is GB2312 as well: no text.
        {"ASCII only", "abc\n", 0xA1A1},
    };
    // A fresh copy of the compiler for each case, because the help file is looked for beside the
    // executable.
    for (const Case& c : cases) {
        TempDirectory tools;
        TempDirectory work;
        std::string compiler = tools.file("quillex");
        std::filesystem::copy_file(QUILLEX_PATH, compiler);
        chmod(compiler.c_str(), 0755);
        write_text(tools.file("UserHelp.Ini"), c.help);
        write_text(work.file("doc.txt"), "Title\n");
        RunOptions options(work.path);
        options.program = compiler;
        ASSERT_EQ(run_program({"doc.txt", "/u"}, options).exit_code, 0) << c.name;
        Program p = read_program(work.file("doc.exe"));
        EXPECT_EQ(p.glyph_code(0), c.first) << c.name;
        // 文 follows 中 in the title line. For "abc" both places are blank instead of the default
        // title, which shows that the file was read and held no characters to show.
        EXPECT_EQ(p.glyph_code(1), c.first == 0xD6D0 ? 0xCEC4 : 0xA1A1) << c.name;
    }
}

} // namespace
