/*
 * Checks how the text of a user help file changes the compiler's interface glyphs, an array of
 * GB2312 codes with two title lines of 13 at its start. Each case starts from the default glyphs,
 * applies a text to them in memory and compares the title lines, padded with blanks to full
 * length. The places behind the titles, such as the rights notice and the labels, are checked
 * against the defaults, and each glyph that is not blank must have a visible bitmap.
 */
#include "compiler/user_help.h"

#include "compiler/glyph_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using quill::InterfaceGlyphs;

constexpr uint16_t blank = 0xA1A1;

// GB2312 codes of a few characters used below.
constexpr uint16_t zhong = 0xD6D0; // 中
constexpr uint16_t wen = 0xCEC4;   // 文
constexpr uint16_t yi = 0xD2BB;    // 一

// Lets a case name just the characters it expects: {zhong} becomes 中 and 12 blanks. A list longer
// than 13 would be cut.
std::vector<uint16_t> line(std::vector<uint16_t> codes) {
    codes.resize(13, blank);
    return codes;
}

std::vector<uint16_t> titles(const InterfaceGlyphs& glyphs, int which) {
    return std::vector<uint16_t>(glyphs.begin() + 13 * which, glyphs.begin() + 13 * (which + 1));
}

// Starts from the defaults, so a place that the help text leaves alone keeps its default code. The
// length is passed along, so an empty text is a valid call.
InterfaceGlyphs apply(const std::string& text) {
    InterfaceGlyphs glyphs = quill::default_interface_glyphs();
    quill::apply_user_help(glyphs, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return glyphs;
}

TEST(UserHelp, DefaultsShowNameVersionAndLogo) {
    InterfaceGlyphs glyphs = quill::default_interface_glyphs();
    EXPECT_EQ(titles(glyphs, 0),
              (std::vector<uint16_t>{0xA3D1, 0xA3D5, 0xA3C9, 0xA3CC, 0xA3CC, 0xA3C5, 0xA3D8, blank,
                                     0xA3D6, 0xA3B4, 0xAFA9, 0xA3B0, 0xA3B1}));
    EXPECT_EQ(titles(glyphs, 1), line({0xAFA1, 0xAFA2, 0xAFA3}));
    // Place 32 is the last one before the labels, which take 33 to 48.
    EXPECT_EQ(glyphs[32], 0xA1A3); // the rights notice ends with a full stop
    // The labels: 内容 移动 主题 选择 跳转 返回 打印 文本.
    const uint16_t labels[16] = {0xC4DA, 0xC8DD, 0xD2C6, 0xB6AF, 0xD6F7, 0xCCE2, 0xD1A1, 0xD4F1,
                                 0xCCF8, 0xD7AA, 0xB7B5, 0xBBD8, 0xB4F2, 0xD3A1, 0xCEC4, 0xB1BE};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(glyphs[static_cast<size_t>(33 + i)], labels[i]) << i;
}

TEST(UserHelp, ReplacesTheTitleLines) {
    const std::string zh = "\xD6\xD0", wn = "\xCE\xC4", y1 = "\xD2\xBB";
    // A line that is not a comment uses up a title line even when it holds no GB2312 character:
    // after "Hello" 中 lands in the second. A comment line uses up none. One literal is split
    // behind \xB0 because the a after it would be read as a further hex digit.
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint16_t> first, second;
    } cases[] = {
        {"empty file", "", line({}), line({})},
        {"comments only", "; one\r\n  ;two\n", line({}), line({})},
        {"one line", zh + wn + "\r\n", line({zhong, wen}), line({})},
        {"two lines", zh + "\n" + wn + y1, line({zhong}), line({wen, yi})},
        {"third line ignored", zh + "\n" + wn + "\n" + y1 + "\n", line({zhong}), line({wen})},
        {"ASCII only still counts", "Hello\n" + zh, line({}), line({zhong})},
        {"empty line counts", "\n" + zh, line({}), line({zhong})},
        {"ASCII between characters is dropped", "a" + zh + " b\t" + wn, line({zhong, wen}),
         line({})},
        {"spaces then ; is a comment", "   ;" + zh + "\n" + wn, line({wen}), line({})},
        {"tab then ; is not", "\t;" + zh + "\n" + wn, line({zhong}), line({wen})},
        {"lead byte before ASCII drops both",
         "\xB0"
         "a" +
             zh,
         line({zhong}), line({})},
        {"cut in the middle of a pair", zh + "\xB0", line({zhong}), line({})},
    };
    for (const Case& c : cases) {
        InterfaceGlyphs glyphs = apply(c.text);
        EXPECT_EQ(titles(glyphs, 0), c.first) << c.name;
        EXPECT_EQ(titles(glyphs, 1), c.second) << c.name;
        // The titles end at place 25; this later place must come through each replacement
        // unchanged.
        EXPECT_EQ(glyphs[32], 0xA1A3) << c.name;
    }
}

TEST(UserHelp, LongLineKeepsItsFirst13Characters) {
    std::string text;
    std::vector<uint16_t> expected;
    // The codes run from 0xB0A1 to 0xB0B4 and the line keeps those up to 0xB0AD. The other seven
    // must be dropped, not carried into the second title line, which belongs to the 中 after the
    // line feed.
    for (int i = 0; i < 20; ++i) {
        uint16_t code = static_cast<uint16_t>(0xB0A1 + i);
        text += static_cast<char>(code >> 8);
        text += static_cast<char>(code & 0xFF);
        if (i < 13) expected.push_back(code);
    }
    text += "\n";
    text += "\xD6\xD0";
    InterfaceGlyphs glyphs = apply(text);
    EXPECT_EQ(titles(glyphs, 0), expected);
    EXPECT_EQ(titles(glyphs, 1), line({zhong}));
}

TEST(UserHelp, EveryInterfaceGlyphHasABitmap) {
    InterfaceGlyphs glyphs = quill::default_interface_glyphs();
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // The blank has no dots to show, so the check below would fail for it.
        if (glyphs[i] == blank) continue;
        uint8_t bitmap[32];
        quill::copy_glyph(glyphs[i], bitmap);
        EXPECT_TRUE(std::any_of(bitmap, bitmap + 32, [](uint8_t b) { return b != 0; }))
            << "glyph " << i << " code " << std::hex << glyphs[i];
    }
}

} // namespace
