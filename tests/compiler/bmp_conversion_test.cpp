#include "compiler/bmp_conversion.h"

#include "common/standard_colours.h"

#include <gtest/gtest.h>

#include <cstring>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP of the Windows 40-byte form; `pixel` gives the index of (x, row), the
// rows in file order.
Bytes make_bmp(int32_t width, int32_t height, int bits, int compression,
               uint8_t (*pixel)(int x, int row)) {
    const size_t palette = bits <= 8 ? (size_t{4} << bits) : 0;
    const size_t offset = 14 + 40 + palette;
    const size_t row_bytes = (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
    const int rows = height < 0 ? -height : height;
    Bytes b(offset + row_bytes * static_cast<size_t>(rows), 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, static_cast<uint32_t>(offset));
    put32(b, 14, 40);
    put32(b, 18, static_cast<uint32_t>(width));
    put32(b, 22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = static_cast<uint8_t>(bits);
    put32(b, 30, static_cast<uint32_t>(compression));
    // A 16-colour file holds the standard palette, as paint programs write it.
    if (bits == 4)
        for (size_t i = 0; i < 16; ++i)
            std::memcpy(&b[54 + 4 * i], quill::standard_palette[i], 3);
    if (bits == 4) {
        for (int row = 0; row < rows; ++row)
            for (int x = 0; x < width; ++x) {
                uint8_t& byte =
                    b[offset + row_bytes * static_cast<size_t>(row) + static_cast<size_t>(x / 2)];
                uint8_t v = pixel(x, row) & 0x0F;
                byte =
                    static_cast<uint8_t>(x % 2 == 0 ? (byte & 0x0F) | v << 4 : (byte & 0xF0) | v);
            }
    }
    return b;
}

quill::BmpResult convert(const Bytes& file, Bytes& block) {
    block.assign(quill::picture_block_limit, 0xEE);
    size_t size = 0;
    quill::BmpResult result = quill::convert_bmp(file.data(), file.size(), block.data(), size);
    block.resize(size);
    return result;
}

TEST(BmpConversion, ColourIndexesSwapRedAndBlue) {
    const uint8_t expected[16] = {0x0, 0x4, 0x2, 0x6, 0x1, 0x5, 0x3, 0x7,
                                  0x8, 0xC, 0xA, 0xE, 0x9, 0xD, 0xB, 0xF};
    for (uint8_t i = 0; i < 16; ++i)
        EXPECT_EQ(quill::ega_colour_of(i), expected[i]) << int(i);
}

TEST(BmpConversion, OddWidthRowsDropTheSourceFill) {
    // 9 pixels: 5 bytes a row in the block, 8 in the file.
    Bytes file = make_bmp(9, 2, 4, 0, [](int x, int row) { return uint8_t(x + row); });
    Bytes block;
    ASSERT_EQ(convert(file, block), quill::BmpResult::ok);
    Bytes expected = {9, 0, 2, 0,
                      // row 0: indexes 0..8, mapped
                      0x04, 0x26, 0x15, 0x37, 0x80,
                      // row 1: indexes 1..9
                      0x42, 0x61, 0x53, 0x78, 0xC0};
    EXPECT_EQ(block, expected);
}

TEST(BmpConversion, KeepsTheRowsThatFitTheBlock) {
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
    put32(too_wide, 18, 0x10000);
    Bytes truncated_header = make_bmp(4, 4, 4, 0, plain);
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
        file[28] = 4;
        file[30] = 0;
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
