// Pictures named by a document: progress lines, failures and the picture table.
#include "common/bmp_format.h"
#include "common/far_pointer.h"
#include "common/little_endian.h"
#include "common/program_layout.h"
#include "compiler/embedded_data.h"
#include "test_files.h"
#include "tests/support/bmp_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

namespace {

using namespace quill::test;

// A BMP whose pixel rows (file order) are all `fill`, with the bits per pixel
// and the compression as given.
Bytes make_bmp(uint32_t width, uint32_t height, uint16_t bits, uint32_t compression, uint8_t fill) {
    const std::string file = quill::test_support::bmp_file(
        width, height, quill::test_support::bmp_rows(width, height, fill));
    Bytes b(file.begin(), file.end());
    // The rows are made without regard to these two fields, so a wrong depth or compression
    // changes the header alone.
    quill::write_le16(b.data() + quill::bmp_bits_field, bits);
    quill::write_le32(b.data() + quill::bmp_compression_field, compression);
    return b;
}

// One progress step as the program prints it: it returns to the start of the line and overwrites
// the step before. The number has at least two digits and the name is padded to column 40: "(01)
// missing.bmp" has 16 characters and gets 24 blanks.
std::string progress(int number, const std::string& name, const std::string& step) {
    std::string line =
        "\r(" + std::string(number < 10 ? "0" : "") + std::to_string(number) + ") " + name;
    // The leading \r takes no column and is left out of the count. A longer name gets no padding.
    if (line.size() - 1 < 40) line += std::string(40 - (line.size() - 1), ' ');
    return line + step;
}

// All four steps are 15 characters long, so each one fully covers the last.
const char* const search = " Searching ... ";
const char* const open = " Opening ...   ";
const char* const read = " Reading ...   ";
const char* const compile = " Compiling ... ";

// The progress lines of a picture that gets as far as compiling.
std::string compiled(int number, const std::string& name, const std::string& result) {
    return progress(number, name, search) + progress(number, name, open) +
           progress(number, name, read) + progress(number, name, compile) + result;
}

TEST(Pictures, ConversionsFailuresAndTheTable) {
    TempDirectory dir;
    write_bytes(dir.file("good.bmp"), make_bmp(9, 3, 4, 0, 0x19));
    write_bytes(dir.file("rle.bmp"), make_bmp(4, 4, 4, 2, 0));
    write_bytes(dir.file("deep.bmp"), make_bmp(4, 4, 8, 0, 0));
    write_bytes(dir.file("mono.bmp"), make_bmp(8, 1, 1, 0, 0));
    write_text(dir.file("text.bmp"), "not a bitmap at all, but long enough to hold a header.");
    // The document asks for `{wide}`, so the file is found only if the case of its name is
    // ignored. Its 205 rows are one more than a block holds.
    write_bytes(dir.file("WIDE.BMP"), make_bmp(640, 205, 4, 0, 0x12));
    // Names as the document gives them: extensions are replaced by .bmp.
    write_text(dir.file("doc.txt"), "Title\n`{missing}`{good.gif}`{rle}\n`{deep}`{mono}`{text}"
                                    "`{wide}`{good}\n");
    RunResult run = run_program({"doc.txt"}, RunOptions(dir.path));
    ASSERT_EQ(run.exit_code, 0) << run.output;

    // A missing file stops at the search, while a file of the wrong kind gets as far as compiling
    // before it fails. Success ends in \r\n but failure in \n\r, and one more \n\r closes the
    // list.
    std::string expected_pictures =
        progress(1, "missing.bmp", search) + " Error.\n\r" + compiled(2, "good.bmp", " OK.\r\n") +
        compiled(3, "rle.bmp", " Compressed BMP file.\n\r") +
        compiled(4, "deep.bmp", " is not a 16-colors BMP file.\n\r") +
        compiled(5, "mono.bmp", " is not a 16-colors BMP file.\n\r") +
        compiled(6, "text.bmp", " Invalid BMP file.\n\r") + compiled(7, "wide.bmp", " OK.\r\n") +
        compiled(8, "good.bmp", " OK.\r\n") + "\n\r";
    EXPECT_EQ(run.output, banner() + expected_pictures + "doc.txt -> doc.exe\n\r\n\r");

    Program p = read_program(dir.file("doc.exe"));
    // Eight references and picture 0: failed pictures keep their number, so those after them do
    // not shift.
    EXPECT_EQ(p.viewer_word(quill::picture_count_offset), 9);
    uint32_t table = p.far_pointer(3);
    auto entry = [&](int n) {
        return quill::position_of(
            quill::read_far_pointer(p.at(table + 4 * static_cast<uint32_t>(n))));
    };
    uint32_t picture_zero = entry(0);
    EXPECT_EQ(
        std::memcmp(p.at(picture_zero), quill::builtin_picture(), quill::builtin_picture_size), 0);
    // A picture that failed shows the built-in picture instead, through the same far pointer.
    for (int failed : {1, 3, 4, 5, 6})
        EXPECT_EQ(entry(failed), picture_zero) << failed;

    // The first converted picture comes right behind the glyph block.
    uint32_t good = p.far_pointer(1) + 32 * static_cast<uint32_t>(p.glyph_count());
    // Pictures 1 and 3 to 6 put no bytes in the file, so picture 2 sits directly behind the glyphs
    // and picture 7 directly behind picture 2.
    EXPECT_EQ(entry(2), good);
    // Indexes 1 and 9 become colours 4 and 12; a row's last byte is mapped whole.
    Bytes good_block(4 + 3 * 5, 0x4C);
    good_block[0] = 9;
    good_block[1] = 0;
    good_block[2] = 3;
    good_block[3] = 0;
    EXPECT_EQ(Bytes(p.at(good), p.at(good) + good_block.size()), good_block);

    uint32_t wide = entry(7);
    EXPECT_EQ(wide, good + good_block.size());
    EXPECT_EQ((p.at(wide)[0] | p.at(wide)[1] << 8), 640);
    EXPECT_EQ(p.at(wide)[2] | p.at(wide)[3] << 8, 204);
    // The 205th row is gone: 204 rows of 320 bytes follow the 4 bytes of width and height.
    // good.bmp, named twice, is stored twice.
    EXPECT_EQ(entry(8), wide + 4 + 204 * 320);
    // Picture 0 is written after the converted pictures, although it is the first entry of the
    // table.
    EXPECT_EQ(picture_zero, entry(8) + good_block.size());
    EXPECT_EQ(table, picture_zero + quill::builtin_picture_size);
    EXPECT_EQ(p.far_pointer(4), table + 4 * 9);
}

TEST(Pictures, NoPicturesNoProgressLines) {
    TempDirectory dir;
    write_text(dir.file("doc.txt"), "Title\n");
    RunResult run = run_program({"doc.txt"}, RunOptions(dir.path));
    // Without pictures the closing \n\r of the list is missing too.
    EXPECT_EQ(run.output, banner() + "doc.txt -> doc.exe\n\r\n\r");
}

} // namespace

