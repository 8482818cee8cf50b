// The page's default name and the program's DOS name inside the bundle.
#include "publisher/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace quill {
namespace {

// Only a last ".exe" goes, in either case, so "a.b.exe" keeps "a.b". A dot in a directory name or
// at the start of the file name does not begin an extension.
TEST(WebNames, DefaultPageNameReplacesTheExtension) {
    struct Case {
        const char* program;
        const char* page;
    };
    for (const Case& c : {Case{"tour.exe", "tour.html"}, Case{"docs/tour.EXE", "docs/tour.html"},
                          Case{"tour", "tour.html"}, Case{"v1.2/doc", "v1.2/doc.html"},
                          Case{"a.b.exe", "a.b.html"}, Case{".hidden", ".hidden.html"}})
        EXPECT_EQ(default_page_name(c.program), c.page) << c.program;
}

// The stem ends at the first dot, is cut to eight characters and put in upper case. A blank, a
// '+', a non-ASCII byte or an empty stem makes the whole name DOCUMENT.EXE, not just the
// character.
TEST(WebNames, BundleNameIsAnEightThreeName) {
    struct Case {
        const char* program;
        const char* name;
    };
    for (const Case& c : {Case{"tour.exe", "TOUR.EXE"}, Case{"dir/My-Doc.exe", "MY-DOC.EXE"},
                          Case{"averylongname.exe", "AVERYLON.EXE"}, Case{"doc", "DOC.EXE"},
                          Case{"guide.txt.exe", "GUIDE.EXE"}, Case{"a b.exe", "DOCUMENT.EXE"},
                          Case{"\xE6\x96\x87.exe", "DOCUMENT.EXE"}, Case{".exe", "DOCUMENT.EXE"},
                          Case{"x+y.exe", "DOCUMENT.EXE"}})
        EXPECT_EQ(bundle_program_name(c.program), c.name) << c.program;
}

} // namespace
} // namespace quill
