// Compiling a text, extracting it with /e and compiling the result again gives
// the same document and the same pictures; in UTF-8 (/u) as in GB2312.
#include "common/bmp_format.h"
#include "common/text_encoding.h"
#include "program_fixture.h"
#include "tests/support/bmp_file.h"
#include "tests/support/random_source.h"
#include "unquill_runner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace quill {
namespace {

using test::RunResult;
using test::TempDirectory;

// A generated program's document and picture blocks, found through its
// far pointers.
struct CompiledParts {
    std::string document;
    std::vector<std::string> pictures; // blocks 1..N
};

uint32_t word(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}

uint32_t far_position(const std::string& b, size_t at) {
    return word(b, at + 2) * 16 + word(b, at);
}

CompiledParts parts_of(const std::string& program) {
    CompiledParts parts;
    size_t h = word(program, 8) * 16;
    size_t start = h + word(program, h + 8);
    size_t end = h + far_position(program, h + 0x14) + 2;
    parts.document = program.substr(start, end - start);
    size_t table = h + far_position(program, h + 0x0C);
    uint32_t entries = word(program, h + 0x2A9);
    for (uint32_t k = 1; k < entries; ++k) {
        size_t at = h + far_position(program, table + 4 * k);
        uint32_t width = word(program, at);
        uint32_t height = word(program, at + 2);
        parts.pictures.push_back(program.substr(at, 4 + (width + 1) / 2 * height));
    }
    return parts;
}

// Random source texts made only of what the extractor writes back.
struct TextMaker {
    std::mt19937 random;
    int links = 0;
    int pictures = 0;
    uint8_t colour = 0x07;
    uint8_t keys = 0xFF;

    explicit TextMaker(unsigned seed) : random(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    std::string hex2(int v) {
        const char* digits = "0123456789abcdef";
        return {digits[(v >> 4) & 15], digits[v & 15]};
    }
    std::string dec2(int v) {
        return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
    }

    std::string letter() { return std::string(1, static_cast<char>('a' + below(26))); }

    std::string character() {
        switch (below(6)) {
        case 0:
            return std::string(1, static_cast<char>('a' + below(26)));
        case 1: { // a printable character other than the command character
            char c = static_cast<char>(0x20 + below(0x5F));
            return c == '`' ? "``" : std::string(1, c);
        }
        case 2: { // a Chinese character of the first level
            char first = static_cast<char>(0xB0 + below(0x28));
            char second = static_cast<char>(0xA1 + below(0x5E));
            return {first, second};
        }
        case 3: { // a symbol of the viewer's font outside ASCII and the box pieces
            int code = below(2) ? 0x0B + below(0x13) : 0x89 + below(0x18);
            return "`x" + hex2(code);
        }
        case 4:
            return "\t";
        default:
            return " ";
        }
    }

    // A command that changes the colour, style or keys, always followed by a
    // character so that no token is overwritten before it shows.
    std::string state_change() {
        std::string command;
        switch (below(4)) {
        case 0: {
            int c = below(256);
            if (c == colour) c ^= 0x11; // a restated colour leaves a token that writes nothing
            colour = static_cast<uint8_t>(c);
            command = "`c" + hex2(c);
            break;
        }
        case 1: {
            const char* styles[] = {"`u", "`a", "`_", "`-", "`="};
            command = styles[below(5)];
            break;
        }
        default: {
            // Only changes: a command that restates the keys leaves a token
            // that writes nothing.
            const char* names[] = {"up", "pu", "ho", "dn", "pd", "en", "pp", "np"};
            const uint8_t bits[] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x07, 0x38};
            int name = below(8);
            bool enable = (keys & bits[name]) != bits[name];
            keys = static_cast<uint8_t>(enable ? keys | bits[name] : keys & ~bits[name]);
            command = std::string(enable ? "`e" : "`d") + names[name];
            break;
        }
        }
        return command + character();
    }

    std::string link() {
        int own = below(256);
        if (own == colour) own ^= 0x11;
        // A character before the link: a colour command right after a
        // colour token takes that token's place ...
        std::string text = letter() + "`\\" + dec2(++links) + hex2(below(256)) + hex2(own);
        text += static_cast<char>('g' + below(20)); // never read as a colour
        for (int i = below(6); i > 0; --i)
            text += character();
        // ... and after it, for the colour token that ends it.
        return text + "\\" + letter();
    }

