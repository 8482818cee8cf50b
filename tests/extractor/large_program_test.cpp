// Programs of more than 1 MB: their far pointers keep positions modulo 1 MB,
// and unquill still finds the glyph code list, the picture table and every
// picture; quillrun refuses them as too large for memory.
#include "common/bmp_format.h"
#include "common/mz_header.h"
#include "extractor/information.h"
#include "runner/session.h"
#include "tests/support/bmp_file.h"
#include "unquill_runner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quill {
namespace {

using test::RunResult;
using test::TempDirectory;

TEST(LargestCongruentBelow, FindsTheLastPositionOfTheResidueUnderTheLimit) {
    struct Case {
        uint64_t position, limit;
        bool found;
        uint64_t expected;
    };
    const Case cases[] = {
        {0x1234, 0x2000, true, 0x1234}, // below 1 MB: the position itself
        {0x1234, 0x1234, false, 0},     // the limit is exclusive
        {0x1234, 0x1235, true, 0x1234},
        {0x1234, 0x101234, true, 0x1234}, // one congruent position only
        {0x1234, 0x101235, true, 0x101234},
        {0x1234, 0x2A0000, true, 0x201234}, // two megabytes on
        {0x0FFFF0, 0x1FFFF0, true, 0x0FFFF0},
        {0x0FFFF0, 0x1FFFF1, true, 0x1FFFF0},
        {0x101234, 0x301234, true, 0x201234}, // taken modulo 1 MB first
        {0x0, 0x0, false, 0},
    };
    for (const Case& c : cases) {
        uint64_t found = 0;
        EXPECT_EQ(largest_congruent_below(c.position, c.limit, found), c.found)
            << std::hex << c.position << " below " << c.limit;
        if (c.found) {
            EXPECT_EQ(found, c.expected) << std::hex << c.position << " below " << c.limit;
        }
    }
}

// A 16-colour BMP whose pixels follow a pattern.
std::string pattern_bmp(uint32_t width, uint32_t height, uint32_t step) {
    const PictureGeometry g = picture_geometry(width, height);
    std::string pixels;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < g.row_bytes + g.fill; ++x)
            pixels += static_cast<char>((x * 7 + y * step) & 0xFF);
    return test_support::bmp_file(width, height, pixels);
}

// A source text exactly as unquill /e writes it back: GB2312 and ASCII lines
// short enough not to wrap, CR LF between them, and pictures named in order
// (qz02 is never supplied, so it fails and becomes picture 0).
std::string text_of_size(size_t size) {
    std::string text = "Large \xB4\xF3\xCE\xC4\xB5\xB5 document";
    int line = 0;
    int code = 0;
    while (text.size() < size) {
        text += "\r\n";
        ++line;
        if (line == 3) text += "`{qz01}";
        if (line == 5000) text += "`<01`{qz02}";
        if (line == 9000) text += "`{qz03}`<02";
        text += "Line " + std::to_string(line) + " ";
        // Every character of GB2312 level 1 in turn (rows 0xB0..0xD7).
        for (int i = 0; i < 20; ++i, ++code) {
            int index = code % (40 * 94);
            if (index / 94 == 39 && index % 94 >= 89) continue; // 0xD7FA..0xD7FE are empty
            text += static_cast<char>(0xB0 + index / 94);
            text += static_cast<char>(0xA1 + index % 94);
        }
        text += " end";
    }
    return text;
}

RunResult compile(const TempDirectory& dir) {
    return test::run_program(QUILLEX_PATH, dir.path, {"doc.txt", "doc.exe", "/e"}, "");
}

RunResult extract(const TempDirectory& dir) {
    return test::run_program(UNQUILL_PATH, dir.path, {"doc.exe", "back", "/e"}, "");
}

struct SizeCase {
    const char* name;
    size_t text_size;
    bool beyond_one_megabyte;
};

