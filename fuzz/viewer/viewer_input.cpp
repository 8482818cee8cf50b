#include "fuzz/viewer/viewer_input.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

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
    for (; key_count > 0 && at < size; --key_count, ++at)
        c.steps.push_back({keys[(data[at] & 0x7F) % keys.size()], (data[at] & 0x80) != 0});
    size_t left = size - at;
    c.source.assign(reinterpret_cast<const char*>(data + at),
                    left < max_source_size ? left : max_source_size);
    return c;
}

namespace {

void put_word(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put_long(std::string& out, uint32_t value) {
    put_word(out, value & 0xFFFF);
    put_word(out, value >> 16);
}

// An uncompressed 16-colour BMP with diagonal colour stripes.
std::string bmp_file(uint32_t width, uint32_t height) {
    const uint32_t row = (width + 1) / 2;
    const uint32_t stored_row = (row + 3) / 4 * 4;
    std::string out = "BM";
    put_long(out, 118 + stored_row * height);
    put_long(out, 0);
    put_long(out, 118);
    put_long(out, 40);
    put_long(out, width);
    put_long(out, height);
    put_word(out, 1);
    put_word(out, 4);
    put_long(out, 0);
    put_long(out, stored_row * height);
    for (int i = 0; i < 4; ++i)
        put_long(out, 0);
    out.append(64, '\0');
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < stored_row; ++x)
            out += static_cast<char>(((x * 2 + y) % 16) << 4 | ((x * 2 + 1 + y) % 16));
    return out;
}

// A function's own static: callers run from other files' static initialisers.
std::filesystem::path& picture_directory() {
    static std::filesystem::path path;
    return path;
}

void remove_picture_directory() {
    std::error_code ignored;
    std::filesystem::remove_all(picture_directory(), ignored);
}

} // namespace

void enter_picture_directory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quill-viewer-pictures-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    picture_directory() = pattern;
    std::atexit(remove_picture_directory);
    const struct {
        const char* name;
        uint32_t width, height;
    } pictures[] = {{"wide", 700, 12},   {"tall", 20, 600}, {"odd", 9, 3},   {"dot", 1, 1},
                    {"large", 640, 300}, {"empty", 0, 0},   {"flat", 16, 0}, {"thin", 0, 16}};
    for (const auto& p : pictures) {
        std::ofstream out(picture_directory() / (std::string(p.name) + ".bmp"), std::ios::binary);
        std::string bytes = bmp_file(p.width, p.height);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::current_path(picture_directory());
}

std::string run_case(const ViewerCase& c, const std::string& program_path) {
    if (!make_program(c.source, c.choice, program_path)) return "";
    return check_viewer_run(program_path, c.machine, c.steps);
}

} // namespace quill::viewer_fuzz
