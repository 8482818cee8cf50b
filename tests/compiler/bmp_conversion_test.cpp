/*
 * Builds small BMP files in memory and checks the picture block that quill::convert_bmp makes from
 * them, or the reason it gives for refusing them. A block is two little-endian words, width and
 * row count, then the rows at two pixels a byte. Tests that patch or cut a file do so after
 * make_bmp has built it, and then pass it to convert(), which cuts the block to the size reported,
 * so the block's length is a checked result as well. The last test damages files at random and
 * checks only that size and row count agree.
 */
#include "compiler/bmp_conversion.h"

#include "common/bmp_format.h"
#include "common/little_endian.h"
#include "tests/support/bmp_file.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A 16-colour BMP with the bits per pixel and the compression as given;
// `pixel` gives the index of (x, row), the rows in file order. A negative
// height is written as it is.
Bytes make_bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
               uint8_t (*pixel)(int x, int row)) {
    const auto columns = static_cast<uint32_t>(width);
    // Rows are built for the magnitude: a height of -4 still gets four rows of pixels, and the
    // sign goes only into the header field.
    const auto rows = static_cast<uint32_t>(height < 0 ? -height : height);
    const std::string file = quill::test_support::bmp_file(
        columns, rows, quill::test_support::bmp_rows(columns, rows, [&](uint32_t x, uint32_t row) {
            return pixel(static_cast<int>(x), static_cast<int>(row));
        }));
    Bytes b(file.begin(), file.end());
    // These fields are patched once the pixels are in place, so a file marked as 8 bits or
    // compressed holds the same rows as a plain one.
    quill::write_le32(b.data() + quill::bmp_height_field, static_cast<uint32_t>(height));
    quill::write_le16(b.data() + quill::bmp_bits_field, bits);
    quill::write_le32(b.data() + quill::bmp_compression_field, compression);
    return b;
}

quill::BmpResult convert(const Bytes& file, Bytes& block) {
    // The 0xEE fill makes a byte that is counted but not written show up in a comparison.
    block.assign(quill::picture_block_limit, 0xEE);
    size_t size = 0;
    quill::BmpResult result = quill::convert_bmp(file.data(), file.size(), block.data(), size);
    block.resize(size);
    return result;
}

TEST(BmpConversion, OddWidthRowsDropTheSourceFill) {
    // 9 pixels: 5 bytes a row in the block, 8 in the file.
    Bytes file = make_bmp(9, 2, 4, 0, [](int x, int row) { return uint8_t(x + row); });
    Bytes block;
    ASSERT_EQ(convert(file, block), quill::BmpResult::ok);
    // Each index has its bits 0 and 2 swapped: 1 becomes 4, 3 becomes 6, 9 becomes 12. Indexes 0
    // and 1 thus make 0x04, and the ninth pixel, 8, shares its byte with a zero nibble: 0x80.
    Bytes expected = {9, 0, 2, 0,
                      // row 0: indexes 0..8, mapped
                      0x04, 0x26, 0x15, 0x37, 0x80,
                      // row 1: indexes 1..9
                      0x42, 0x61, 0x53, 0x78, 0xC0};
    EXPECT_EQ(block, expected);
}

TEST(BmpConversion, KeepsTheRowsThatFitTheBlock) {
    // At 640 pixels a row takes 320 bytes: 204 rows need 4 + 65280 = 65284 bytes, and a 205th
    // would make it 65604.
    struct Case {
        int32_t width, height;
        uint16_t stored_rows;
    } cases[] = {
        {640, 205, 204},
        {640, 204, 204},
        {640, 1, 1},
        {1, 3, 3},
    };
    for (const Case& c : cases) {
        Bytes file = make_bmp(c.width, c.height, 4, 0, [](int x, int) { return uint8_t(x); });
        Bytes block;
        ASSERT_EQ(convert(file, block), quill::BmpResult::ok) << c.width << "x" << c.height;
        size_t row_bytes = (static_cast<size_t>(c.width) + 1) / 2;
        EXPECT_EQ(block[2] | block[3] << 8, c.stored_rows) << c.width << "x" << c.height;
        EXPECT_EQ(block.size(), 4 + row_bytes * c.stored_rows) << c.width << "x" << c.height;
        EXPECT_LE(block.size(), quill::picture_block_limit);
    }
}

