/*
 * Checks the splitting and lower-casing of DOS path names as plain strings, without touching a
 * disk.
 */
#include "common/dos_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DosNames, ExtensionsBaseNamesAndDirectories) {
    struct Case {
        const char* source;
        const char* without_extension;
    } cases[] = {
        {"doc.txt", "doc"}, {"..\\doc.txt", "..\\doc"},  {".\\a.b.c", ".\\a"},
        {"..", ".."},       {"d:\\my.dir\\x", "d:\\my"}, {"noext", "noext"},
    };
    // Leading dots of "." and ".." survive, but the next dot ends the result even inside a
    // directory name: "d:\my.dir\x" gives "d:\my".
    for (const Case& c : cases) {
        std::string out;
        quill::append_without_extension(out, c.source);
        EXPECT_EQ(out, c.without_extension) << c.source;
    }
    EXPECT_EQ(quill::base_name_start("c:\\text\\doc.txt"), 8u);
    EXPECT_EQ(quill::base_name_start("d:doc.txt"), 2u);
    EXPECT_EQ(quill::base_name_start("doc.txt"), 0u);
    EXPECT_EQ(quill::directory_of("\\usr\\bin\\quillex"), "\\usr\\bin\\");
    // The two bytes above 0x7F must come through unchanged.
    std::string name = "C:\\Text\\DOC.TXT\xC4\xDA";
    quill::lower_case_dos(name);
    EXPECT_EQ(name, "c:\\text\\doc.txt\xC4\xDA");
}

} // namespace
