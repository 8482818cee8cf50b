// make_builtin_picture ART OUTPUT: turns the art of picture 0 into its picture block: width
// word, height word, then the rows bottom row first, two pixels a byte, high nibble left.
// The art holds one character per pixel, the colour number in hexadecimal, top row first;
// lines that begin with ';' are comments.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "font_tools/line_reader.h"
#include "font_tools/tool_failure.h"

namespace {

constexpr int picture_width = 88;
constexpr int picture_height = 54;
constexpr int row_bytes = (picture_width + 1) / 2;
constexpr size_t block_size = 4 + static_cast<size_t>(picture_height) * row_bytes;
static_assert(block_size == 0x94C);

std::array<std::array<uint8_t, row_bytes>, picture_height> rows{};

int colour_of(const quill::LineReader& reader, char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    quill::fail_at_line(reader, "a pixel is a colour number 0-9 or a-f.");
}

void read_art(const std::string& path) {
    quill::LineReader reader;
    quill::open_lines(reader, path);
    int row = 0;
    std::string_view line;
    while (quill::read_line(reader, line)) {
        if (!line.empty() && line[0] == ';') continue;
        if (row == picture_height) quill::fail_at_line(reader, "the picture has 54 rows.");
        if (line.size() != static_cast<size_t>(picture_width))
            quill::fail_at_line(reader, "a picture row has 88 pixels.");
        for (int x = 0; x < picture_width; ++x) {
            int colour = colour_of(reader, line[static_cast<size_t>(x)]);
            uint8_t& pair = rows[static_cast<size_t>(row)][static_cast<size_t>(x / 2)];
            pair = static_cast<uint8_t>(pair | (x % 2 == 0 ? colour << 4 : colour));
        }
        ++row;
    }
    quill::close_lines(reader);
    if (row != picture_height) quill::fail_and_exit(path, "the picture has 54 rows.");
}

void write_block(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) quill::fail_and_exit(path, "create error.");
    const uint8_t header[4] = {picture_width & 0xFF, picture_width >> 8, picture_height & 0xFF,
                               picture_height >> 8};
    size_t written = std::fwrite(header, 1, sizeof header, file);
    for (int row = picture_height - 1; row >= 0; --row)
        written += std::fwrite(rows[static_cast<size_t>(row)].data(), 1, row_bytes, file);
    if (std::fclose(file) != 0 || written != block_size) quill::fail_and_exit(path, "write error.");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) quill::fail_and_exit("make_builtin_picture", "usage: ART OUTPUT");
    // A failed run leaves no output at all, not a stale one from an earlier build.
    quill::set_output_to_delete(argv[2]);
    read_art(argv[1]);
    write_block(argv[2]);
    return 0;
}
