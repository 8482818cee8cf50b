// The text in UTF-8: GB2312 bytes converted on their way to the sink, whole
// or cut anywhere, with what GB2312 does not hold written as U+FFFD.
#include "extractor/output_block.h"
#include "extractor/utf8_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quill {
namespace {

struct Converted {
    std::string text;
    uint64_t replaced = 0;
};

// The text written in two pieces, cut `cut` bytes in.
Converted utf8_of(const std::string& gb2312, size_t cut) {
    // The sink keeps only a raw pointer to the converter, so this owner has to outlive every sink
    // call below.
    auto u = std::make_unique<Utf8Output>();
    EXPECT_TRUE(start_utf8_output(*u));
    Converted c;
    OutputSink sink{no_file, &c.text};
    sink.utf8 = u.get();
    const auto* bytes = reinterpret_cast<const uint8_t*>(gb2312.data());
    EXPECT_TRUE(write_to_sink(sink, bytes, cut));
    EXPECT_TRUE(write_to_sink(sink, bytes + cut, gb2312.size() - cut));
    // A lead byte at the end of a write may still get its second byte from the next one. Only
    // finishing settles it, so "ab\xB0" gets its U+FFFD, and its count, here.
    EXPECT_TRUE(finish_sink(sink));
    c.replaced = u->replaced;
    stop_utf8_output(*u);
    return c;
}

struct Case {
    const char* name;
    std::string gb2312;
    std::string utf8;
    // Counts replacement characters, not bytes: \xB0\x41 is two bytes but one replacement.
    uint64_t replaced;
};

// The literal after \x41 is split because a hex escape would otherwise take the following B as
// another digit.
const Case cases[] = {
    {"ASCII, line ends and the end byte", "A`` b\r\n\x1A", "A`` b\r\n\x1A", 0},
    {"Chinese characters", "\xB0\xA1\xC4\xE3\xA1\xA1", "啊你\u3000", 0},
    {"box-drawing pieces",
     "\xA9\xB0\xA9\xB4\xA9\xB8\xA9\xBC\xA9\xC0\xA9\xC8\xA9\xD0\xA9\xD8\xA9\xA4\xA9\xA6",
     "┌┐└┘├┤┬┴─│", 0},
    {"a code GB2312 leaves empty", "a\xA2\xA1z", "a\uFFFDz", 1},
    {"a lead beyond GB2312's rows", "\xF8\xA1\xB0\xA1", "\uFFFD啊", 1},
    {"a lead with an ASCII byte after it: one character",
     "\xB0\x41"
     "B",
     "\uFFFDB", 1},
    {"a single byte of 0x80..0xA0", "x\x80y", "x\uFFFDy", 1},
    {"a lead at the very end", "ab\xB0", "ab\uFFFD", 1},
};

TEST(Utf8Output, ConvertsWhateverTheCut) {
    for (const Case& c : cases) {
        // Both ends are included, so one of the two writes is empty at cut 0 and at the full size.
        for (size_t cut = 0; cut <= c.gb2312.size(); ++cut) {
            Converted got = utf8_of(c.gb2312, cut);
            EXPECT_EQ(got.text, c.utf8) << c.name << ", cut at " << cut;
            EXPECT_EQ(got.replaced, c.replaced) << c.name << ", cut at " << cut;
        }
    }
}

TEST(Utf8Output, TextsLongerThanOnePieceConvertWhole) {
    std::string gb2312;
    std::string utf8;
    for (int i = 0; i < 3 * static_cast<int>(utf8_piece_size); ++i) {
        gb2312 += i % 7 == 0 ? "\r\n" : "\xA9\xA4";
        utf8 += i % 7 == 0 ? "\r\n" : "─";
    }
    // Every unit is two bytes, so the text has 6 * utf8_piece_size bytes and the cut lies at 2 *
    // utf8_piece_size + 1, an odd offset that splits a pair.
    Converted got = utf8_of(gb2312, gb2312.size() / 3 + 1);
    EXPECT_EQ(got.text.size(), utf8.size());
    // A plain truth check keeps a failure from printing both long texts.
    EXPECT_TRUE(got.text == utf8);
    EXPECT_EQ(got.replaced, 0u);
}

} // namespace
} // namespace quill