namespace {

// Makes a PNG with libpng's simplified interface, where the image structure must be zeroed and
// given its version first. Called without a buffer, the write only reports the size needed; the
// second call fills the buffer and sets the size really used.
Bytes png_of_grey(uint32_t width, uint32_t height, uint8_t level) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_GRAY;
    Bytes pixels(width * height, level);
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    Bytes out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

TEST(Pictures, APictureWithoutItsBmpFileIsReadFromThePngFile) {
    TempDirectory dir;
    write_bytes(dir.file("logo.png"), png_of_grey(3, 2, 0xFF));
    write_bytes(dir.file("both.png"), png_of_grey(3, 2, 0xFF));
    write_bytes(dir.file("both.bmp"), make_bmp(9, 3, 4, 0, 0x19));
    write_text(dir.file("broken.png"), "not a PNG at all");
    // logo is named with and without its extension; both are stored as logo.bmp, so both try the
    // BMP file first and then fall back to logo.png.
    write_text(dir.file("doc.txt"), "Title\n`{logo}`{logo.png}`{both}`{broken}\n");
    RunResult run = run_program({"doc.txt"}, RunOptions(dir.path));
    ASSERT_EQ(run.exit_code, 0) << run.output;
    std::string expected_pictures =
        progress(1, "logo.bmp", search) + progress(1, "logo.png", open) +
        progress(1, "logo.png", read) + progress(1, "logo.png", compile) + " OK.\r\n" +
        progress(2, "logo.bmp", search) + progress(2, "logo.png", open) +
        progress(2, "logo.png", read) + progress(2, "logo.png", compile) + " OK.\r\n" +
        compiled(3, "both.bmp", " OK.\r\n") + progress(4, "broken.bmp", search) +
        progress(4, "broken.png", open) + progress(4, "broken.png", read) +
        progress(4, "broken.png", compile) + " Invalid PNG file.\n\r" + "\n\r";
    EXPECT_EQ(run.output, banner() + expected_pictures + "doc.txt -> doc.exe\n\r\n\r");

    Program p = read_program(dir.file("doc.exe"));
    uint32_t table = p.far_pointer(3);
    auto entry = [&](int n) {
        return quill::position_of(
            quill::read_far_pointer(p.at(table + 4 * static_cast<uint32_t>(n))));
    };
    // Three white pixels fill one byte and the upper half of the next: 0xFF, 0xF0. The unused half
    // is 0.
    Bytes white = {3, 0, 2, 0, 0xFF, 0xF0, 0xFF, 0xF0};
    EXPECT_EQ(Bytes(p.at(entry(1)), p.at(entry(1)) + white.size()), white);
    EXPECT_EQ(Bytes(p.at(entry(2)), p.at(entry(2)) + white.size()), white);
    EXPECT_EQ(p.at(entry(3))[0], 9); // the BMP file, when there is one
    // A PNG that does not decode ends at picture 0 too, and the run still succeeds.
    EXPECT_EQ(entry(4), entry(0));
}

} // namespace
