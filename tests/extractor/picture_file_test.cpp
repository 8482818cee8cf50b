/*
 * Tests how pictures leave a program: the name each is written under, the change of its pixel rows
 * from block form to BMP form, and the checks made when its block is read. The naming and row
 * tests work on literal values. The block test builds a whole program in memory, examines it,
 * loads its information and only then reads picture 1.
 */
#include "extractor/picture_file.h"

#include "program_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace quill {
namespace {

using test::Bytes;

// Up to 99 the number is two decimal digits; from 100 a letter takes the tens, counted from 100.
// So 159 gives f (59 / 10 = 5) and 9, and 255 gives p (155 / 10 = 15) and 5.
TEST(PictureNames, StandBesideTheTextFile) {
    struct Case {
        const char* text_file;
        unsigned k;
        const char* name;
    } cases[] = {
        {"c:\\out\\doc.qsr", 1, "c:\\out\\qz01.bmp"},
        {"c:\\out\\doc.qsr", 2, "c:\\out\\qz02.bmp"},
        {"doc.qsr", 1, "qz01.bmp"},
        {"d:doc.qsr", 12, "d:qz12.bmp"},
        {"..\\doc.qsr", 99, "..\\qz99.bmp"},
        {"doc.qsr", 100, "qza0.bmp"},
        {"doc.qsr", 159, "qzf9.bmp"},
        {"doc.qsr", 160, "qzg0.bmp"},
        {"doc.qsr", 170, "qzh0.bmp"},
        {"doc.qsr", 255, "qzp5.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picture_file_name(c.text_file, c.k), c.name);
}

Bytes converted(uint32_t width, uint32_t height, const Bytes& rows) {
    PictureGeometry g = picture_geometry(width, height);
    Bytes out(static_cast<size_t>(g.image_size()));
    convert_rows(rows.data(), g, out.data());
    return out;
}

// Bits 0 and 2 of each 4-bit pixel change places: 0x36 holds 3 and 6, which become 6 and 3, so
// 0x63.
TEST(PixelRows, ColoursSwapRedAndBlue) {
    struct Case {
        uint8_t block, file;
    } cases[] = {
        {0x40, 0x10}, {0x10, 0x40}, {0x02, 0x02}, {0x57, 0x57}, {0x8A, 0x8A}, {0xDF, 0xDF},
        {0x36, 0x63}, {0x9C, 0xC9}, {0xBE, 0xEB}, {0x14, 0x41}, {0x00, 0x00},
    };
    // Width 2 takes one byte a row, and the fill to a multiple of four repeats it three times.
    for (const Case& c : cases)
        EXPECT_EQ(converted(2, 1, {c.block}), (Bytes{c.file, c.file, c.file, c.file}))
            << static_cast<int>(c.block);
}

TEST(PixelRows, WidthEightHasNoFill) {
    Bytes rows = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(converted(8, 2, rows), (Bytes{0x04, 0x26, 0x15, 0x37, 0x8C, 0xAE, 0x9D, 0xBF}));
}

TEST(PixelRows, WidthNineIsFilledWithTheLastByte) {
    Bytes rows = {0x01, 0x23, 0x45, 0x67, 0x80, 0x11, 0x22, 0x33, 0x44, 0x40};
    EXPECT_EQ(converted(9, 2, rows),
              (Bytes{0x04, 0x26, 0x15, 0x37, 0x80, 0x80, 0x80, 0x80, // bottom row first
                     0x44, 0x22, 0x66, 0x11, 0x10, 0x10, 0x10, 0x10}));
}

struct BlockCase {
    const char* what;
    Bytes block;
    PictureRead result;
};

TEST(PictureBlocks, AreCheckedAgainstTheFileAndTheWorkBlocks) {
    // 0xFFFF by 4 needs 32,768 bytes a row, 131,072 in all. The file lacks them too, yet invalid
    // is expected, so the size check has to come before the file check.
    BlockCase cases[] = {
        {"good", test::picture_block(3, 2, {0x12, 0x34, 0x56, 0x78}), PictureRead::ok},
        {"width 0", test::picture_block(0, 2, {}), PictureRead::invalid},
        {"height 0", test::picture_block(4, 0, {}), PictureRead::invalid},
        {"rows beyond the work block", test::picture_block(0xFFFF, 4, {}), PictureRead::invalid},
        {"rows beyond the file", test::picture_block(640, 100, {0x11}), PictureRead::pointer_error},
    };
    for (const BlockCase& c : cases) {
        test::FixtureProgram p;
        p.document = {0x03, 0x01, 0x00, 0x00};
        p.glyph_codes = test::example_glyph_codes();
        p.pictures = {c.block};
        Bytes file = test::build_program(p);
        // The block ends the file where the test wants rows to run past it.
        ProgramInput input = program_in_memory(file.data(), file.size());
        auto info = std::make_unique<ProgramInformation>();
        ASSERT_EQ(examine_program(input, *info), ReadFailure::none);
        ASSERT_EQ(load_program_information(input, *info), ReadFailure::none);
        if (c.result == PictureRead::pointer_error) {
            // Cut the file just behind the block's head.
            uint64_t at = 0;
            ASSERT_TRUE(picture_position(*info, 1, at));
            // Keeps the four bytes of width and height and one of the 32,000 row bytes that 640 by
            // 100 needs.
            file.resize(static_cast<size_t>(at) + 5);
            input = program_in_memory(file.data(), file.size());
            // The length is held in info as well as in input, so both must follow the cut.
            info->file_size = static_cast<int64_t>(file.size());
        }
        auto area = std::make_unique<uint8_t[]>(picture_area_size);
        PictureGeometry g;
        EXPECT_EQ(read_picture_block(input, *info, 1, area.get(), g), c.result) << c.what;
        if (c.result == PictureRead::ok) {
            EXPECT_EQ(g.width, 3u);
            EXPECT_EQ(g.height, 2u);
            // The area holds the head first, then the rows still unconverted: two rows of two
            // bytes, at 4 to 7.
            EXPECT_EQ(area[4], 0x12);
            EXPECT_EQ(area[7], 0x78);
        }
    }
}

} // namespace
} // namespace quill
