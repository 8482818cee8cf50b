// Layout of a generated program: its header, the viewer image and the places
// in the image that the compiler patches. The viewer's assembly pins the same
// offsets, and tests/common/program_layout_test.cpp holds every viewer offset
// here against the labels in the viewer's map file; a new one goes there too.
#pragma once

#include "common/mz_header.h"

#include <cstdint>

namespace quill {

inline constexpr uint32_t header_size = 0x90;
inline constexpr uint32_t viewer_size = 0x1840;
inline constexpr uint32_t image_prefix_size = header_size + viewer_size; // 0x18D0
static_assert(header_size % paragraph_bytes == 0);

// The generated program's own fields behind the MZ fields (file offsets).
inline constexpr uint32_t header_info_flag = 0x8A;
inline constexpr uint32_t header_format_version = 0x8B;
inline constexpr uint32_t header_signature = 0x8C;
inline constexpr uint8_t format_version = 6;
inline constexpr char program_signature[4] = {'Q', 'V', 'M', 'K'};

// Far-pointer table slots (viewer offsets).
enum FarPointerSlot : uint32_t {
    slot_body_start = 0x00,
    slot_glyph_block = 0x04,
    slot_document_start = 0x08,
    slot_picture_table = 0x0C,
    slot_glyph_codes = 0x10,
    slot_document_end = 0x14,
    slot_help_page = 0x18,
    slot_status_line = 0x1C,
};

// Positions that the template's far pointers hold.
inline constexpr uint32_t document_start_position = viewer_size;
inline constexpr uint32_t help_page_offset = 0x157C;
inline constexpr uint32_t status_line_offset = 0x167;

// Viewer settings (viewer offsets).
inline constexpr uint32_t print_enabled_offset = 0x20;
inline constexpr uint32_t label_colour_offset = 0x21;
inline constexpr uint32_t label_highlight_offset = 0x22;
inline constexpr uint32_t status_label_colour_offset = 0x168;
inline constexpr uint32_t status_label_style_offset = 0x16A;
inline constexpr uint32_t status_label_text_offset = 0x16B;
inline constexpr uint32_t status_label_text_length = 8;
inline constexpr uint32_t status_rest_style_offset = 0x174;
inline constexpr uint32_t scroll_indicator_colour_offset = 0x176;
inline constexpr uint32_t status_blank_colour_offset = 0x17A;
inline constexpr uint32_t clock_icon_colour_offset = 0x1CA;
inline constexpr uint32_t clock_colour_offset = 0x1CF;
inline constexpr uint32_t exit_line_offset = 0x1DA;
inline constexpr uint32_t export_call_offset = 0x247;
inline constexpr uint32_t export_call_length = 3;
inline constexpr uint32_t viewer_entry_offset = 0x22A;
inline constexpr uint32_t ega_window_rows_offset = 0x264;
inline constexpr uint32_t ega_row_height_offset = 0x26A;
inline constexpr uint32_t vga_window_rows_offset = 0x274;
inline constexpr uint32_t vga_row_height_offset = 0x27A;
inline constexpr uint32_t picture_count_offset = 0x2A9;

static_assert(status_label_colour_offset == status_line_offset + 1);
static_assert(clock_colour_offset == status_line_offset + 104);

// What the template holds at the settings that document commands change.
inline constexpr uint8_t template_label_colour = 0x87;
inline constexpr uint8_t template_label_highlight = 0x8B;
inline constexpr uint8_t template_status_label_colour = 0x8A;
inline constexpr uint8_t template_status_label_style = 0x10;
inline constexpr uint8_t template_status_label_text[status_label_text_length] = {
    0x20, 0x0D, 0x0F, 0x10, 0x11, 0x17, 0x1C, 0x20};
inline constexpr uint8_t template_status_rest_style = 0x10;
inline constexpr uint8_t template_scroll_indicator_colour = 0x87;
inline constexpr uint8_t template_status_blank_colour = 0x8B;
inline constexpr uint8_t template_clock_icon_colour = 0x8E;
inline constexpr uint8_t template_clock_colour = 0x8A;
inline constexpr uint8_t template_row_height = 18;
// The settings lie in the viewer's first bytes, up to here.
inline constexpr uint32_t settings_end_offset = picture_count_offset + 2;

// Picture 0, the built-in picture: 88 x 54 pixels.
inline constexpr uint32_t builtin_picture_size = 0x94C;

} // namespace quill
