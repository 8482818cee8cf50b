/*
 * Builds the front of a generated DOS program in memory and writes it to the output file. The
 * template leaves the page count and last-page bytes at zero, since the total is known only at the
 * end of the run. finish_header then fills them in, patches the viewer image held in RunState and
 * calls write_image. That call covers the same bytes as any earlier one, so the blocks behind the
 * viewer stay as they are.
 */
#include "compiler/program_header.h"

#include "common/console.h"
#include "common/little_endian.h"
#include "common/mz_header.h"
#include "compiler/exit_routine.h"
#include "compiler/messages.h"

#include <cstring>

namespace quill {

namespace {

constexpr uint32_t relocation_count = 8;
constexpr uint32_t relocation_table = 0x22;
constexpr uint32_t header_text = 0x42;
constexpr uint32_t header_text_end = 0x89;
constexpr uint8_t end_of_text = 0x1A;
constexpr uint8_t no_operation = 0x90;

} // namespace

void make_header_template(uint8_t* header) {
    std::memset(header, 0, header_size);
    std::memcpy(header, mz_mark, sizeof mz_mark);
    write_le16(header + mz_relocation_count, relocation_count);
    write_le16(header + mz_header_paragraphs, 0x20);
    write_le16(header + mz_min_extra_paragraphs, 1);
    write_le16(header + mz_max_extra_paragraphs, 1);
    // SS counts paragraphs from the load module, so 0xFFF0 wraps to -0x10, which is 256 bytes
    // before it. With SP at 0x0100 the first push lands at 0xFE.
    write_le16(header + mz_initial_ss, 0xFFF0); // the program prefix
    write_le16(header + mz_initial_sp, 0x0100); // top of the program prefix
    write_le16(header + mz_initial_ip, viewer_entry_offset);
    write_le16(header + mz_relocation_table, relocation_table);
    const uint8_t linker_mark[6] = {0x01, 0x00, 0xFB, 0x20, 0x72, 0x6A};
    std::memcpy(header + mz_fixed_fields_bytes, linker_mark, sizeof linker_mark);
    // The segment words of the eight far pointers.
    for (uint32_t i = 0; i < relocation_count; ++i)
        write_le16(header + relocation_table + mz_relocation_bytes * i, 4 * i + 2);

    uint8_t* text = header + header_text;
    *text++ = '\r';
    std::memcpy(text, maker_notice, sizeof maker_notice - 1);
    text += sizeof maker_notice - 1;
    *text++ = '\r';
    *text++ = '\n';
    std::memcpy(text, rights_notice, sizeof rights_notice - 1);
    text += sizeof rights_notice - 1;
    header[header_text_end] = end_of_text;
    header[header_info_flag] = 0;
    header[header_format_version] = format_version;
    std::memcpy(header + header_signature, program_signature, sizeof program_signature);
}

// In decimal 66 + 1 + 48 + 2 + 20 = 137: carriage return, maker_notice, CR LF and rights_notice
// end just before the 0x1A byte. A notice of another length needs new numbers here and in
// header_text_end.
static_assert(0x42 + 1 + 48 + 2 + 20 == 0x89);

void set_header_lengths(uint8_t* header, uint32_t total) {
    write_le16(header + mz_last_page_bytes, mz_last_page_bytes_for(total));
    write_le16(header + mz_page_count, mz_pages_for(total));
    // Replaces the template's 0x20: 0x90 bytes are 9 paragraphs of 16.
    write_le16(header + mz_header_paragraphs, header_size / paragraph_bytes);
}

void write_image(RunState& s) {
    if (seek_file(s.output, 0, SeekFrom::start) != 0 ||
        !write_file(s.output, s.header, header_size) ||
        !write_file(s.output, s.viewer, viewer_size))
        fail_writing(s);
}

void finish_header(RunState& s) {
    set_header_lengths(s.header, s.output_position + header_size);
    if (s.options.self_export) {
        print_message("\rMaking a Self-UNQUILL file ... \r\n\r\n");
    } else {
        // DOS string output stops at '$'. Both patches must come before write_image, which writes
        // s.viewer as it stands.
        s.viewer[exit_line_offset] = '$';
        // 0x90 is the one-byte x86 NOP, so execution runs straight through the filled bytes.
        std::memset(s.viewer + export_call_offset, no_operation, export_call_length);
    }
    write_image(s);
}

} // namespace quill
