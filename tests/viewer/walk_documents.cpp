/*
 * Builds four marked-up source texts in memory from loop counters alone, so repeated calls give
 * the same bytes. Each function writes a title line and then appends its body line by line. They
 * share no state and can be called in any order.
 */
#include "tests/viewer/walk_documents.h"

#include <cstddef>
#include <cstdio>

namespace quill::viewer_test {

std::string chinese_document() {
    std::string text = "\xD6\xD0\xCE\xC4 Chinese\n";
    int code = 0;
    for (int line = 0; line < walk_body_lines; ++line) {
        const bool link = line % 10 == 1;
        if (link) text += "`\\\xC1\xB4\xBD\xD3\\";
        // The link text takes four columns, so 37 characters fill the line to 78 columns (4 + 37 *
        // 2), as 39 do elsewhere.
        for (int i = 0; i < (link ? 37 : 39); ++i, ++code) {
            // Code 95 gives B1 A2; after 39 * 94 = 3666 characters the sequence starts again.
            text += static_cast<char>(0xB0 + (code / 94) % 39);
            text += static_cast<char>(0xA1 + code % 94);
        }
        text += "\n";
    }
    return text;
}

std::string ascii_document() {
    std::string text = "ASCII\n";
    for (int line = 0; line < walk_body_lines; ++line) {
        std::string row;
        for (size_t column = 0; row.size() < 79; ++column) {
            const char c = static_cast<char>('!' + (column + static_cast<size_t>(line)) % 94);
            // A backtick would open a command, so an apostrophe takes its column.
            row += c == '`' ? '\'' : c;
        }
        // The link command takes three bytes more than its columns.
        if (line % 10 == 1) row = "`\\Link\\ " + row.substr(5);
        text += row + "\n";
    }
    return text;
}

std::string links_document() {
    constexpr int links_per_line = 4;
    constexpr int link_lines = 24;
    std::string text = "`c1FLinks\n";
    char item[64];
    for (int line = 0; line < link_lines; ++line) {
        text += line % 2 == 0 ? "`c07" : "`c1E";
        for (int i = 0; i < links_per_line; ++i) {
            // Runs from 1 to 96 and pairs the link with the anchor of the same number below.
            const int n = line * links_per_line + i + 1;
            std::snprintf(item, sizeof item, "`\\%02d Link %02d line %02d \\ ", n, n, n);
            text += item;
        }
        text += "\n";
    }
    for (int n = 1; n <= link_lines * links_per_line; ++n) {
        std::snprintf(item, sizeof item, "`#%02d`c07Anchor of link %02d\n", n, n);
        text += item;
    }
    return text;
}

std::string skips_document() {
    std::string text = "`c1ESkips\n";
    char item[64];
    for (int line = 0; line < 60; ++line) {
        std::snprintf(item, sizeof item, "`c1%X", 1 + line % 15);
        text += item;
        if (line % 5 == 0) text += "`s06";
        if (line % 12 == 3) text += "`\\Link\\ ";
        // A word, a skip of 3 to 32 columns, a word, a glyph and a short skip.
        std::snprintf(item, sizeof item, "L%02d`s%02dmid`c0E\xB0\xA1`s%02dend", line,
                      3 + line * 7 % 30, 1 + line % 9);
        text += item;
        if (line % 4 == 2) text += "`c4Fz`s99"; // the compiler stops it at column 79
        text += "\n";
    }
    return text;
}

} // namespace quill::viewer_test
