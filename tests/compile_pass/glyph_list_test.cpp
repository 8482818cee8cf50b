/*
 * Tests how a glyph list turns two-byte codes into references: a known code gives the index of its
 * first entry, a new one is appended, and the full-width space becomes two plain spaces without an
 * entry. The limit of the list and a list filled by hand are covered too.
 */
#include "compiler/glyph_list.h"

#include <gtest/gtest.h>

namespace {

using quill::GlyphList;

TEST(GlyphList, IndexesInOrderOfFirstUse) {
    GlyphList list;
    quill::reset_glyph_list(list);
    quill::append_positional(list, 0xB0A1);
    quill::append_positional(list, 0xA1A1); // positional entries may repeat and hold spaces
    quill::append_positional(list, 0xB0A1);
    struct Case {
        uint16_t code;
        uint8_t first;
        uint8_t second;
        size_t size_after;
    } cases[] = {
        {0xB0A1, 0xA1, 0x00, 3}, // the first entry of a repeated code wins
        {0xA1A1, 0x20, 0x20, 3}, // full-width space: two spaces, nothing entered
        {0xC4E9, 0xA1, 0x03, 4}, {0xB0A2, 0xA1, 0x04, 5}, {0xC4E9, 0xA1, 0x03, 5},
    };
    // The cases share one list and depend on their order: 0xC4E9 is entered at index 3 and found
    // there again after 0xB0A2 has taken index 4.
    for (const Case& c : cases) {
        quill::GlyphRef ref = quill::glyph_index_of(list, c.code);
        EXPECT_TRUE(ref.ok);
        EXPECT_EQ(ref.bytes[0], c.first) << std::hex << c.code;
        EXPECT_EQ(ref.bytes[1], c.second) << std::hex << c.code;
        EXPECT_EQ(list.codes.size(), c.size_after) << std::hex << c.code;
    }
}

TEST(GlyphList, IndexAbove255UsesTheNextLeadByte) {
    GlyphList list;
    quill::reset_glyph_list(list);
    for (int i = 0; i < 300; ++i)
        quill::glyph_index_of(list, static_cast<uint16_t>(0xB0A1 + i));
    // Index 261 is 256 + 5, hence lead byte 0xA1 + 1 and second byte 5.
    quill::GlyphRef ref = quill::glyph_index_of(list, static_cast<uint16_t>(0xB0A1 + 261));
    EXPECT_EQ(ref.bytes[0], 0xA2);
    EXPECT_EQ(ref.bytes[1], 0x05);
}

TEST(GlyphList, FullListRefusesNewCodesOnly) {
    GlyphList list;
    quill::reset_glyph_list(list);
    for (int i = 0; i < quill::max_glyphs; ++i)
        ASSERT_TRUE(quill::glyph_index_of(list, static_cast<uint16_t>(0x8000 + i)).ok);
    EXPECT_FALSE(quill::glyph_index_of(list, 0xF7FE).ok);
    // A listed code and the full-width space need no new entry, so a full list still serves them.
    EXPECT_TRUE(quill::glyph_index_of(list, 0x8000).ok);
    EXPECT_TRUE(quill::glyph_index_of(list, 0xA1A1).ok);
    EXPECT_EQ(list.codes.size(), size_t(quill::max_glyphs));
}

TEST(GlyphList, ListFilledWithoutResetStillFindsItsCodes) {
    GlyphList list;
    // Codes are assigned directly, so the lookup has to find 0xC4DA at index 1 instead of
    // appending it again.
    list.codes = {0xB0A1, 0xC4DA};
    quill::GlyphRef ref = quill::glyph_index_of(list, 0xC4DA);
    EXPECT_EQ(ref.bytes[1], 1);
    EXPECT_EQ(list.codes.size(), 2u);
}

} // namespace
