// make_viewer_font CONSOLE_FONT CELL_ART OUTPUT: builds the viewer's 8x16 font from the
// printable ASCII of an uncompressed PSF console font and our own cell art.
#include <cstdio>
#include <string>

#include "font_tools/tool_failure.h"
#include "viewer/font/cell_art.h"
#include "viewer/font/psf_font.h"
#include "viewer/font/viewer_font.h"

namespace {

quill::ViewerFont font;

void write_font(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) quill::fail_and_exit(path, "create error.");
    size_t written = std::fwrite(font.bytes.data(), 1, font.bytes.size(), file);
    if (std::fclose(file) != 0 || written != font.bytes.size())
        quill::fail_and_exit(path, "write error.");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) quill::fail_and_exit("make_viewer_font", "usage: CONSOLE_FONT CELL_ART OUTPUT");
    // A failed run leaves no output at all, not a stale one from an earlier build.
    quill::set_output_to_delete(argv[3]);
    quill::read_psf_ascii(argv[1], font);
    quill::read_cell_art(argv[2], font);
    write_font(argv[3]);
    return 0;
}