TEST(BmpConversion, RowsBeyondTheBytesReadAreDropped) {
    Bytes file = make_bmp(8, 10, 4, 0, [](int, int) { return uint8_t(1); });
    // Only five full rows (of 4 bytes) and part of the sixth were read.
    file.resize(file.size() - 4 * 4 - 2);
    Bytes block;
    ASSERT_EQ(convert(file, block), quill::BmpResult::ok);
    // Of 40 pixel bytes 22 are left, and 22 / 4 rounds down to 5, though the header still says 10
    // rows.
    EXPECT_EQ(block[2], 5);
    EXPECT_EQ(block.size(), 4u + 5 * 4);
}

TEST(BmpConversion, RefusesFilesItCannotConvert) {
    auto plain = [](int, int) { return uint8_t(0); };
    Bytes not_bm = make_bmp(4, 4, 4, 0, plain);
    not_bm[0] = 'X';
    Bytes rle = make_bmp(4, 4, 4, 2, plain);
    Bytes colours_256 = make_bmp(4, 4, 8, 0, plain);
    Bytes colours_2 = make_bmp(4, 4, 1, 0, plain);
    Bytes top_down = make_bmp(4, -4, 4, 0, plain);
    Bytes zero_width = make_bmp(0, 4, 4, 0, plain);
    Bytes zero_height = make_bmp(4, 0, 4, 0, plain);
    Bytes too_wide = make_bmp(4, 1, 4, 0, plain);
    // Patched in afterwards to keep the file small; 0x10000 is the first width that the block's
    // 16-bit word cannot hold.
    quill::write_le32(too_wide.data() + quill::bmp_width_field, 0x10000);
    Bytes truncated_header = make_bmp(4, 4, 4, 0, plain);
    // Twenty bytes end inside the width field, which starts at byte 18.
    truncated_header.resize(20);
    struct Case {
        const char* name;
        const Bytes& file;
        quill::BmpResult expected;
    } cases[] = {
        {"not BM", not_bm, quill::BmpResult::invalid},
        {"run-length", rle, quill::BmpResult::compressed},
        {"256 colours", colours_256, quill::BmpResult::not_16_colours},
        {"2 colours", colours_2, quill::BmpResult::not_16_colours},
        {"top-down", top_down, quill::BmpResult::invalid},
        {"zero width", zero_width, quill::BmpResult::invalid},
        {"zero height", zero_height, quill::BmpResult::invalid},
        {"wider than a word", too_wide, quill::BmpResult::invalid},
        {"header cut short", truncated_header, quill::BmpResult::invalid},
    };
    for (const Case& c : cases) {
        Bytes block;
        EXPECT_EQ(convert(c.file, block), c.expected) << c.name;
        EXPECT_TRUE(block.empty()) << c.name;
    }
}

TEST(BmpConversion, DamagedFilesStayInsideTheirBytes) {
    // Headers with random bytes and files cut anywhere: the block never passes
    // its limit and holds exactly the rows it counts (run under ASan, reads
    // past the file's bytes are caught too).
    std::mt19937 random(7);
    Bytes good = make_bmp(33, 20, 4, 0, [](int x, int row) { return uint8_t(x * row); });
    for (int round = 0; round < 3000; ++round) {
        Bytes file = good;
        int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i)
            file[2 + random() % 0x30] = static_cast<uint8_t>(random());
        // Only the low bytes are restored, so that more rounds get past the format checks; the
        // higher bytes of both fields may stay damaged.
        file[quill::bmp_bits_field] = 4;
        file[quill::bmp_compression_field] = 0;
        // The cut can fall anywhere from an empty file to the full length.
        file.resize(random() % (file.size() + 1));
        Bytes block;
        if (convert(file, block) != quill::BmpResult::ok) continue;
        ASSERT_GE(block.size(), 4u);
        size_t width = static_cast<size_t>(block[0] | block[1] << 8);
        size_t rows = static_cast<size_t>(block[2] | block[3] << 8);
        EXPECT_LE(block.size(), quill::picture_block_limit);
        EXPECT_EQ(block.size(), 4 + rows * ((width + 1) / 2)) << round;
    }
}

} // namespace
