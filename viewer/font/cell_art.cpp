#include "viewer/font/cell_art.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "compiler/font/tool_failure.h"

namespace quill {

namespace {

constexpr int cell_width = 8;

struct ArtFile {
    std::FILE* file = nullptr;
    std::string path;
    int line_number = 0;
    char buffer[256];
};

[[noreturn]] void fail_at_line(const ArtFile& art, const std::string& message) {
    fail_and_exit(art.path, "line " + std::to_string(art.line_number) + ": " + message);
}

bool read_line(ArtFile& art, std::string_view& line) {
    if (std::fgets(art.buffer, sizeof art.buffer, art.file) == nullptr) {
        if (std::ferror(art.file)) fail_and_exit(art.path, "read error.");
        return false;
    }
    ++art.line_number;
    size_t length = std::strlen(art.buffer);
    bool has_end = length > 0 && art.buffer[length - 1] == '\n';
    if (!has_end && !std::feof(art.file)) fail_at_line(art, "line too long.");
    if (has_end) --length;
    if (length > 0 && art.buffer[length - 1] == '\r') --length;
    line = std::string_view(art.buffer, length);
    return true;
}

int code_of_header(const ArtFile& art, std::string_view line) {
    int code = 0;
    auto [end, error] =
        std::from_chars(line.data(), line.data() + std::min<size_t>(2, line.size()), code, 16);
    bool ends_there = end == line.data() + 2 && (line.size() == 2 || line[2] == ' ');
    if (error != std::errc() || !ends_there)
        fail_at_line(art, "a cell starts with its code as two hexadecimal digits.");
    if (code < font_first_code || code > font_last_code || is_ascii_code(code))
        fail_at_line(art, "our own cells are 0B to 1F and 7F to A0.");
    return code;
}

void read_rows(ArtFile& art, uint8_t* rows) {
    for (int row = 0; row < font_glyph_rows; ++row) {
        std::string_view line;
        if (!read_line(art, line) || line.size() != static_cast<size_t>(cell_width))
            fail_at_line(art, "a cell row needs 8 characters of '#' or '.'.");
        uint8_t bits = 0;
        for (int column = 0; column < cell_width; ++column) {
            char c = line[static_cast<size_t>(column)];
            if (c == '#') {
                bits = static_cast<uint8_t>(bits | (0x80 >> column));
            } else if (c != '.') {
                fail_at_line(art, "a cell row needs 8 characters of '#' or '.'.");
            }
        }
        rows[row] = bits;
    }
}

} // namespace

void read_cell_art(const std::string& path, ViewerFont& font) {
    ArtFile art;
    art.path = path;
    art.file = std::fopen(path.c_str(), "rb");
    if (art.file == nullptr) fail_and_exit(path, "open error.");
    bool drawn[font_last_code + 1] = {};
    std::string_view line;
    while (read_line(art, line)) {
        if (line.empty() || line[0] == ';') continue;
        int code = code_of_header(art, line);
        if (drawn[code]) fail_at_line(art, "this code is drawn twice.");
        drawn[code] = true;
        read_rows(art, glyph_rows_of(font, code));
    }
    std::fclose(art.file);
    for (int code = font_first_code; code <= font_last_code; ++code) {
        if (is_ascii_code(code) || drawn[code]) continue;
        char text[40];
        std::snprintf(text, sizeof text, "has no cell for the code %02X.", code);
        fail_and_exit(path, text);
    }
}

} // namespace quill
