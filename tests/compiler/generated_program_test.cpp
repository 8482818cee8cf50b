// The generated program's layout, read back from files that quillex wrote:
// header, far pointers, glyph indexes, glyph block and glyph code list.
#include "common/far_pointer.h"
#include "common/program_layout.h"
#include "compiler/embedded_data.h"
#include "compiler/glyph_block.h"
#include "compiler/user_help.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <cstring>

namespace {

using namespace quill::test;

// Compiles the text as doc.txt in the given directory and reads back doc.exe. The exit code is
// checked with EXPECT_EQ because the ASSERT macros return without a value, which a function
// returning a Program does not allow.
Program compile(const TempDirectory& dir, const std::string& text,
                std::vector<std::string> options = {}) {
    write_text(dir.file("doc.txt"), text);
    std::vector<std::string> arguments = {"doc.txt"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    RunResult run = run_program(arguments, RunOptions(dir.path));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    return read_program(dir.file("doc.exe"));
}

// Glyph references of the document, in order.
std::vector<int> glyph_indexes(const Bytes& document) {
    std::vector<int> indexes;
    // A reference is two bytes: 0xA1 0x31 gives (0xA1 - 0xA1) * 256 + 0x31 = 49. Stopping one byte
    // before the end keeps document[i + 1] in range, for an empty document too.
    for (size_t i = 0; i + 1 < document.size();) {
        uint8_t first = document[i];
        if (first >= 0xA1) {
            indexes.push_back((first - 0xA1) * 256 + document[i + 1]);
            i += 2;
        } else {
            // A byte up to 0x0A carries a second byte, which is skipped with it; otherwise a value
            // of 0xA1 or more there would be counted as a glyph.
            i += first <= 0x0A ? 2 : 1;
        }
    }
    return indexes;
}

TEST(GeneratedProgram, LayoutOfADocumentWithoutPicturesOrChinese) {
    TempDirectory dir;
    Program p = compile(dir, "Title\nBody text\n");
    const Bytes& b = p.bytes;
    ASSERT_GT(b.size(), quill::image_prefix_size);

    // The header as finished: lengths, header size, flag, version, signature.
    uint32_t total = static_cast<uint32_t>(b.size());
    // The DOS header holds the bytes used in the last 512-byte page and the number of pages,
    // rounded up: 1000 bytes would give 488 and 2.
    EXPECT_EQ(p.header_word(0x02), total % 512);
    EXPECT_EQ(p.header_word(0x04), total / 512 + (total % 512 ? 1 : 0));
    // Counted in paragraphs of 16 bytes: 9 * 16 = 0x90, the distance between file offsets and the
    // image positions used below.
    EXPECT_EQ(p.header_word(0x08), 9);
    EXPECT_EQ(b[0x8A], 0);
    EXPECT_EQ(b[0x8B], 6);
    EXPECT_EQ(std::memcmp(&b[0x8C], "QVMK", 4), 0);

    // Blocks follow one another: document, glyphs, picture 0, table, codes.
    uint32_t document_end = p.far_pointer(5) + 2;
    EXPECT_EQ(p.far_pointer(1), document_end);
    // The template's own pointers stay.
    EXPECT_EQ(p.far_pointer(2), 0x1840u);
    EXPECT_EQ(p.far_pointer(6), 0x157Cu);
    EXPECT_EQ(p.far_pointer(7), 0x167u);
    // The 49 interface glyphs of 32 bytes are written even when the text has no Chinese
    // characters, so picture 0 starts 1568 bytes after the glyph block does.
    uint32_t picture_zero = p.far_pointer(1) + 49 * 32;
    EXPECT_EQ(p.far_pointer(3), picture_zero + quill::builtin_picture_size);
    // Picture 0 counts as well, so a document without pictures has a count of 1 and a table of one
    // 4-byte far pointer.
    EXPECT_EQ(p.viewer_word(quill::picture_count_offset), 1);
    EXPECT_EQ(quill::position_of(quill::read_far_pointer(p.at(p.far_pointer(3)))), picture_zero);
    EXPECT_EQ(
        std::memcmp(p.at(picture_zero), quill::builtin_picture(), quill::builtin_picture_size), 0);
    EXPECT_EQ(p.far_pointer(4), p.far_pointer(3) + 4);
    EXPECT_EQ(p.glyph_count(), 49u);
    // The code list, two bytes a glyph, is the last thing in the file; any stray byte behind it
    // would fail here.
    EXPECT_EQ(b.size(), 0x90 + p.far_pointer(4) + 2 * 49);

    // The pointers that quillex sets are normalised.
    for (int slot : {0, 1, 3, 4, 5})
        EXPECT_LT(quill::read_far_pointer(p.at(static_cast<uint32_t>(4 * slot))).offset, 16)
            << slot;

    // Without /s and /p: no exit line, no text export, no printing.
    EXPECT_EQ(*p.at(quill::exit_line_offset), '$');
    // 0x90 is the x86 instruction that does nothing: the call is blanked out in place, and the
    // code around it keeps its position.
    for (uint32_t i = 0; i < quill::export_call_length; ++i)
        EXPECT_EQ(*p.at(quill::export_call_offset + i), 0x90);
    EXPECT_EQ(*p.at(quill::print_enabled_offset), 0);
}

TEST(GeneratedProgram, OptionsChangeOnlyTheirOwnBytes) {
    const std::string text = "Title\n\xC4\xDA\xC8\xDD and \xB0\xA1\n";
    TempDirectory plain_dir, saved_dir, printed_dir, exported_dir;
    Program plain = compile(plain_dir, text);
    Program saved = compile(saved_dir, text, {"/e"});
    Program printed = compile(printed_dir, text, {"/p"});
    Program exported = compile(exported_dir, text, {"/s"});
    // The sizes are asserted first because differences() reads the other program at every index of
    // the plain one.
    ASSERT_EQ(saved.bytes.size(), plain.bytes.size());
    ASSERT_EQ(printed.bytes.size(), plain.bytes.size());
    ASSERT_EQ(exported.bytes.size(), plain.bytes.size());

    auto differences = [&](const Program& other) {
        std::vector<size_t> at;
        for (size_t i = 0; i < plain.bytes.size(); ++i)
            if (plain.bytes[i] != other.bytes[i]) at.push_back(i);
        return at;
    };
    EXPECT_EQ(differences(saved), std::vector<size_t>{0x8A});
    EXPECT_EQ(saved.bytes[0x8A], 1);
    // Positions in the viewer are relative to the image, so a file offset needs the 0x90 bytes of
    // the header added; at() takes the position without them.
    EXPECT_EQ(differences(printed), std::vector<size_t>{0x90 + quill::print_enabled_offset});
    EXPECT_EQ(*printed.at(quill::print_enabled_offset), 1);

    // /s keeps the template's exit line and export call.
    std::vector<size_t> export_places = {0x90 + quill::exit_line_offset};
    for (uint32_t i = 0; i < quill::export_call_length; ++i)
        export_places.push_back(0x90 + quill::export_call_offset + i);
    // The differences need only lie within these places, not fill them: where the template already
    // holds the value that a plain run patches in, the two files agree.
    for (size_t at : differences(exported))
        EXPECT_NE(std::find(export_places.begin(), export_places.end(), at), export_places.end())
            << at;
    const uint8_t* viewer = quill::viewer_image_template();
    EXPECT_EQ(*exported.at(quill::exit_line_offset), viewer[quill::exit_line_offset]);
    EXPECT_EQ(std::memcmp(exported.at(quill::export_call_offset),
                          viewer + quill::export_call_offset, quill::export_call_length),
              0);
}

TEST(GeneratedProgram, OptionMessages) {
    struct Case {
        std::string option;
        std::string message;
    } cases[] = {
        {"/e", "\rSaving UNQUILL information ... \r\n\r\n"},
        {"/s", "\rMaking a Self-UNQUILL file ... \r\n\r\n"},
        {"/p", ""},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        write_text(dir.file("doc.txt"), "Title\n");
        RunResult run = run_program({"doc.txt", c.option}, RunOptions(dir.path));
        EXPECT_EQ(run.output, banner() + c.message + "doc.txt -> doc.exe\n\r\n\r") << c.option;
    }
    TempDirectory dir;
    write_text(dir.file("doc.txt"), "Title\n");
    // The options are given as /s /e, yet the /e message is expected first: the order of the
    // messages does not follow the command line.
    RunResult both = run_program({"doc.txt", "/s", "/e"}, RunOptions(dir.path));
    EXPECT_EQ(both.output,
              banner() + cases[0].message + cases[1].message + "doc.txt -> doc.exe\n\r\n\r");
}

TEST(GeneratedProgram, GlyphIndexesFollowFirstUse) {
    TempDirectory dir;
    // 内 is an interface glyph (33); 啊 is the first new character (49);
    // the full-width space makes no glyph; 中 is second (50), 内 again 33.
    Program p = compile(dir, "Title\n\xC4\xDA\xB0\xA1\xA1\xA1\xD6\xD0\xC4\xDA\xB0\xA1\n");
    Bytes document = p.document();
    EXPECT_EQ(glyph_indexes(document), (std::vector<int>{33, 49, 50, 33, 49}));
    // 啊 is stored as 0xA1 0x31.
    const uint8_t reference[2] = {0xA1, 0x31};
    EXPECT_NE(std::search(document.begin(), document.end(), reference, reference + 2),
              document.end());
    // The full-width space 0xA1A1 becomes two ASCII blanks; the text has no blank of its own.
    const uint8_t blanks[2] = {0x20, 0x20};
    EXPECT_NE(std::search(document.begin(), document.end(), blanks, blanks + 2), document.end());

    // The 49 interface glyphs plus the two new characters; 内 reuses its interface glyph.
    ASSERT_EQ(p.glyph_count(), 51u);
    EXPECT_EQ(p.glyph_code(33), 0xC4DA);
    EXPECT_EQ(p.glyph_code(49), 0xB0A1);
    EXPECT_EQ(p.glyph_code(50), 0xD6D0);
    // The code list is little-endian: the second GB2312 byte comes first.
    const uint8_t* list = p.at(p.far_pointer(4));
    // The entry of glyph 49 starts at byte 2 * 49 = 98.
    EXPECT_EQ(list[98], 0xA1);
    EXPECT_EQ(list[99], 0xB0);

    // Glyph i of the block is the font's bitmap of code i.
    for (size_t i = 0; i < p.glyph_count(); ++i) {
        uint8_t expected[32];
        quill::copy_glyph(p.glyph_code(i), expected);
        EXPECT_EQ(std::memcmp(p.at(p.far_pointer(1) + static_cast<uint32_t>(32 * i)), expected, 32),
                  0)
            << i;
    }
}

TEST(GeneratedProgram, GlyphsComeFromTheFontTable) {
    // A font index is (first byte - 0xA1) * 94 + (second byte - 0xA1): 0xB0A1 gives 15 * 94 = 1410
    // and 0xF7FE gives 86 * 94 + 93 = 8177. The last three codes lie just outside the ranges, with
    // a first byte above 0xF7 or a second byte outside 0xA1 to 0xFE.
    struct Case {
        uint16_t code;
        size_t font_index; // or SIZE_MAX for a blank glyph
    } cases[] = {
        {0xA1A1, 0},
        {0xB0A1, 1410},
        {0xC4E9, (0xC4 - 0xA1) * 94 + (0xE9 - 0xA1)},
        {0xC4EA, (0xC4 - 0xA1) * 94 + (0xEA - 0xA1)},
        {0xF7FE, 8177},
        {0xF8A1, SIZE_MAX},
        {0xB0A0, SIZE_MAX},
        {0xB0FF, SIZE_MAX},
    };
    for (const Case& c : cases) {
        uint8_t glyph[32];
        // Filled beforehand, so that a blank glyph passes only if copy_glyph really clears all 32
        // bytes.
        std::memset(glyph, 0x55, sizeof glyph);
        quill::copy_glyph(c.code, glyph);
        uint8_t expected[32] = {};
        if (c.font_index != SIZE_MAX)
            std::memcpy(expected, quill::glyph_table() + 32 * c.font_index, 32);
        EXPECT_EQ(std::memcmp(glyph, expected, 32), 0) << std::hex << c.code;
    }
}

TEST(GeneratedProgram, ManyGlyphsAreWrittenInChunks) {
    // 2,041 glyphs in all: more than one chunk of the glyph block.
    std::string text = "Title\n";
    int added = 0;
    quill::InterfaceGlyphs interface_glyphs = quill::default_interface_glyphs();
    for (int first = 0xB0; added < 2041 - 49; ++first)
        for (int second = 0xA1; second <= 0xFE && added < 2041 - 49; ++second) {
            // Interface glyphs already have an index and would add none, so counting them here
            // would leave the total short of 2041.
            if (std::find(interface_glyphs.begin(), interface_glyphs.end(), first << 8 | second) !=
                interface_glyphs.end())
                continue;
            text += static_cast<char>(first);
            text += static_cast<char>(second);
            // A line ends after every 30 characters, which is 60 bytes of text.
            if (++added % 30 == 0) text += "\n";
        }
    TempDirectory dir;
    Program p = compile(dir, text);
    ASSERT_EQ(p.glyph_count(), 2041u);
    EXPECT_EQ(p.far_pointer(1) + 2041 * 32 + quill::builtin_picture_size, p.far_pointer(3));
    uint8_t expected[32];
    // The last glyph is checked because its position is right only if every chunk before it was
    // written in full.
    quill::copy_glyph(p.glyph_code(2040), expected);
    EXPECT_EQ(std::memcmp(p.at(p.far_pointer(1) + 2040 * 32), expected, 32), 0);
}

TEST(GeneratedProgram, LengthThatIsAMultipleOf512) {
    // Grow the last line until the file length is a multiple of 512.
    std::string text = "Title\n";
    TempDirectory dir;
    for (int attempt = 0; attempt < 20; ++attempt) {
        Program p = compile(dir, text);
        // The outer remainder turns 512 into 0 when the length already fits. A length of 7000
        // leaves 344 over and lacks 168 bytes.
        size_t missing = (512 - p.bytes.size() % 512) % 512;
        if (missing == 0) {
            EXPECT_EQ(p.header_word(0x02), 0);
            EXPECT_EQ(p.header_word(0x04), p.bytes.size() / 512);
            return;
        }
        // A small gap is filled on the open last line; a larger one is first narrowed with a whole
        // line. The length is measured again after each step, since the program may grow by more
        // than the text added.
        if (missing <= 60)
            text += std::string(missing, 'x');
        else
            text += std::string(40, 'y') + "\n";
        // Removed so that a failed compile cannot hand the program of an earlier attempt to the
        // next check.
        std::filesystem::remove(dir.file("doc.exe"));
    }
    FAIL() << "no length found";
}

TEST(GeneratedProgram, TooManyDifferentCharactersEndTheRun) {
    std::string text = "Title\n" + too_many_different_characters();
    TempDirectory dir;
    write_text(dir.file("doc.txt"), text);
    RunResult run = run_program({"doc.txt"}, RunOptions(dir.path));
    EXPECT_EQ(run.exit_code, 255);
    // In a pipe, without the turning indicator: the banner, then the message alone.
    EXPECT_EQ(run.output, banner() + "doc.txt has too many different Chinese characters.");
    // A refused document must not leave a program under its final name.
    EXPECT_FALSE(file_exists(dir.file("doc.exe")));
}

TEST(GeneratedProgram, ChineseTextComesBackThroughTheExtractor) {
    // The glyph code list maps every glyph index back to its character.
    TempDirectory dir;
    const std::string text = "Title \xD6\xD0\xCE\xC4\nBody \xC4\xDA\xC8\xDD and \xB0\xA1\n";
    compile(dir, text, {"/e"});
    RunOptions options(dir.path);
    // run_program starts quillex unless told otherwise; here the extractor reads the program just
    // made.
    options.program = UNQUILL_PATH;
    RunResult run = run_program({"doc.exe", "out", "/e"}, options);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    Bytes restored = read_bytes(dir.file("out.qsr"));
    // Single line feeds in the source come back as CR LF.
    const std::string expected = "Title \xD6\xD0\xCE\xC4\r\nBody \xC4\xDA\xC8\xDD and \xB0\xA1\r\n";
    // Only the start is compared, so whatever follows the text in the restored file is not
    // checked. If the file is too short, substr returns what there is and the comparison fails.
    EXPECT_EQ(std::string(restored.begin(), restored.end()).substr(0, expected.size()), expected);
}

} // namespace
