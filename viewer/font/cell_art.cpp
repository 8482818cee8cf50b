/*
 * Copies text-art blocks into the font in whatever order the file has them, marking each code as
 * drawn, and afterwards looks for codes that were left out.
 */
#include "viewer/font/cell_art.h"

#include <cstdio>

#include "font_tools/text_art.h"
#include "font_tools/tool_failure.h"

namespace quill {

namespace {

constexpr ArtShape cell_art{"cell", 2, 8, font_glyph_rows};

} // namespace

void read_cell_art(const std::string& path, ViewerFont& font) {
    LineReader reader;
    open_lines(reader, path);
    bool drawn[font_last_code + 1] = {};
    int code = 0;
    while (read_art_header(reader, cell_art, code)) {
        // This must come before drawn and glyph_rows_of are used, as both index by code unchecked.
        if (code < font_first_code || code > font_last_code || is_ascii_code(code))
            fail_at_line(reader, "our own cells are 0B to 1F and 7F to A0.");
        if (drawn[code]) fail_at_line(reader, "this code is drawn twice.");
        drawn[code] = true;
        uint16_t rows[font_glyph_rows];
        read_art_rows(reader, cell_art, rows);
        uint8_t* glyph = glyph_rows_of(font, code);
        // The eight pixels of a row sit in the high byte: 0x8100 becomes 0x81.
        for (int row = 0; row < font_glyph_rows; ++row)
            glyph[row] = static_cast<uint8_t>(rows[row] >> 8);
    }
    close_lines(reader);
    // Covers 0B to 1F and 7F to A0, 55 cells; the first gap ends the tool.
    for (int cell = font_first_code; cell <= font_last_code; ++cell) {
        if (is_ascii_code(cell) || drawn[cell]) continue;
        char text[40];
        std::snprintf(text, sizeof text, "has no cell for the code %02X.", cell);
        fail_and_exit(path, text);
    }
}

} // namespace quill