    std::string body_item() {
        switch (below(12)) {
        case 0:
            return state_change();
        case 1:
            return links < 99 ? link() : character();
        case 2:
            return "`k" + std::string(1, static_cast<char>('a' + below(26)));
        case 3:
            return "`s" + dec2(1 + below(9));
        case 4:
            if (pictures < 3 && below(2)) return "`{p" + std::to_string(++pictures) + "}";
            return pictures > 0 ? "`<" + dec2(1 + below(pictures)) : character();
        default:
            return character();
        }
    }

    std::string text(int lines) {
        // Lines start with a letter: a tab there restates the line-start tokens.
        std::string t = letter();
        for (int i = below(8); i > 0; --i)
            t += below(4) ? character() : state_change();
        for (int line = 1; line < lines; ++line) {
            t += '\n';
            // At most one anchor a line: a second would be stored ahead of the first.
            switch (below(4)) {
            case 0:
                t += "`t" + std::string(1, static_cast<char>('a' + below(26)));
                break;
            case 1:
                t += "`#" + dec2(below(100));
                break;
            default:
                break;
            }
            t += letter();
            int columns = 0;
            while (columns < 30) {
                std::string item = body_item();
                t += item;
                columns += static_cast<int>(item.size());
            }
        }
        return t + "\nend";
    }
};

// A 16-colour BMP of random pixels.
std::string random_bmp(std::mt19937& random, uint32_t width, uint32_t height) {
    std::string pixels;
    for (uint64_t i = 0; i < picture_geometry(width, height).image_size(); ++i)
        pixels += static_cast<char>(random());
    return test_support::bmp_file(width, height, pixels);
}

// The bytes around the first difference, in hex.
std::string first_difference(const std::string& a, const std::string& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    auto hex = [at](const std::string& s) {
        std::string out;
        for (size_t i = at < 12 ? 0 : at - 12; i < s.size() && i < at + 12; ++i) {
            const char* digits = "0123456789abcdef";
            uint8_t c = static_cast<uint8_t>(s[i]);
            out += {digits[c >> 4], digits[c & 15], ' '};
        }
        return out;
    };
    return "at byte " + std::to_string(at) + "\n" + hex(a) + "\n" + hex(b);
}

RunResult compile(const TempDirectory& dir, const std::string& text, const std::string& exe,
                  const std::vector<std::string>& more = {}) {
    std::vector<std::string> arguments = {text, exe, "/e"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return test::run_program(QUILLEX_PATH, dir.path, arguments, "");
}

RunResult extract(const TempDirectory& dir, const std::vector<std::string>& arguments) {
    return test::run_program(UNQUILL_PATH, dir.path, arguments, "");
}

// A GB2312 text as iconv gives it in UTF-8; empty when it does not convert whole.
std::string utf8_of(const std::string& gb2312) {
    TextConverter converter;
    if (!open_converter(converter, utf8_encoding, gb2312_encoding)) return "";
    std::string out(gb2312.size() * 2, '\0');
    ConversionStep step =
        convert_text(converter, reinterpret_cast<const uint8_t*>(gb2312.data()), gb2312.size(),
                     reinterpret_cast<uint8_t*>(out.data()), out.size());
    close_converter(converter);
    if (step.stop != ConversionStep::input_used) return "";
    out.resize(step.written);
    return out;
}

TEST(RoundTrip, CompileExtractCompileGivesTheSameDocument) {
    for (unsigned seed = 1; seed <= 100; ++seed) {
        TempDirectory first;
        TextMaker maker(seed);
        std::string source = maker.text(2 + maker.below(30));
        first.write("doc.txt", source);
        for (int k = 1; k <= maker.pictures; ++k)
            first.write("p" + std::to_string(k) + ".bmp",
                        random_bmp(maker.random, 1 + maker.below(40), 1 + maker.below(20)));
        RunResult compiled = compile(first, "doc.txt", "doc.exe");
        ASSERT_EQ(compiled.exit_code, 0) << compiled.output;

        TempDirectory second;
        std::string program = first.read("doc.exe");
        second.write("doc.exe", program);
        RunResult extracted = test::run_program(UNQUILL_PATH, second.path, {"doc", "/e"}, "");
        ASSERT_EQ(extracted.exit_code, 0) << extracted.output;
        RunResult again = compile(second, "doc.qsr", "again.exe");
        ASSERT_EQ(again.exit_code, 0) << again.output;

        CompiledParts before = parts_of(program);
        CompiledParts after = parts_of(second.read("again.exe"));
        EXPECT_TRUE(before.document == after.document)
            << "seed " << seed << ", " << first_difference(before.document, after.document)
            << "\nsource:\n"
            << source << "\nextracted:\n"
            << second.read("doc.qsr");
        EXPECT_EQ(before.pictures, after.pictures) << "seed " << seed;
    }
}

// Compiles `source` with /e (and `options`) in one directory, extracts it with
// /e into another, compiles the text there alike: the two programs, or "" when
// a step fails.
struct RoundTrip {
    std::string first;
    std::string second;
    std::string text;
};

RoundTrip round_trip(const std::string& source, const std::vector<std::string>& options,
                     const std::vector<std::pair<std::string, std::string>>& files) {
    RoundTrip r;
    TempDirectory one;
    one.write("doc.txt", source);
    for (const auto& [name, bytes] : files)
        one.write(name, bytes);
    std::vector<std::string> args = {"doc.txt", "doc.exe", "/e"};
    args.insert(args.end(), options.begin(), options.end());
    test::run_program(QUILLEX_PATH, one.path, args, "");
    r.first = one.read("doc.exe");
    TempDirectory two;
    two.write("doc.exe", r.first);
    test::run_program(UNQUILL_PATH, two.path, {"doc", "/e"}, "");
    r.text = two.read("doc.qsr");
    args[0] = "doc.qsr";
    args[1] = "again.exe";
    test::run_program(QUILLEX_PATH, two.path, args, "");
    r.second = two.read("again.exe");
    return r;
}

// Random texts of every command, with the pictures they name, come back as
// the same program, byte for byte.
TEST(RoundTrip, RandomSourcesGiveTheSameProgram) {
    std::mt19937 pixels(7);
    const std::vector<std::pair<std::string, std::string>> pictures = {
        {"pic.bmp", random_bmp(pixels, 37, 21)}, {"a.bmp", random_bmp(pixels, 8, 3)}};
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        std::string source = test_support::random_source(random, 40 + seed * 4);
        RoundTrip r = round_trip(source,
                                 seed % 3 == 0 ? std::vector<std::string>{"/p", "/s"}
                                               : std::vector<std::string>{},
                                 pictures);
        ASSERT_FALSE(r.first.empty()) << seed;
        EXPECT_TRUE(r.first == r.second)
            << "seed " << seed << ", " << first_difference(r.first, r.second);
    }
}

// `count` different GB2312 characters.
std::string glyph_run(int count) {
    std::string run;
    for (int i = 0; i < count; ++i) {
        run += static_cast<char>(0xb0 + i / 94);
        run += static_cast<char>(0xa1 + i % 94);
    }
    return run;
}

// Each construct that the plain defaults of the extractor's text lose.
TEST(RoundTrip, ConstructsTheDefaultsLoseComeBackExact) {
    const std::pair<const char*, std::string> cases[] = {
        {"link ending in the colour in effect", "t\n`\\link\\ after \\"},
        {"link text of hex digits", "t\n`\\12ab\\ `\\031e1234\\"},
        {"own colour at a line start", "t\n`\\01701fown\\"},
        {"box drawing", "t\n`r\xa9\xb0\xa9\xa4\xa9\xb4`r\xa9\xb0"},
        {"restated colour, style and keys", "t\nab`c07c`u`ud`eupe"},
        {"F1 alone", "t\na`df1b`ef1"},
        {"two anchors on a line", "t\n`tq`#01x\ny`kq"},
        {"tab at a line start", "t\n\tx\n`c1e\ty"},
        {"status block on a line of its own", "t\n`!`c1e\xb0\xa1 state\nb\xb1\xa1"},
        {"status block with a link and a picture first", "t\n`!`\\s\\`{pic}\na`\\b\\`{a}"},
        {"replaced status block", "t\n`!\xb2\xa1`!x`!y\n\xb3\xa1"},
        {"settings", "`l24`[1f_\xb4\xa1"
                     "ab]`|_0102030405ff title\nb"},
        {"label overwritten", "`[\xb5\xa1\xb5\xa2]`[x]t\n\xb6\xa1"},
        {"picture that fails", "t\n`{missing}`{pic}"},
        {"full-width space that ends a line of 80 columns",
         "t\n" + std::string(78, 'x') + "\xa1\xa1y\n`s70abcdefgh\xa1\xa1"},
        // Bytes behind the text's end still let the compiler take a link command.
        {"link at the end of the text", std::string("t\n`\\ab\x1axyz")},
        {"link at the end of the status line", std::string("t\n`!`\\b\x1axyzw")},
        {"link closed by a status block at column 0", "t\n`\\`!`s79xy"},
        {"link that only a replaced status block opened", "t\n`!`\\`!`!`\\021e4f"},
        {"pictures that only replaced status blocks named", "t\n`!`{pic}`{a}\n`!`<01"},
        {"status line that shows again a picture of a replaced block, with a later glyph",
         "t\n`!`{pic}\n`{a} \xb0\xa1`!`<01\xb1\xa1"},
        {"status line with a link behind one of a replaced block", "t\n`!`\\\n`!`\\6`{pic} "},
        {"full-width space that ends the status line", "`!" + std::string(78, 'x') + "\xa1\xa1`!t"},
        {"picture of a replaced block before a status line with a link written in place",
         "t\n`!`{pic}\n`!`\\s\\\na`\\b\\`{a}"},
        {"picture of a replaced block behind one the document shows again after a status line "
         "with a link",
         "t\n`!`{pic}`{a}\n`!`\\\n`\\k`<01 end"},
        // Glyph 93 (after the 49 of the viewer and 44 of the text) ends in
        // 0x5D, which a later, shorter label keeps as its last byte.
        {"closing bracket left in the label by a glyph",
         "t\n" + glyph_run(44) + "`[xxxxxx\xb0\xce`[yyyyyyy]"},
    };
    std::mt19937 pixels(3);
    const std::vector<std::pair<std::string, std::string>> pictures = {
        {"pic.bmp", random_bmp(pixels, 9, 10)}, {"a.bmp", random_bmp(pixels, 3, 2)}};
    for (const auto& [name, source] : cases) {
        RoundTrip r = round_trip(source, {}, pictures);
        ASSERT_FALSE(r.first.empty()) << name;
        EXPECT_TRUE(r.first == r.second)
            << name << ", " << first_difference(r.first, r.second) << "\n"
            << r.text;
    }
}

// A program of format 2 to 5, made of a format 6 program's document, glyphs
// and pictures, compiles back into a format 6 program with the same
// document. Formats 2 and 3 keep no picture table, so their pictures come
// back as the built-in picture; no older format keeps the status line or
// the viewer settings.
TEST(RoundTrip, OlderFormatsGiveTheSameDocument) {
    std::mt19937 pixels(5);
    const std::string source = "title\n`c1e\xb0\xa1 `\\link\\ `{pic} `<01 `kq `e"
                               "f1\n`tq`#01`r\xa9\xb0\xa9\xa4`r end";
    RoundTrip six = round_trip(source, {}, {{"pic.bmp", random_bmp(pixels, 9, 4)}});
    ASSERT_EQ(six.first, six.second);
    const std::string& program = six.first;
    CompiledParts parts = parts_of(program);
    size_t h = word(program, 8) * 16;
    test::FixtureProgram older;
    older.document.assign(parts.document.begin(), parts.document.end());
    for (size_t at = h + far_position(program, h + 0x10); at + 1 < program.size(); at += 2)
        older.glyph_codes.push_back(static_cast<uint16_t>(word(program, at)));
    for (const std::string& picture : parts.pictures)
        older.pictures.emplace_back(picture.begin(), picture.end());
    for (int version = 2; version <= 5; ++version) {
        older.version = version;
        test::Bytes file = test::build_program(older);
        TempDirectory dir;
        dir.write("old.exe", std::string(file.begin(), file.end()));
        test::run_program(UNQUILL_PATH, dir.path, {"old", "/e"}, "");
        test::run_program(QUILLEX_PATH, dir.path, {"old.qsr", "new.exe", "/e"}, "");
        CompiledParts again = parts_of(dir.read("new.exe"));
        EXPECT_TRUE(again.document == parts.document)
            << "version " << version << ", " << first_difference(parts.document, again.document)
            << "\n"
            << dir.read("old.qsr");
        if (version >= 4) {
            EXPECT_EQ(again.pictures, parts.pictures) << "version " << version;
        }
    }
}

// The guided tour, with its pictures.
TEST(RoundTrip, TheTourComesBackExact) {
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string examples = EXAMPLES_DIR;
    RoundTrip r = round_trip(
        read(examples + "/tour.txt"), {},
        {{"quill.bmp", read(examples + "/quill.bmp")}, {"map.bmp", read(examples + "/map.bmp")}});
    ASSERT_FALSE(r.first.empty());
    EXPECT_TRUE(r.first == r.second) << first_difference(r.first, r.second);
}

TEST(RoundTrip, Utf8TextsComeBackAsTheyWent) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        TempDirectory first;
        TextMaker maker(seed);
        std::string source = utf8_of(maker.text(2 + maker.below(30)));
        ASSERT_FALSE(source.empty()) << "seed " << seed;
        first.write("doc.txt", source);
        for (int k = 1; k <= maker.pictures; ++k)
            first.write("p" + std::to_string(k) + ".bmp",
                        random_bmp(maker.random, 1 + maker.below(40), 1 + maker.below(20)));
        RunResult compiled = compile(first, "doc.txt", "doc.exe", {"/u"});
        ASSERT_EQ(compiled.exit_code, 0) << compiled.output;

