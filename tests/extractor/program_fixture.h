// Generated programs of format versions 2 to 6, built byte by byte for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quill::test {

using Bytes = std::vector<uint8_t>;

struct FixtureProgram {
    int version = 6;                   // 2..6; 7 and above for refused programs
    bool information = true;           // flag (5, 6), export site (4), appended block (2, 3)
    Bytes document;                    // compiled document, end token included
    std::vector<uint16_t> glyph_codes; // first byte * 256 + second
    std::vector<Bytes> pictures;       // picture blocks 1..N: width, height, rows
    uint8_t colour_byte = 0;           // the older viewers' colour mask byte
};

// The file bytes: header, viewer image, document, pictures, picture 0, picture
// table and glyph code list (or, for versions 2 and 3, the appended block).
Bytes build_program(const FixtureProgram& program);

// A picture block: width, height and rows of (width + 1) / 2 bytes.
Bytes picture_block(uint16_t width, uint16_t height, const Bytes& rows);

// The glyph code list of the worked example: 49 interface glyphs, then 0xB0A1.
std::vector<uint16_t> example_glyph_codes();

// The worked example's document.
Bytes example_document();

Bytes bytes_of(const std::string& text);

} // namespace quill::test