TEST(LargeProgram, ExtractionWithCommandsGivesTheTextAndThePicturesBack) {
    // The pictures as a program below 1 MB gives them back: the reference.
    TempDirectory reference;
    const std::string pictures_only = "Pictures\r\n`{qz01}`{qz02}`{qz03}";
    reference.write("doc.txt", pictures_only);
    reference.write("qz01.bmp", pattern_bmp(40, 30, 3));
    reference.write("qz03.bmp", pattern_bmp(101, 80, 5));
    ASSERT_EQ(compile(reference).exit_code, 0);
    TempDirectory reference_back;
    reference_back.write("doc.exe", reference.read("doc.exe"));
    ASSERT_EQ(extract(reference_back).exit_code, 0);

    const SizeCase cases[] = {
        {"below 1 MB", 700'000, false},
        {"a little over 1 MB", 860'000, true},
        {"well over 2 MB", 2'600'000, true},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory first;
        const std::string text = text_of_size(c.text_size);
        first.write("doc.txt", text);
        first.write("qz01.bmp", pattern_bmp(40, 30, 3));
        first.write("qz03.bmp", pattern_bmp(101, 80, 5));
        RunResult compiled = compile(first);
        ASSERT_EQ(compiled.exit_code, 0) << compiled.output;
        const std::string program = first.read("doc.exe");
        EXPECT_EQ(program.size() - 0x90 > 0xFFFFF, c.beyond_one_megabyte) << program.size();

        TempDirectory second;
        second.write("doc.exe", program);
        RunResult extracted = extract(second);
        ASSERT_EQ(extracted.exit_code, 0) << extracted.output;
        const std::string back = second.read("back.qsr");
        EXPECT_TRUE(back == text + "\x1A")
            << "the text differs from byte "
            << std::mismatch(back.begin(), back.end(), text.begin(), text.end()).first -
                   back.begin();
        for (const char* picture : {"qz01.bmp", "qz02.bmp", "qz03.bmp"})
            EXPECT_TRUE(second.read(picture) == reference_back.read(picture)) << picture;
    }
}

TEST(LargeProgram, QuillrunRefusesProgramsTooLargeForMemory) {
    TempDirectory dir;
    dir.write("doc.txt", text_of_size(860'000));
    ASSERT_EQ(compile(dir).exit_code, 0);
    dir.write("small.txt", text_of_size(150'000));
    ASSERT_EQ(test::run_program(QUILLEX_PATH, dir.path, {"small.txt", "small.exe"}, "").exit_code,
              0);
    // A program grown past 32 MB, whose page count wraps to what fits in
    // memory, with the header fields the compiler writes for that length.
    std::string wrapped = dir.read("small.exe");
    const uint32_t total = static_cast<uint32_t>(0x2000000 + wrapped.size());
    const uint32_t last_page = mz_last_page_bytes_for(total);
    wrapped[mz_last_page_bytes] = static_cast<char>(last_page);
    wrapped[mz_last_page_bytes + 1] = static_cast<char>(last_page >> 8);
    const uint32_t pages = mz_pages_for(total) & 0xFFFF;
    wrapped[mz_page_count] = static_cast<char>(pages);
    wrapped[mz_page_count + 1] = static_cast<char>(pages >> 8);
    dir.write("wrapped.exe", wrapped);
    std::filesystem::resize_file(dir.file("wrapped.exe"), total);

    for (const char* name : {"doc.exe", "wrapped.exe"}) {
        run::SessionPtr session = run::make_session(run::Machine::vga);
        std::string error;
        EXPECT_FALSE(run::load_program(*session, dir.file(name), "", error)) << name;
        EXPECT_EQ(error, dir.file(name) + " does not fit in memory.");
    }
    // The small program itself loads.
    run::SessionPtr session = run::make_session(run::Machine::vga);
    std::string error;
    EXPECT_TRUE(run::load_program(*session, dir.file("small.exe"), "", error)) << error;
}

} // namespace
} // namespace quill
