// The document's pictures as 16-colour BMP files: their names, the BMP header,
// and the picture blocks read from the generated program and converted.
#pragma once

#include "extractor/information.h"
#include "extractor/program_input.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quill {

inline constexpr size_t bmp_header_size = 118;
// Picture blocks are read behind a 16-byte copy of the colour map.
inline constexpr size_t picture_area_offset = 16;
inline constexpr size_t picture_area_size = 65520;

// Picture k's file beside the text file: its directory, "qz", the picture
// number, ".bmp".
std::string picture_file_name(const std::string& text_file, unsigned k);

struct PictureGeometry {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t row_bytes = 0; // R: stored bytes of one row
    uint32_t fill = 0;      // F: bytes that pad a BMP row to a multiple of 4
    uint64_t image_size() const { return static_cast<uint64_t>(row_bytes + fill) * height; }
};

PictureGeometry picture_geometry(uint32_t width, uint32_t height);

// The 118-byte header with the standard 16-colour table.
void fill_bmp_header(uint8_t* header, const PictureGeometry& g);

// Maps the block's colours back to the Windows palette order and pads each row
// with copies of its last byte; writes g.image_size() bytes.
void convert_rows(const uint8_t* rows, const PictureGeometry& g, uint8_t* out);

enum class PictureRead {
    ok,
    invalid,      // width or height 0, or rows too large for the work blocks
    pointer_error // the table entry or the block lies outside the file, or the read fails
};

// Reads picture k's head and rows into `area` (picture_area_size bytes): the
// 4-byte head, then the rows.
PictureRead read_picture_block(ProgramInput& input, const ProgramInformation& info, unsigned k,
                               uint8_t* area, PictureGeometry& g);

} // namespace quill
