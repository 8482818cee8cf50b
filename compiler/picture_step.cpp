/*
 * Appends each named picture's block to the program, then the built-in picture and a table of far
 * pointers to them all. write_picture reads into the input block, converts into the output block
 * and flushes it; the table is later built in that same output block, so a picture must be flushed
 * before the next use. The picture count and the table's place go into the viewer image in memory.
 */
#include "compiler/picture_step.h"

#include "common/console.h"
#include "common/far_pointer.h"
#include "compiler/bmp_conversion.h"
#include "compiler/embedded_data.h"
#include "compiler/output_writer.h"
#include "compiler/png_picture.h"

#include <string>
#include <vector>

namespace quill {

namespace {

constexpr size_t bmp_read_limit = 0xFFE6;
constexpr int progress_column = 40;

// The carriage return goes back to the start of the line, so each step overwrites the one before.
// The step texts are padded to 15 characters so that a shorter one covers a longer one. Picture 7
// shows as (07).
void show_step(int number, const std::string& name, const char* step) {
    std::string line = "\r(";
    if (number < 10) line += '0';
    line += std::to_string(number);
    line += ") ";
    line += name;
    print_message(line.c_str());
    move_to_column(progress_column);
    print_message(step);
}

const char* failure_text(BmpResult result) {
    switch (result) {
    case BmpResult::invalid:
        return " Invalid BMP file.";
    case BmpResult::compressed:
        return " Compressed BMP file.";
    case BmpResult::not_16_colours:
        return " is not a 16-colors BMP file.";
    case BmpResult::invalid_png:
        return " Invalid PNG file.";
    case BmpResult::ok:
        break;
    }
    return "";
}

// Converts and writes one picture; returns its position, or 0 when it failed.
uint32_t write_picture(RunState& s, int number, const std::string& stored_name) {
    // Stands when no file is found or opened, or when reading fails; a converter's refusal
    // replaces it.
    const char* failure = " Error.";
    std::string name = stored_name;
    show_step(number, name, " Searching ... ");
    // A picture without its .bmp file is read from the .png file of that name.
    bool png = false;
    // The .bmp file wins when both exist.
    if (!normal_file_exists(name.c_str()) && normal_file_exists(png_name_of(name).c_str())) {
        name = png_name_of(name);
        png = true;
    }
    if (normal_file_exists(name.c_str())) {
        show_step(number, name, " Opening ...   ");
        s.source = open_for_reading(name.c_str());
    }
    if (s.source != no_file) {
        show_step(number, name, " Reading ...   ");
        int64_t got = read_file(s.source, s.input_block, bmp_read_limit);
        close_file(s.source);
        if (got >= 0) {
            show_step(number, name, " Compiling ... ");
            size_t block_size = 0;
            size_t size = static_cast<size_t>(got);
            BmpResult result = png ? convert_png(s.input_block, size, s.output_block, block_size)
                                   : convert_bmp(s.input_block, size, s.output_block, block_size);
            if (result == BmpResult::ok) {
                // Taken before the flush, which advances output_position to the end of the block.
                uint32_t position = s.output_position;
                flush_output(s, block_size);
                print_message(" OK.\r\n");
                return position;
            }
            failure = failure_text(result);
        }
    }
    print_message(failure);
    print_message("\n\r");
    return 0;
}

} // namespace

void write_pictures(RunState& s) {
    const std::vector<std::string>& names = s.pictures.names;
    // Entry 0 is kept for the built-in picture, so names[i] goes to entry i + 1. An entry left at
    // 0 marks a failed picture.
    std::vector<uint32_t> positions(names.size() + 1, 0);
    for (size_t i = 0; i < names.size(); ++i)
        positions[i + 1] = write_picture(s, static_cast<int>(i + 1), names[i]);
    if (!names.empty()) print_message("\n\r");

    positions[0] = s.output_position;
    append_output(s, builtin_picture(), builtin_picture_size);
    // Counts picture 0 too: three names give 4 entries and a table of 16 bytes.
    uint16_t entries = static_cast<uint16_t>(positions.size());
    s.viewer[picture_count_offset] = static_cast<uint8_t>(entries);
    s.viewer[picture_count_offset + 1] = static_cast<uint8_t>(entries >> 8);

    // A failed picture shows picture 0.
    size_t used = 0;
    for (uint32_t position : positions) {
        write_far_pointer(s.output_block + used,
                          to_far_pointer(position != 0 ? position : positions[0]));
        used += 4;
    }
    write_far_pointer(s.viewer + slot_picture_table, to_far_pointer(s.output_position));
    flush_output(s, used);
}

} // namespace quill
