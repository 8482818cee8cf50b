// The real quillweb on generated programs: the page is the template with each
// placeholder replaced, the title and the text in UTF-8 and escaped, the text
// only when the author compiled with /e, the bundle a zip that holds the
// program; the same program gives the same page; and each failure leaves
// nothing behind.
#include "program_fixture.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quill {
namespace {

using test::Bytes;
using test_support::ChildResult;
using test_support::ChildRun;
using test_support::TempDirectory;

std::string string_of(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A plain base64 encoder and decoder (RFC 4648) to check the page against.
const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each round packs up to three bytes into a 24-bit group and cuts it into four 6-bit digits. With
// n real bytes, n + 1 digits carry data and '=' fills the rest. The single byte 'M' (0x4D) makes
// the group 0x4D0000, whose digits are 19 and 16, so the result is "TQ==".
std::string base64_of(const std::string& bytes) {
    std::string out;
    for (size_t at = 0; at < bytes.size(); at += 3) {
        size_t n = std::min<size_t>(3, bytes.size() - at);
        uint32_t group = 0;
        // This loop runs three times even for a short last group. The zero bytes it shifts in keep
        // the real bytes at the top of the 24 bits, where the digit shifts of 18, 12, 6 and 0
        // expect them.
        for (size_t i = 0; i < 3; ++i)
            group = group << 8 | (i < n ? static_cast<uint8_t>(bytes[at + i]) : 0u);
        for (size_t i = 0; i < 4; ++i)
            out += i <= n ? digits[group >> (18 - 6 * i) & 63] : '=';
    }
    return out;
}

// Collects six bits per digit and gives out a byte as soon as eight are there. The text may hold
// only base64 digits and closing '=' signs, as no character is checked here; the page test encodes
// the result again to catch anything else.
std::string bytes_of_base64(const std::string& text) {
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        // Old bits are left in the upper part of the word and fall out by themselves. At most 12
        // bits are pending at a time: the count goes 6, 12 (4 left), 10 (2 left), 8 (0 left) over
        // one group of four digits.
        bits = bits << 6 | static_cast<uint32_t>(digits.find(c));
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return out;
}

// Goes over the source text once, so the '&' of a reference just written is not escaped a second
// time. Bytes of UTF-8 sequences lie above 0x7F, match no case and pass unchanged.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The reverse of escaped, done with one pass over the whole text for each reference.
std::string unescaped(const std::string& text) {
    std::string out = text;
    // "&amp;" has to come last. If it were first, "&amp;lt;" would become "&lt;" and then "<",
    // although the text it stands for is "&lt;".
    for (auto [reference, c] : {std::pair{"&lt;", "<"},
                                {"&gt;", ">"},
                                {"&quot;", "\""},
                                {"&#39;", "'"},
                                {"&amp;", "&"}}) {
        std::string result;
        size_t from = 0;
        for (size_t at = out.find(reference); at != std::string::npos;
             at = out.find(reference, from)) {
            result.append(out, from, at - from);
            result += c;
            // The search goes on behind the reference just read, so a character put into the
            // result is never read again in the same pass.
            from = at + std::string(reference).size();
        }
        out = result + out.substr(from);
    }
    return out;
}

// The next search starts behind the inserted value, so a value that holds the name itself neither
// loops nor gets replaced again. Several calls in a row are different: a later call also sees what
// earlier ones inserted.
std::string replaced(std::string text, const std::string& name, const std::string& value) {
    for (size_t at = text.find(name); at != std::string::npos;
         at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
    return text;
}

// What the page holds between two markers.
std::string between(const std::string& page, const std::string& open, const std::string& close) {
    // Only the first opening marker counts. If it is missing, the result is a readable note, which
    // differs from an empty string, so a test that expects empty text still fails when the element
    // is gone. Without a closing marker the length is cut to what is left, and the rest of the
    // page comes back.
    size_t start = page.find(open);
    if (start == std::string::npos) return "(no " + open + ")";
    start += open.size();
    return page.substr(start, page.find(close, start) - start);
}

// Reads in binary mode so that line ends and 0x1A bytes arrive as they are. A file that cannot be
// opened gives an empty string, not an error.
std::string file_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A work directory with a web folder: the fixture templates and emulator
// files of sizes that leave each remainder of a base64 group, one of them
// larger than the page's buffer.
struct WebSetup {
    // Must stay the first member: members are initialised in the order of their declaration, and
    // data already asks dir for a path.
    TempDirectory dir;
    std::string data = dir.file("web");
    // The three sizes leave the remainders 1, 2 and 0 when divided by 3, so the page must hold
    // "==", "=" and no padding after them.
    std::string emulators_js = "// emulators\n"; // 13 bytes
    std::string wdosbox_js = "// wdosbox\n<&>";  // 14 bytes
    std::string wasm;                            // 200001 bytes
    WebSetup() {
        dir.make_directory("web");
        dir.make_directory("web/emulators");
        for (const char* name : {"page.html", "dosbox.conf", "jsdos.json"})
            dir.write(std::string("web/") + name, template_text(name));
        // A linear congruential generator with a fixed start gives the same bytes in each run, and
        // its arithmetic wraps modulo 2^32. Bits 16 to 23 are taken because the lowest bits of
        // such a generator repeat after short periods.
        uint32_t x = 12345;
        for (int i = 0; i < 200001; ++i) {
            x = x * 1103515245 + 12345;
            wasm += static_cast<char>(x >> 16);
        }
        // The blank before the colon after "version" is deliberate input: the page test expects
        // 8.4.2 to be found in spite of it.
        dir.write("web/emulators/package.json",
                  "{\n  \"name\": \"emulators\",\n  \"version\" : \"8.4.2\",\n  \"x\": 1\n}\n");
        dir.write("web/emulators/LICENSE", "GNU GENERAL PUBLIC LICENSE Version 2\n");
        dir.write("web/emulators/emulators.js", emulators_js);
        dir.write("web/emulators/wdosbox.js", wdosbox_js);
        dir.write("web/emulators/wdosbox.wasm", wasm);
    }
    // Reads the template from the fixture folder, not from the copy in the work directory, so it
    // needs no WebSetup object and does not see changes a test makes to the copy.
    static std::string template_text(const std::string& name) {
        return file_bytes(std::string(FIXTURE_WEB_DIR) + "/" + name);
    }
    std::string page_template() const { return dir.read("web/page.html"); }
};

struct Run {
    std::vector<std::string> arguments;
    std::string data; // QUILLWEB_DATA; unset when empty
    uint64_t file_size_limit = 0;
};

// Runs quillweb in the work directory, so relative program and page names refer to it. The data
// folder is passed through the test process's own environment.
ChildResult run_quillweb(const TempDirectory& dir, const Run& r) {
    // An empty folder name removes the variable instead of setting it to "", so a value from the
    // shell that started the tests cannot decide which web files are taken.
    if (r.data.empty())
        unsetenv("QUILLWEB_DATA");
    else
        setenv("QUILLWEB_DATA", r.data.c_str(), 1);
    ChildRun run;
    run.program = QUILLWEB_PATH;
    run.arguments = r.arguments;
    run.directory = dir.path;
    // Kept apart because the tests compare both streams exactly: a good run has one line of output
    // and no errors, a failing run the reverse.
    run.errors = test_support::ErrorOutput::apart;
    run.file_size_limit = r.file_size_limit;
    ChildResult result = test_support::run_child(run);
    // Cleared again so that the setting does not reach the tools and tests that run later in this
    // process.
    unsetenv("QUILLWEB_DATA");
    return result;
}

// Used for the compiler and the extractor. The keys become the child's input, for a program that
// asks a question; they are empty unless the caller gives some.
ChildResult run_tool(const char* program, const TempDirectory& dir,
                     const std::vector<std::string>& arguments, const std::string& keys = "") {
    ChildRun run;
    run.program = program;
    run.arguments = arguments;
    run.directory = dir.path;
    run.input = keys;
    return test_support::run_child(run);
}

// The extractor's plain UTF-8 text of a program in the directory.
std::string unquill_text(const TempDirectory& dir, const std::string& program) {
    run_tool(UNQUILL_PATH, dir, {program, "unquill-out.txt", "/u"}, "y");
    std::string text = dir.read("unquill-out.txt");
    // Removed after reading, so a later call in the same directory cannot read the text of an
    // earlier one.
    std::filesystem::remove(dir.file("unquill-out.txt"));
    return text;
}

// The extractor's text as a page holds it: without the closing text-end mark.
std::string page_text_of(std::string text) {
    // The check for an empty text comes first because back() needs at least one character. One
    // mark is taken off at most; 0x1A bytes elsewhere stay and are compared.
    if (!text.empty() && text.back() == '\x1A') text.pop_back();
    return text;
}

// A page's text: the extractor's text of the program when it carries the
// author's permission, empty otherwise.
void expect_page_text(const TempDirectory& dir, const std::string& page, const std::string& program,
                      bool information) {
    // Without the permission the element must still be there and hold nothing: between gives a
    // note instead of "" when "<pre>" is missing, so the comparison with "" covers both.
    std::string text = between(page, "<pre>", "</pre>");
    if (information)
        EXPECT_EQ(unescaped(text), page_text_of(unquill_text(dir, program)));
    else
        EXPECT_EQ(text, "");
}

// The guided tour compiled in the directory, with or without /e.
void compile_tour(const TempDirectory& dir, bool information) {
    // The text and the two pictures are copied beside each other, because the compiler runs in
    // this directory. copy_file throws when the target exists, so this can be called once per
    // directory.
    for (const char* name : {"tour.txt", "map.bmp", "quill.bmp"})
        std::filesystem::copy_file(std::string(EXAMPLES_DIR) + "/" + name, dir.file(name));
    std::vector<std::string> arguments = {"tour.txt"};
    if (information) arguments.push_back("/e");
    ChildResult compiled = run_tool(QUILLEX_PATH, dir, arguments);
    // A failed ASSERT in a helper ends the helper, not the calling test. The tests that use it
    // check the result of quillweb themselves afterwards.
    ASSERT_EQ(compiled.exit_code, 0) << compiled.output;
}

// Sorted because directory_iterator gives the entries in no fixed order, while the failure tests
// compare two listings. Only names directly in the directory are listed, not the contents of its
// folders or of its files.
std::vector<std::string> entries_of(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The zip's entries in order, each with its method, time and bytes.
struct ZipEntry {
    std::string name;
    uint16_t method = 0;
    time_t mtime = 0;
    std::string bytes;
};

// Opens the archive from memory and reads each entry in full. The error is written only on
// failure, so the caller passes an empty string and checks that it is still empty. An entry that
// cannot be read is reported there and still added to the list.
std::vector<ZipEntry> zip_entries(const std::string& zip_bytes, std::string& error) {
    std::vector<ZipEntry> entries;
    zip_error_t e;
    zip_error_init(&e);
    // The 0 tells libzip not to free the buffer, which stays the caller's. It is used without a
    // copy, so zip_bytes must live until the archive is closed; the function closes it before it
    // returns.
    zip_source_t* source = zip_source_buffer_create(zip_bytes.data(), zip_bytes.size(), 0, &e);
    // ZIP_CHECKCONS makes libzip compare the local headers with the central directory, so an
    // archive that is merely readable by luck is refused.
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &e) : nullptr;
    if (zip == nullptr) {
        error = zip_error_strerror(&e);
        // A failed open leaves the source with the caller, who must free it. After a successful
        // open the archive owns it and zip_discard releases it.
        if (source) zip_source_free(source);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        ZipEntry entry{stat.name, stat.comp_method, stat.mtime, std::string(stat.size, '\0')};
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        // The buffer already has the size the directory states, so a read that gives fewer bytes
        // than that counts as an error too, not only a negative result.
        if (file == nullptr ||
            zip_fread(file, entry.bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
            error = "entry " + entry.name + " cannot be read";
        if (file) zip_fclose(file);
        entries.push_back(entry);
    }
    zip_discard(zip);
    return entries;
}

// Midnight of 1 January 1980, the earliest time a zip entry can hold. Zip times are local times
// without a zone and libzip turns them into time_t as such, so the expected value is made with
// mktime and holds in any time zone.
time_t zip_time_1980() {
    std::tm t{};
    // Years count from 1900 and months from 0, so 80 and 0 mean January 1980.
    t.tm_year = 80;
    t.tm_mon = 0;
    t.tm_mday = 1;
    // A negative value lets mktime find out itself whether summer time applied, so the hour is not
    // shifted by a wrong guess.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Builds the expected page independently: the title and text come from the extractor, the other
// values from the files WebSetup wrote, and all are put into the template with the helpers above.
TEST(QuillwebPage, IsTheTemplateWithEachPlaceholderReplaced) {
    WebSetup web;
    compile_tour(web.dir, true);
    ChildResult made = run_quillweb(web.dir, {{"tour.exe"}, web.data});
    ASSERT_EQ(made.exit_code, 0) << made.errors;
    EXPECT_EQ(made.output, "tour.exe -> tour.html\n");
    EXPECT_EQ(made.errors, "");
    std::string page = web.dir.read("tour.html");

    std::string text = page_text_of(unquill_text(web.dir, "tour.exe"));
    // The title is the first line without the blanks at both ends. The tail is trimmed first; a
    // line of blanks alone becomes empty there, because npos + 1 is 0, and the assertion below
    // stops the test.
    std::string title = text.substr(0, text.find("\r\n"));
    title.erase(title.find_last_not_of(' ') + 1);
    title.erase(0, title.find_first_not_of(' '));
    ASSERT_FALSE(title.empty());
    // The bundle is taken from the page itself, so the whole-page comparison says nothing about
    // its contents. Its encoding is checked at the end of this test and its entries in the
    // QuillwebBundle test.
    std::string bundle = between(page, "<b id=\"bundle\">", "</b>");
    std::string expected = web.page_template();
    // The names are replaced one after another in the growing page, so this equals a single pass
    // only as long as no inserted value contains the name of a later placeholder.
    for (auto [name, value] : {std::pair{"{{TITLE}}", escaped(title)},
                               {"{{TEXT}}", escaped(text)},
                               {"{{BUNDLE}}", bundle},
                               {"{{EMULATORS_JS}}", base64_of(web.emulators_js)},
                               {"{{WDOSBOX_JS}}", base64_of(web.wdosbox_js)},
                               {"{{WDOSBOX_WASM}}", base64_of(web.wasm)},
                               {"{{EMULATORS_VERSION}}", std::string("8.4.2")}})
        expected = replaced(expected, name, value);
    // The marks of a placeholder that is none stay; a brace before one does too.
    expected = replaced(expected, "{{PROGRAM}}", "TOUR.EXE");
    // Compared as a whole, shown only where they part.
    size_t differs =
        std::mismatch(page.begin(), page.end(), expected.begin(), expected.end()).first -
        page.begin();
    // The excerpts below show 80 characters from the first difference, so a page that differs in
    // length is reported by its size as well. When both are equal, the position is the end and
    // both excerpts are empty.
    EXPECT_EQ(page.size(), expected.size());
    EXPECT_EQ(page.substr(differs, 80), expected.substr(differs, 80)) << "at " << differs;
    // Written out by hand, so that these cases do not depend on the replaced helper: lower-case
    // and unknown names stay, and a brace around a replaced name is kept.
    EXPECT_NE(page.find("<p>{{title}} {{UNKNOWN}} {TOUR.EXE} {{ {PROGRAM}</p>"), std::string::npos);
    // Decoding and encoding again must give the same characters. Line breaks, missing padding or
    // foreign characters in the bundle would come back differently.
    EXPECT_EQ(base64_of(bytes_of_base64(bundle)), bundle);
}

TEST(QuillwebPage, TextOnlyWhenCompiledWithInformation) {
    for (bool information : {true, false}) {
        SCOPED_TRACE(information ? "with /e" : "without /e");
        // Each pass gets its own directory, since the tour's files cannot be copied over existing
        // ones.
        WebSetup web;
        compile_tour(web.dir, information);
        ChildResult made = run_quillweb(web.dir, {{"tour.exe", "page.html"}, web.data});
        ASSERT_EQ(made.exit_code, 0) << made.errors;
        std::string page = web.dir.read("page.html");
        expect_page_text(web.dir, page, "tour.exe", information);
        // The title, shown on the screen anyway, is there either way.
        EXPECT_EQ(between(page, "<title>", "</title>").substr(0, 7), "Quillex");
    }
}

// Older formats keep the author's permission elsewhere than the flag: the
// export site (version 4), the appended block (2 and 3).
TEST(QuillwebPage, TextOfOlderFormatsOnlyWithTheirInformation) {
    // Ten runs: each of the five versions with and without the permission. The document is the
    // same each time, so only the place where the version keeps the permission can change the
    // result.
    for (int version : {2, 3, 4, 5, 6}) {
        for (bool information : {true, false}) {
            SCOPED_TRACE("version " + std::to_string(version) +
                         (information ? ", with information" : ", without"));
            test::FixtureProgram program;
            program.version = version;
            program.information = information;
            program.glyph_codes = test::example_glyph_codes();
            program.document = {0x01, 0x07, 0x00, 0x10, 'T',  'i',  't', 'l',
                                'e',  0x0A, 0x09, 0x42, 0x26, 0x00, 0x00};
            WebSetup web;
            web.dir.write("doc.exe", string_of(test::build_program(program)));
            ChildResult made = run_quillweb(web.dir, {{"doc.exe"}, web.data});
            ASSERT_EQ(made.exit_code, 0) << made.errors;
            std::string page = web.dir.read("doc.html");
            expect_page_text(web.dir, page, "doc.exe", information);
            // Expected in all ten runs: the title does not depend on the permission, only the text
            // does.
            EXPECT_EQ(between(page, "<title>", "</title>"), "Title");
        }
    }
}

// Programs built byte by byte: the first line's items and the flag.
struct TitleCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits or underscores.
    const char* name;
    Bytes first_line; // document items before the first line end
    bool information;
    std::string title; // as the page holds it
};

class QuillwebTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(QuillwebTitle, IsTheFirstLineInUtf8Escaped) {
    const TitleCase& c = GetParam();
    test::FixtureProgram program;
    program.information = c.information;
    program.glyph_codes = test::example_glyph_codes();
    program.document = {0x01, 0x07, 0x00, 0x10};
    // The case's items go between the same leading and closing bytes as in the test of the older
    // formats, so the cases differ only in the first line, the flag and the expected title.
    program.document.insert(program.document.end(), c.first_line.begin(), c.first_line.end());
    for (uint8_t b : Bytes{0x0A, 0x09, 0x42, 0x26, 0x00, 0x00})
        program.document.push_back(b);
    WebSetup web;
    web.dir.write("doc.exe", string_of(test::build_program(program)));
    ChildResult made = run_quillweb(web.dir, {{"doc.exe"}, web.data});
    ASSERT_EQ(made.exit_code, 0) << made.errors;
    std::string page = web.dir.read("doc.html");
    EXPECT_EQ(between(page, "<title>", "</title>"), c.title);
    std::string text = between(page, "<pre>", "</pre>");
    if (c.information)
        EXPECT_EQ(unescaped(text), page_text_of(unquill_text(web.dir, "doc.exe")));
    else
        EXPECT_EQ(text, "");
}

// Markup shows the order of steps: the outer blanks are cut, the one before the 'a' stays, and
// each of the five special characters becomes a reference. In GlyphWithoutFlag the literal is
// split before its last "A", because a hexadecimal escape would otherwise take that letter as one
// more digit.
INSTANTIATE_TEST_SUITE_P(
    Lines, QuillwebTitle,
    testing::Values(TitleCase{"Markup",
                              {' ', '<', '&', '"', '\'', '>', ' ', 'a', ' ', ' '},
                              true,
                              "&lt;&amp;&quot;&#39;&gt; a"},
                    // Glyph 49 is 0xB0A1 in the list, written even when the flag is 0.
                    TitleCase{"GlyphWithoutFlag",
                              {0xA1, 0x31, 'A', ' '},
                              false,
                              "\xE5\x95\x8A"
                              "A"},
                    TitleCase{"GlyphWithFlag", {'x', 0xA1, 0x31}, true, "x\xE5\x95\x8A"},
                    // A glyph beyond the list is two blanks, which end the line here.
                    TitleCase{"UnknownGlyph", {'B', 0xA1, 0x40}, true, "B"},
                    // An empty line: the program's file name instead.
                    TitleCase{"Empty", {}, true, "doc.exe"},
                    TitleCase{"Blanks", {' ', ' '}, false, "doc.exe"}),
    [](const testing::TestParamInfo<TitleCase>& row) { return std::string(row.param.name); });

TEST(QuillwebBundle, HoldsConfigurationAndProgram) {
    WebSetup web;
    // Compiled without /e on purpose: the bundle must hold the complete program even when the page
    // may not show its text.
    compile_tour(web.dir, false);
    ChildResult made = run_quillweb(web.dir, {{"tour.exe"}, web.data});
    ASSERT_EQ(made.exit_code, 0) << made.errors;
    std::string page = web.dir.read("tour.html");
    std::string error;
    std::vector<ZipEntry> entries =
        zip_entries(bytes_of_base64(between(page, "<b id=\"bundle\">", "</b>")), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(entries.size(), 3u);
    // The order of the entries is checked as well as their names; the program comes last, under
    // its upper-case DOS name.
    EXPECT_EQ(entries[0].name, ".jsdos/dosbox.conf");
    EXPECT_EQ(entries[1].name, ".jsdos/jsdos.json");
    EXPECT_EQ(entries[2].name, "TOUR.EXE");
    EXPECT_EQ(entries[0].bytes,
              replaced(WebSetup::template_text("dosbox.conf"), "{{PROGRAM}}", "TOUR.EXE"));
    // Of the page's placeholders only the program name is replaced in the configuration; a title
    // mark there stays as text.
    EXPECT_NE(entries[0].bytes.find("{{TITLE}} stays"), std::string::npos);
    EXPECT_EQ(entries[1].bytes, WebSetup::template_text("jsdos.json"));
    // Only the name changes on the way into the bundle; the bytes are those of tour.exe.
    EXPECT_EQ(entries[2].bytes, web.dir.read("tour.exe"));
    for (const ZipEntry& entry : entries) {
        EXPECT_EQ(entry.method, ZIP_CM_DEFLATE) << entry.name;
        // A fixed time instead of the file's own, without which the same program would give
        // different pages.
        EXPECT_EQ(entry.mtime, zip_time_1980()) << entry.name;
    }
}

TEST(QuillwebBundle, SameProgramGivesTheSamePage) {
    WebSetup web;
    compile_tour(web.dir, true);
    ASSERT_EQ(run_quillweb(web.dir, {{"tour.exe", "one.html"}, web.data}).exit_code, 0);
    // Another time stamp on the program and another run change nothing.
    std::filesystem::last_write_time(web.dir.file("tour.exe"),
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::hours(48));
    ASSERT_EQ(run_quillweb(web.dir, {{"tour.exe", "two.html"}, web.data}).exit_code, 0);
    std::string one = web.dir.read("one.html");
    // Two missing or empty pages would be equal too, so one of them is checked for content first.
    EXPECT_FALSE(one.empty());
    EXPECT_EQ(one, web.dir.read("two.html"));
}

TEST(QuillwebFolder, TheBuildTreeHoldsTheWebFiles) {
    WebSetup web;
    compile_tour(web.dir, false);
    // The empty folder name leaves QUILLWEB_DATA unset, so quillweb must find the web files by
    // itself; the files WebSetup made are not used.
    ChildResult made = run_quillweb(web.dir, {{"tour.exe"}, ""});
    ASSERT_EQ(made.exit_code, 0) << made.errors;
    std::string page = web.dir.read("tour.html");
    std::string own = file_bytes(std::string(BUILD_WEB_DIR) + "/page.html");
    // The text before the first placeholder is copied unchanged, so it can be compared without
    // knowing any value. It shows that the page came from the template in the build tree and not
    // from the fixture.
    size_t before = own.find("{{");
    ASSERT_NE(before, std::string::npos);
    EXPECT_EQ(page.compare(0, before, own, 0, before), 0);
}

// A failing run: its message, exit code 255, and nothing new in the directory
// (an old page stays as it was).
struct FailureCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string message; // "<dir>" stands for the work directory
    // Changes the work directory before the run. A plain function pointer, so the lambdas in the
    // table cannot capture anything and get the setup as an argument.
    void (*prepare)(WebSetup& web) = nullptr;
    std::string data = "<dir>/web"; // QUILLWEB_DATA
    // DiskFull sets 100000. The 200001 bytes of wasm alone become 66667 * 4 = 266668 characters,
    // so the limit is reached in the middle of the page.
    uint64_t file_size_limit = 0;
};

class QuillwebFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(QuillwebFailure, SaysWhyAndLeavesNothing) {
    const FailureCase& c = GetParam();
    WebSetup web;
    compile_tour(web.dir, true);
    web.dir.write("old.html", "the old page");
    // Starts with "MZ" like a real program, so the refusal must rest on more than the first two
    // bytes.
    web.dir.write("notes.exe", "MZ not a generated program at all");
    if (c.prepare) c.prepare(web);
    // Listed after prepare, so that files a case adds or removes do not count as left behind by
    // quillweb.
    std::vector<std::string> before = entries_of(web.dir.path);
    ChildResult made = run_quillweb(
        web.dir, {c.arguments, replaced(c.data, "<dir>", web.dir.path), c.file_size_limit});
    EXPECT_EQ(made.exit_code, 255);
    EXPECT_EQ(made.errors, replaced(c.message, "<dir>", web.dir.path));
    EXPECT_EQ(made.output, "");
    EXPECT_EQ(entries_of(web.dir.path), before);
    // The listing compares names only, so a page that was overwritten or cut short shows up here.
    EXPECT_EQ(web.dir.read("old.html"), "the old page");
}

// Shared by two tests: a wrong number of arguments puts it on the error stream with exit code 255,
// --help puts it on the output with exit code 0.
const char usage[] = "Usage: quillweb  exe_file  [page_file]\n"
                     "       exe_file    executable file generated by QUILLEX.\n"
                     "       page_file   web page to write (exe_file with .html).\n";

INSTANTIATE_TEST_SUITE_P(
    Runs, QuillwebFailure,
    testing::Values(
        FailureCase{"NoArguments", {}, usage},
        FailureCase{"ThreeArguments", {"tour.exe", "a.html", "b.html"}, usage},
        FailureCase{
            "NotAProgram", {"notes.exe", "old.html"}, "notes.exe is not a generated program.\n"},
        FailureCase{"NoProgram", {"gone.exe"}, "gone.exe does not exist.\n"},
        FailureCase{"ProgramIsADirectory", {"web"}, "web is not a file.\n"},
        FailureCase{"NoDataFolder",
                    {"tour.exe"},
                    "<dir>/nowhere/page.html does not exist; quillweb takes its web files from "
                    "<dir>/nowhere.\n",
                    nullptr,
                    "<dir>/nowhere"},
        FailureCase{"NoEmulator",
                    {"tour.exe"},
                    "<dir>/web/emulators/wdosbox.wasm does not exist; quillweb takes its web "
                    "files from <dir>/web.\n",
                    [](WebSetup& web) {
                        std::filesystem::remove(web.dir.file("web/emulators/wdosbox.wasm"));
                    }},
        FailureCase{"NoVersion",
                    {"tour.exe"},
                    "<dir>/web/emulators/package.json has no version.\n",
                    [](WebSetup& web) { web.dir.write("web/emulators/package.json", "{}"); }},
        FailureCase{"PageInMissingDirectory",
                    {"tour.exe", "no/such/dir/page.html"},
                    "no/such/dir/page.html cannot be created.\n"},
        FailureCase{"PageIsTheProgram",
                    {"tour.exe", "tour.exe"},
                    "tour.exe is the generated program itself.\n"},
        // The disk fills while the page is written: the old page stays.
        FailureCase{"DiskFull",
                    {"tour.exe", "old.html"},
                    "old.html cannot be written.\n",
                    nullptr,
                    "<dir>/web",
                    100000}),
    [](const testing::TestParamInfo<FailureCase>& row) { return std::string(row.param.name); });

TEST(QuillwebHost, AnswersHelpAndVersion) {
    struct Case {
        const char* argument;
        std::string output;
    };
    // An empty directory, also given as the data folder: help and version must be answered without
    // any web files.
    TempDirectory dir;
    for (const Case& c :
         {Case{"--help", usage}, Case{"-h", usage}, Case{"--version", "Quillweb V4.01\n"}}) {
        ChildResult r = run_quillweb(dir, {{c.argument}, dir.path});
        EXPECT_EQ(r.exit_code, 0) << c.argument;
        EXPECT_EQ(r.output, c.output) << c.argument;
        EXPECT_EQ(r.errors, "") << c.argument;
    }
}

} // namespace
} // namespace quill
