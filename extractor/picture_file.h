// The document's pictures as 16-colour BMP files: their names, and the picture
// blocks read from the generated program and converted.
#pragma once

#include "common/bmp_format.h"
#include "extractor/information.h"
#include "extractor/program_input.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quill {

// Picture blocks are read behind a copy of the colour map.
inline constexpr size_t picture_area_offset = sizeof colour_map;
inline constexpr size_t picture_area_size = picture_block_limit;

// Picture k's file beside the text file: its directory, "qz", the picture
// number, ".bmp".
std::string picture_file_name(const std::string& text_file, unsigned k);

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