        TempDirectory second;
        std::string program = first.read("doc.exe");
        second.write("doc.exe", program);
        RunResult extracted = extract(second, {"doc", "/e", "/u"});
        ASSERT_EQ(extracted.exit_code, 0) << extracted.output;
        RunResult again = compile(second, "doc.qsr", "again.exe", {"/u"});
        ASSERT_EQ(again.exit_code, 0) << again.output;

        CompiledParts before = parts_of(program);
        CompiledParts after = parts_of(second.read("again.exe"));
        EXPECT_TRUE(before.document == after.document)
            << "seed " << seed << ", " << first_difference(before.document, after.document)
            << "\nextracted:\n"
            << second.read("doc.qsr");
        EXPECT_EQ(before.pictures, after.pictures) << "seed " << seed;
        EXPECT_TRUE(program == second.read("again.exe")) << "seed " << seed;
    }
}

// The guided tour in UTF-8: quillex /u /e, unquill /u /e and quillex /u /e
// give the same program again; the UTF-8 text is iconv's conversion of the
// GB2312 text that unquill /e gives, and compiles to the program that gives.
TEST(RoundTrip, TheTourInUtf8ComesBackExact) {
    const std::string examples = std::string(EXAMPLES_DIR) + "/";
    TempDirectory dir;
    for (const char* name : {"tour-utf8.txt", "quill.bmp", "map.bmp"})
        std::filesystem::copy_file(examples + name, dir.file(name));
    RunResult compiled = compile(dir, "tour-utf8.txt", "tour.exe", {"/u"});
    ASSERT_EQ(compiled.exit_code, 0) << compiled.output;

    ASSERT_EQ(extract(dir, {"tour", "u8", "/e", "/u"}).exit_code, 0);
    ASSERT_EQ(extract(dir, {"tour", "gb", "/e"}).exit_code, 0);
    std::string utf8 = dir.read("u8.qsr");
    std::string gb2312 = dir.read("gb.qsr");
    EXPECT_NE(utf8, gb2312);
    EXPECT_TRUE(utf8 == utf8_of(gb2312));
    ASSERT_EQ(compile(dir, "u8.qsr", "u8.exe", {"/u"}).exit_code, 0);
    ASSERT_EQ(compile(dir, "gb.qsr", "gb.exe").exit_code, 0);
    EXPECT_TRUE(dir.read("u8.exe") == dir.read("tour.exe"))
        << first_difference(dir.read("u8.exe"), dir.read("tour.exe"));
    EXPECT_TRUE(dir.read("u8.exe") == dir.read("gb.exe"));

    // Without commands the same holds for the readable text.
    ASSERT_EQ(extract(dir, {"tour", "u8", "/u"}).exit_code, 0);
    ASSERT_EQ(extract(dir, {"tour", "gb"}).exit_code, 0);
    EXPECT_TRUE(dir.read("u8.txt") == utf8_of(dir.read("gb.txt")));
    EXPECT_NE(dir.read("u8.txt").find("┌"), std::string::npos);
}

} // namespace
} // namespace quill
