/*
 * Pins the header of a generated program byte by byte: first the fixed fields and texts of the
 * template, then the fields that follow from the program's total size. The length test fills a
 * template first, because set_header_lengths alters a header that make_header_template has already
 * laid out.
 */
#include "compiler/program_header.h"

#include "common/program_layout.h"
#include "compiler/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Reads a little-endian word; the shift binds tighter than the or, so bytes 4D 5A give 0x5A4D.
uint16_t word(const uint8_t* header, size_t at) {
    return static_cast<uint16_t>(header[at] | header[at + 1] << 8);
}

TEST(ProgramHeader, TemplateFields) {
    uint8_t header[quill::header_size];
    quill::make_header_template(header);
    struct Field {
        size_t offset;
        uint16_t value;
    } fields[] = {
        {0x00, 0x5A4D}, {0x02, 0},      {0x04, 0},      {0x06, 8},      {0x08, 0x20},   {0x0A, 1},
        {0x0C, 1},      {0x0E, 0xFFF0}, {0x10, 0x0100}, {0x12, 0},      {0x14, 0x022A}, {0x16, 0},
        {0x18, 0x0022}, {0x1A, 0},      {0x1C, 0x0001}, {0x1E, 0x20FB}, {0x20, 0x6A72},
    };
    for (const Field& f : fields)
        EXPECT_EQ(word(header, f.offset), f.value) << std::hex << f.offset;
    // Eight four-byte entries hold 2, 6, up to 30, each with a zero high word; the last ends at
    // 0x41, just before the text.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(word(header, 0x22 + 4 * static_cast<size_t>(i)), 4 * i + 2) << i;
        EXPECT_EQ(word(header, 0x24 + 4 * static_cast<size_t>(i)), 0) << i;
    }
    std::string text(reinterpret_cast<const char*>(header + 0x42), 0x89 - 0x42);
    EXPECT_EQ(text, std::string("\r") + quill::maker_notice + "\r\n" + quill::rights_notice);
    EXPECT_EQ(text.substr(1, 13), "Quillex V4.01");
    EXPECT_EQ(header[0x89], 0x1A);
    EXPECT_EQ(header[0x8A], 0);
    EXPECT_EQ(header[0x8B], 6);
    EXPECT_EQ(std::memcmp(header + 0x8C, "QVMK", 4), 0);
}

TEST(ProgramHeader, LengthFields) {
    struct Case {
        uint32_t total;
        uint16_t last_page, pages;
    } cases[] = {
        {512 * 20, 0, 20},
        {512 * 20 + 1, 1, 21},
        {512 * 20 + 511, 511, 21},
        {0x18D0, 0xD0, 13},
    };
    // A full last page counts as 0, not 512: 0x18D0 is 12 * 512 + 0xD0, hence 13 pages.
    for (const Case& c : cases) {
        uint8_t header[quill::header_size];
        quill::make_header_template(header);
        quill::set_header_lengths(header, c.total);
        EXPECT_EQ(word(header, 0x02), c.last_page) << c.total;
        EXPECT_EQ(word(header, 0x04), c.pages) << c.total;
        // The template holds 0x20 here; 9 paragraphs are 0x90 bytes, the end of the mark at 0x8C.
        EXPECT_EQ(word(header, 0x08), 9) << c.total;
    }
}

} // namespace
