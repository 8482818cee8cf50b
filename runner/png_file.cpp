// PNG output of the visible screen, written a pixel row at a time.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "runner/screen.h"

namespace quill::run {

namespace {

// Frees both libpng structures at the end of its scope, also when creating one of them failed, as
// libpng accepts null pointers here.
struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

} // namespace

bool write_png(const Session& session, const std::string& path, std::string& error, int scale) {
    if (scale < 1) scale = 1;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = path + " cannot be created.";
        return false;
    }
    const int width = screen_width(session), height = screen_height(session);
    // One output row, three bytes a pixel: 640 pixels at scale 2 take 3840 bytes.
    std::vector<png_byte> row(static_cast<size_t>(width * scale * 3));
    // volatile: set between setjmp and a possible longjmp.
    volatile bool written = false;
    {
        PngWriter writer;
        writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (writer.png) writer.info = png_create_info_struct(writer.png);
        // libpng reports errors by a longjmp to this point, where setjmp then returns nonzero and
        // the block is skipped with written still false. The row buffer and writer exist before
        // it, so the jump passes over no destructor.
        if (writer.info && setjmp(png_jmpbuf(writer.png)) == 0) {
            png_init_io(writer.png, file);
            png_set_IHDR(writer.png, writer.info, static_cast<png_uint_32>(width * scale),
                         static_cast<png_uint_32>(height * scale), 8, PNG_COLOR_TYPE_RGB,
                         PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(writer.png, writer.info);
            for (int y = 0; y < height; ++y) {
                size_t at = 0;
                for (int x = 0; x < width; ++x) {
                    const uint32_t rgb = pixel_rgb(session, x, y);
                    for (int i = 0; i < scale; ++i) {
                        row[at++] = static_cast<png_byte>(rgb >> 16);
                        row[at++] = static_cast<png_byte>(rgb >> 8);
                        row[at++] = static_cast<png_byte>(rgb);
                    }
                }
                // Each screen row is written scale times, which makes the pixels square blocks.
                for (int i = 0; i < scale; ++i)
                    png_write_row(writer.png, row.data());
            }
            png_write_end(writer.png, writer.info);
            written = true;
        }
    }
    // The close may be what writes the last bytes, so it can still fail a finished picture.
    if (std::fclose(file) != 0) written = false;
    if (!written) {
        error = path + " write error.";
        // A partly written picture is not left behind.
        std::remove(path.c_str());
    }
    return written;
}

} // namespace quill::run
