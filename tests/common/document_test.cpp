/*
 * Checks how the document's byte stream is cut into items, lines and plain text. An item's first
 * byte settles its kind and length, and the line and token searches are tried on one small sample
 * whose operands look like line ends. The offsets expected there count bytes from the start of the
 * sample.
 */
#include "common/document.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using quill::StreamView;

// The view borrows the vector's bytes, so the vector must outlive it and keep its size.
StreamView view(const std::vector<uint8_t>& bytes) {
    return {bytes.data(), bytes.size()};
}

// The cases are the first and last byte of each class, where a comparison off by one would show.
TEST(DocumentItems, ClassesAndLengthsFollowTheFirstByte) {
    struct Case {
        uint8_t first;
        quill::ItemKind kind;
        size_t length;
    } cases[] = {
        {0x00, quill::ItemKind::token, 2},     {0x0A, quill::ItemKind::token, 2},
        {0x0B, quill::ItemKind::font_char, 1}, {0xA0, quill::ItemKind::font_char, 1},
        {0xA1, quill::ItemKind::glyph_ref, 2}, {0xFF, quill::ItemKind::glyph_ref, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quill::item_kind(c.first), c.kind) << int(c.first);
        EXPECT_EQ(quill::item_length(c.first), c.length) << int(c.first);
    }
}

// The index is (first - 0xA1) * 256 + second: 49 stays in the second byte as 0x31, and 0xA2 0x05
// gives 256 + 5 = 261.
TEST(DocumentItems, GlyphReferencesEncodeTheIndex) {
    EXPECT_EQ(quill::glyph_ref_first(49), 0xA1);
    EXPECT_EQ(quill::glyph_ref_second(49), 0x31);
    EXPECT_EQ(quill::glyph_index(0xA2, 0x05), 261);
}

// Title "A", a line "B" whose glyph reference has 0x0A and 0x09 as second bytes,
// then a last line; operands 0x0A/0x09 never make a false line end.
const std::vector<uint8_t> sample = {
    0x01, 0x07, 0x00, 0x10, 'A',  0x0A, 0x09,                               // 0..6
    0x01, 0x0A, 0x00, 0x10, 0xA1, 0x0A, 0xA1, 0x09, 0x08, 0x09, 0x0A, 0x09, // 7..18
    0x07, 0x03, 0x01, 0x07, 0x00, 0x10, 'C',  0x00, 0x00,                   // 19..27
};

TEST(DocumentLines, StepForwardAndBackByLine) {
    auto s = view(sample);
    EXPECT_EQ(quill::next_line_start(s, 0), 7u);
    EXPECT_EQ(quill::next_line_start(s, 7), 19u);
    EXPECT_EQ(quill::next_line_start(s, 19), 26u); // the end token
    // Stepping back from 19 must pass the 0x0A and 0x09 operands at 12 and 14 and arrive at 7,
    // whether the last argument is 0 or 7.
    EXPECT_EQ(quill::previous_line_start(s, 19, 0), 7u);
    EXPECT_EQ(quill::previous_line_start(s, 7, 0), 0u);
    EXPECT_EQ(quill::previous_line_start(s, 19, 7), 7u);
}

TEST(DocumentTargets, FindTokenStopsAtTheEndToken) {
    auto s = view(sample);
    // The anchor 0x07 0x03 stands at 19 and the result is the offset just after it. An anchor that
    // is not there gives the stream's size.
    EXPECT_EQ(quill::find_token(s, 7, quill::token_link_anchor, 3), 21u);
    EXPECT_EQ(quill::find_token(s, 7, quill::token_link_anchor, 4), s.size);
}

// The return value is the number of bytes written to out: two for a glyph's code, high byte first,
// one for a font character, none for a token without text.
TEST(DocumentText, PlainTextForm) {
    uint16_t codes[] = {0xB0A1};
    quill::GlyphCodes table{codes, 1};
    uint8_t out[2];
    ASSERT_EQ(quill::plain_text_of(0xA1, 0x00, table, out), 2);
    EXPECT_EQ(out[0], 0xB0);
    EXPECT_EQ(out[1], 0xA1);
    ASSERT_EQ(quill::plain_text_of(0x88, 0, table, out), 1);
    EXPECT_EQ(out[0], ' ');
    ASSERT_EQ(quill::plain_text_of(0x0A, 0x09, table, out), 2);
    EXPECT_EQ(out[0], '\r');
    EXPECT_EQ(quill::plain_text_of(0x01, 0x07, table, out), 0);
}

} // namespace
