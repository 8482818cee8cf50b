/*
 * Turns the bytes of a fuzz input into a case and runs that case: the program is made first, then
 * handed to check_viewer_run. Decoding refuses no input, since bytes that are not there leave the
 * defaults, no keys or an empty text. The picture directory has to be entered before a case runs,
 * so that file names in the text lead to the prepared pictures.
 */
#include "fuzz/viewer/viewer_input.h"

#include "common/bmp_format.h"
#include "tests/support/bmp_file.h"
#include "tests/support/temp_directory.h"

#include <filesystem>

namespace quill::viewer_fuzz {

ViewerCase decode_input(const uint8_t* data, size_t size) {
    ViewerCase c;
    size_t at = 0;
    if (at < size) {
        const uint8_t settings = data[at++];
        c.machine = (settings & 3) == 2 ? run::Machine::ega : run::Machine::vga;
        c.choice.print = settings & 4;
        c.choice.self_export = settings & 8;
        c.choice.information = settings & 16;
    }
    size_t key_count = at < size ? data[at++] % 17u : 0;
    const std::vector<uint16_t>& keys = reader_keys();
    // Stops at the end of the input even when more keys were announced. With 48 keys, the byte
    // 0xB1 gives 49 % 48 = 1, the key Down, and its top bit asks for a clock tick.
    for (; key_count > 0 && at < size; --key_count, ++at)
        c.steps.push_back({keys[(data[at] & 0x7F) % keys.size()], (data[at] & 0x80) != 0});
    size_t left = size - at;
    c.source.assign(reinterpret_cast<const char*>(data + at),
                    left < max_source_size ? left : max_source_size);
    return c;
}

namespace {

// An uncompressed 16-colour BMP with diagonal colour stripes, fill bytes
// included.
std::string striped_bmp(uint32_t width, uint32_t height) {
    const PictureGeometry g = picture_geometry(width, height);
    std::string rows;
    // Here x counts bytes, each holding two pixels with the left one in the high half: row 0
    // begins 0x01, 0x23 and row 1 begins 0x12, 0x34. A height of 0 gives no rows.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < g.row_bytes + g.fill; ++x)
            rows += static_cast<char>(((x * 2 + y) % 16) << 4 | ((x * 2 + 1 + y) % 16));
    return test_support::bmp_file(width, height, rows);
}

} // namespace

void enter_picture_directory() {
    // A function's own static: callers run from other files' static
    // initialisers. It is removed when the process ends.
    static const test_support::TempDirectory directory;
    const struct {
        const char* name;
        uint32_t width, height;
    } pictures[] = {{"wide", 700, 12},   {"tall", 20, 600}, {"odd", 9, 3},   {"dot", 1, 1},
                    {"large", 640, 300}, {"empty", 0, 0},   {"flat", 16, 0}, {"thin", 0, 16}};
    for (const auto& p : pictures)
        directory.write(std::string(p.name) + ".bmp", striped_bmp(p.width, p.height));
    // This holds for the whole process: a relative program path used afterwards also lands in this
    // directory.
    std::filesystem::current_path(directory.path);
}

std::string run_case(const ViewerCase& c, const std::string& program_path) {
    if (!make_program(c.source, c.choice, program_path)) return "";
    return check_viewer_run(program_path, c.machine, c.steps);
}

} // namespace quill::viewer_fuzz
