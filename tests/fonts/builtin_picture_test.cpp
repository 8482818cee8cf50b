// Picture 0: its picture block header, size and row order.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "font_files.h"

namespace {

// Four header bytes and 54 rows of 44 bytes: 4 + 2376 = 2380, which is 0x94C.
constexpr size_t block_size = 0x94C;
// 88 pixels at two to a byte.
constexpr size_t row_bytes = 44;

// Low byte first. The indexing checks no bounds, so the tests assert the block's size before they
// call this.
int word_at(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8;
}

// The art rows in the art's own order, top row first.
std::vector<std::string> art_rows() {
    // A file that cannot be opened yields no rows, which the row count check in the test then
    // reports.
    std::ifstream in(BUILTIN_PICTURE_ART);
    std::vector<std::string> rows;
    std::string line;
    while (std::getline(in, line))
        if (line.empty() || line[0] != ';') rows.push_back(line);
    return rows;
}

// Two hex digits make a byte, the left pixel in the high half: "1F" becomes 0x1F.
std::vector<uint8_t> packed(const std::string& art_row) {
    std::vector<uint8_t> bytes;
    for (size_t x = 0; x + 1 < art_row.size(); x += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(art_row.substr(x, 1), nullptr, 16) << 4 |
                                             std::stoi(art_row.substr(x + 1, 1), nullptr, 16)));
    return bytes;
}

TEST(BuiltinPicture, IsABlockOf88By54Pixels) {
    std::vector<uint8_t> block = file_bytes(BUILTIN_PICTURE_FILE);
    ASSERT_EQ(block.size(), block_size);
    EXPECT_EQ(word_at(block, 0), 88);
    EXPECT_EQ(word_at(block, 2), 54);
}

TEST(BuiltinPicture, StoresTheBottomRowFirst) {
    std::vector<uint8_t> block = file_bytes(BUILTIN_PICTURE_FILE);
    std::vector<std::string> rows = art_rows();
    ASSERT_EQ(block.size(), block_size);
    ASSERT_EQ(rows.size(), 54u);
    // Both ends, the second row and one in the middle: stored row 26, for example, must equal art
    // row 53 - 26 = 27.
    const size_t stored_rows[] = {0, 1, 26, 53};
    for (size_t stored : stored_rows) {
        std::vector<uint8_t> expected = packed(rows[53 - stored]);
        std::vector<uint8_t> actual(block.begin() + static_cast<long>(4 + stored * row_bytes),
                                    block.begin() +
                                        static_cast<long>(4 + (stored + 1) * row_bytes));
        EXPECT_EQ(actual, expected) << "stored row " << stored;
    }
}

} // namespace
