/*
 * Names a picture's file, reads its block from the program and turns its rows into bitmap rows.
 * read_picture_block must return ok before convert_rows runs, since it fills the geometry and
 * checks both buffer limits.
 */
#include "extractor/picture_file.h"

#include "common/dos_name.h"
#include "common/little_endian.h"
#include "extractor/output_block.h"
#include "extractor/picture_name_form.h"

namespace quill {

std::string picture_file_name(const std::string& text_file, unsigned k) {
    char digits[2];
    put_picture_number(digits, k);
    // Picture 7 gives qz07.bmp and picture 255 gives qzp5.bmp, as tens digit 25 is p.
    return directory_of(text_file) + picture_name_prefix + digits[0] + digits[1] + ".bmp";
}

void convert_rows(const uint8_t* rows, const PictureGeometry& g, uint8_t* out) {
    for (uint32_t row = 0; row < g.height; ++row) {
        uint8_t last = 0;
        for (uint32_t i = 0; i < g.row_bytes; ++i) {
            last = palette_indexes_of(*rows++);
            *out++ = last;
        }
        // With row_bytes 3 and fill 1, a row a b c comes out as three converted bytes and the
        // third again.
        for (uint32_t i = 0; i < g.fill; ++i)
            *out++ = last;
    }
}

PictureRead read_picture_block(ProgramInput& input, const ProgramInformation& info, unsigned k,
                               uint8_t* area, PictureGeometry& g) {
    uint64_t position = 0;
    if (!picture_position(info, k, position)) return PictureRead::pointer_error;
    uint64_t file_size = static_cast<uint64_t>(info.file_size);
    if (position + picture_head_size > file_size || !seek_program(input, position) ||
        read_program(input, area, picture_head_size) != static_cast<int64_t>(picture_head_size))
        return PictureRead::pointer_error;

    g = picture_geometry(read_le16(area + picture_width_field),
                         read_le16(area + picture_height_field));
    // Widened to 64 bits so that the product can't wrap before the limits below are tested.
    uint64_t row_data = static_cast<uint64_t>(g.row_bytes) * g.height;
    // Tested before the rows are read, because area holds only picture_area_size bytes and the
    // converted image must fit one work block.
    if (g.width == 0 || g.height == 0 || picture_head_size + row_data > picture_area_size ||
        g.image_size() > work_block_size)
        return PictureRead::invalid;
    // No second seek is needed: reading the head left the input at the first row.
    if (position + picture_head_size + row_data > file_size ||
        read_program(input, area + picture_head_size, row_data) != static_cast<int64_t>(row_data))
        return PictureRead::pointer_error;
    return PictureRead::ok;
}

} // namespace quill
