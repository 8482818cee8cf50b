// Reading the screen back: cells, text rows against a font, and PNG files.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "runner/screen.h"
#include "runner/screen_text.h"
#include "test_programs.h"

namespace quill::run::test {
namespace {

// A font where every code has its own pattern, with the glyphs that the window
// program draws at their codes.
std::vector<uint8_t> test_font() {
    std::vector<uint8_t> font(font_size);
    for (int code = font_first_code; code < font_first_code + font_glyph_count; ++code) {
        uint8_t* glyph = &font[static_cast<size_t>((code - font_first_code) * font_glyph_bytes)];
        // The code and its complement in the first two rows set the patterns apart: 'A' becomes
        // 0x41, 0xBE and then fourteen rows of 0x5A.
        glyph[0] = static_cast<uint8_t>(code);
        glyph[1] = static_cast<uint8_t>(~code);
        for (int r = 2; r < 16; ++r)
            glyph[r] = 0x5A;
    }
    // Replaces the pattern of one code. The code must lie in the font's range and the rows must
    // not exceed font_glyph_bytes, as the copy has no bound of its own.
    auto put = [&](int code, std::initializer_list<uint8_t> rows) {
        std::copy(rows.begin(), rows.end(),
                  font.begin() + (code - font_first_code) * font_glyph_bytes);
    };
    put(' ', {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    put('H', {0, 0, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0});
    put('i', {0, 0, 0x18, 0x18, 0, 0x38, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x3C, 0, 0, 0});
    put('!', {0, 0, 0x18, 0x3C, 0x3C, 0x3C, 0x18, 0x18, 0x18, 0, 0x18, 0x18, 0, 0, 0, 0});
    // Eight empty rows above eight filled ones: a lower half block.
    put(0x9E, {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    return font;
}

// Gives each test a window program that has drawn its picture and come to rest. GoogleTest builds
// a new fixture object for each test, so keys pushed in one test do not reach another.
class WindowScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        session = start_program("window");
        // A fatal failure in SetUp keeps the test body from running, so no test reads a half-drawn
        // screen.
        ASSERT_EQ(run(*session, test_budget), StopReason::idle) << error_message(*session);
    }
    SessionPtr session;
    std::vector<uint8_t> font = test_font();
};

TEST_F(WindowScreen, ACellGivesItsColoursAndGlyphBits) {
    const Cell h = read_cell(*session, 0, 1, 18);
    EXPECT_EQ(h.background, 1);
    EXPECT_EQ(h.foreground, 14);
    EXPECT_FALSE(h.uniform);
    EXPECT_EQ(h.colour_count, 2);
    // Row 7 of the H is its crossbar, 0xFE in the font above, and row 0 is empty.
    EXPECT_EQ(h.bits[7], 0xFE);
    EXPECT_EQ(h.bits[0], 0x00);

    const Cell blank = read_cell(*session, 4, 1, 18);
    EXPECT_TRUE(blank.uniform);
    EXPECT_EQ(blank.background, 3);

    // Read one pixel row too high, the cell is no longer the glyph.
    const Cell shifted = read_cell(*session, 0, 1, 18, -1);
    // Reading starts one pixel row higher, so every glyph row lands one index later and the
    // crossbar moves from 7 to 8.
    EXPECT_EQ(shifted.bits[8], 0xFE);
}

TEST_F(WindowScreen, ARowReadsAsTextWithColoursAndStyles) {
    // The fifth cell is a single colour and reads as a blank. The sixth holds a pattern that the
    // font lacks and reads as a question mark, which is why its matched flag is false below.
    EXPECT_EQ(read_text_row(*session, font.data(), 1, 18, 0, 6), "Hi!\x9E ?");
    const std::vector<TextCell> cells = read_text_cells(*session, font.data(), 1, 18, 0, 6);
    ASSERT_EQ(cells.size(), 6u);
    // The high four bits are the background and the low four the foreground: 0x1E is 14 on 1, as
    // the H showed above. The uniform cell has the same colour in both halves, 0x33.
    const uint8_t colours[] = {0x1E, 0x1E, 0x1E, 0x42, 0x33, 0x70};
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cells[i].colour, colours[i]) << i;
    EXPECT_FALSE(cells[0].underline);
    EXPECT_FALSE(cells[0].overline);
    // The i is underlined and the exclamation mark overlined, yet both were read as their
    // characters above, so the line must not spoil the match.
    EXPECT_TRUE(cells[1].underline);
    EXPECT_TRUE(cells[2].overline);
    EXPECT_TRUE(cells[3].matched);
    EXPECT_FALSE(cells[5].matched);
    // The rest of the row was never drawn: black blanks.
    EXPECT_EQ(read_text_row(*session, font.data(), 1, 18, 6, 74), std::string(74, ' '));
}

TEST_F(WindowScreen, KeysDrawBlocksInTheirColours) {
    // The sums are 0x85 and 0x97, and their low four bits give the colours 5 and 7.
    push_key(*session, 0x1E61); // 'a': 0x61 + 6 + 0x1E, colour 5
    push_key(*session, 0x2E63); // 'c': 0x63 + 6 + 0x2E, colour 7
    ASSERT_EQ(run(*session, test_budget), StopReason::idle);
    // Opposite corners of a block 16 pixels square. The second key's block starts right beside it
    // at x 16, and x 32 must still be black because no third key was pushed.
    EXPECT_EQ(pixel(*session, 0, 100), 5);
    EXPECT_EQ(pixel(*session, 15, 115), 5);
    EXPECT_EQ(pixel(*session, 16, 100), 7);
    EXPECT_EQ(pixel_rgb(*session, 16, 100), 0xAAAAAAu);
    EXPECT_EQ(pixel(*session, 32, 100), 0);
}

TEST(Palette, HoldsTheDefaultSixteenColours) {
    // Bit 0 adds 0xAA of blue, bit 1 of green and bit 2 of red, and bit 3 adds 0x55 to all three.
    // Colour 6 breaks the pattern: its green is 0x55, which makes it brown and not dark yellow.
    const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (uint8_t c = 0; c < 16; ++c)
        EXPECT_EQ(palette_rgb(c), expected[c]);
}

// Reads an RGB PNG back into 0xRRGGBB values.
bool read_png(const std::string& path, int& width, int& height, std::vector<uint32_t>& rgb) {
    png_image image{};
    // libpng's simplified interface needs a zeroed structure with its version set before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Makes libpng convert the file to three bytes a pixel. It must be set before PNG_IMAGE_SIZE,
    // which works out the buffer size from it.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, so pixel i starts at byte i * 3 in the loop
    // below.
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgb.resize(static_cast<size_t>(width * height));
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] =
            static_cast<uint32_t>(bytes[i * 3] << 16 | bytes[i * 3 + 1] << 8 | bytes[i * 3 + 2]);
    return true;
}

TEST_F(WindowScreen, APngHoldsTheScreenAtItsScale) {
    const std::string path = scratch().file("screen.png");
    std::string error;
    ASSERT_TRUE(write_png(*session, path, error, 2)) << error;
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    ASSERT_TRUE(read_png(path, width, height, rgb));
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 960);
    const std::vector<uint32_t> screen = screen_rgb(*session);
    // At scale 2 each screen pixel fills a square of four: picture pixel (5, 3) comes from screen
    // pixel (2, 1), index 1 * 640 + 2 = 642. The assertion ends the test at the first mismatch, as
    // more than a million pixels could otherwise each report one.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(rgb[static_cast<size_t>(y * width + x)],
                      screen[static_cast<size_t>((y / 2) * 640 + x / 2)])
                << x << "," << y;
    std::filesystem::remove(path);
}

TEST(Png, AFileThatCannotBeCreatedIsNamed) {
    SessionPtr session = make_session(Machine::vga);
    std::string error;
    // The folder does not exist, so creating the file fails. No program is loaded, as the message
    // depends on the path alone.
    EXPECT_FALSE(write_png(*session, "/nonexistent/shot.png", error));
    EXPECT_EQ(error, "/nonexistent/shot.png cannot be created.");
}

} // namespace
} // namespace quill::run::test
