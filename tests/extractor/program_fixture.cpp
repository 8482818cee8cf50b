/*
 * Builds program files in memory for the tests, with zeros for the viewer except for the few bytes
 * set here. The builder fills in the header and version marks, then appends document, pictures and
 * tables, noting where each starts so that the far pointers can be written. Those positions count
 * from the end of the header, not from the start of the file.
 */
#include "program_fixture.h"

#include "common/bmp_format.h"
#include "common/far_pointer.h"
#include "common/little_endian.h"
#include "common/mz_header.h"
#include "common/program_layout.h"

#include <algorithm>
#include <cstring>

namespace quill::test {

namespace {

void append(Bytes& b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
}

// The low byte goes first, so 0xB0A1 is stored as A1 B0.
void append_codes(Bytes& b, const std::vector<uint16_t>& codes) {
    for (uint16_t code : codes) {
        b.push_back(static_cast<uint8_t>(code));
        b.push_back(static_cast<uint8_t>(code >> 8));
    }
}

// Viewer bytes of the older viewers' colour mask, by version.
uint32_t colour_byte_offset(int version) {
    switch (version) {
    case 2:
        return 0xFBA;
    case 3:
        return 0x112D;
    case 4:
        return 0x11C4;
    case 5:
        return 0x11BF;
    default:
        return 0;
    }
}

void set_far_pointer(Bytes& file, uint32_t slot, uint32_t position) {
    write_far_pointer(file.data() + header_size + slot, to_far_pointer(position));
}

} // namespace

Bytes bytes_of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The rows are not checked against width and height, so a test can ask for a block with too few of
// them.
Bytes picture_block(uint16_t width, uint16_t height, const Bytes& rows) {
    // Sized at once: GCC 12 at -O3 takes an insert behind the head for a write
    // past it (a false -Warray-bounds).
    Bytes b(picture_head_size + rows.size());
    write_le16(b.data() + picture_width_field, width);
    write_le16(b.data() + picture_height_field, height);
    std::copy(rows.begin(), rows.end(), b.begin() + picture_head_size);
    return b;
}

std::vector<uint16_t> example_glyph_codes() {
    std::vector<uint16_t> codes(49, 0xA1A2);
    codes.push_back(0xB0A1);
    return codes;
}

Bytes example_document() {
    return {0x01, 0x07, 0x00, 0x10, 0x41, 0x0A, 0x09, 0x01, 0x1E, 0x00,
            0x10, 0x42, 0x00, 0x11, 0x43, 0xA1, 0x31, 0x00, 0x00};
}

Bytes build_program(const FixtureProgram& p) {
    Bytes file(image_prefix_size, 0);
    std::memcpy(file.data(), mz_mark, sizeof mz_mark);
    write_le16(file.data() + mz_header_paragraphs, header_size / paragraph_bytes);
    std::memcpy(file.data() + header_signature, program_signature, 4);
    if (p.version == 2)
        file[header_size - 9] = 2;
    else
        file[header_format_version] = static_cast<uint8_t>(p.version);
    if (p.version >= 5) file[header_info_flag] = p.information ? 1 : 0;
    // Version 4 has no flag byte in the header: two bytes of 0x90 in the viewer image mark missing
    // information, and zeros stay there otherwise.
    if (p.version == 4 && !p.information) {
        file[header_size + 0x45F] = 0x90;
        file[header_size + 0x460] = 0x90;
    }
    // Offset 0 stands for no mask byte, so version 6 and above are left alone.
    if (uint32_t at = colour_byte_offset(p.version)) file[header_size + at] = p.colour_byte;
    // Far pointer 2 keeps the template's plain offset 0000:1840.
    write_far_pointer(file.data() + header_size + slot_document_start,
                      FarPointer{static_cast<uint16_t>(document_start_position), 0});

    append(file, p.document);
    std::vector<uint32_t> positions;
    for (const Bytes& picture : p.pictures) {
        // Taken before the append, so that it points at the block's width field.
        positions.push_back(static_cast<uint32_t>(file.size() - header_size));
        append(file, picture);
    }
    uint32_t picture0 = static_cast<uint32_t>(file.size() - header_size);
    append(file, picture_block(2, 1, {0x12}));
    // Picture 0 lies behind the others in the file but comes first in the table, so that entry k
    // leads to picture k.
    positions.insert(positions.begin(), picture0);

    // Versions 2 and 3 get the picture blocks but no table that leads to them.
    if (p.version >= 4) {
        set_far_pointer(file, slot_picture_table, static_cast<uint32_t>(file.size() - header_size));
        for (uint32_t position : positions) {
            Bytes entry(4);
            write_far_pointer(entry.data(), to_far_pointer(position));
            append(file, entry);
        }
        // No count is stored with the list; it runs to the end of the image.
        set_far_pointer(file, slot_glyph_codes, static_cast<uint32_t>(file.size() - header_size));
        append_codes(file, p.glyph_codes);
    }
    // The MZ image ends here; versions 2 and 3 append their block behind it.
    uint32_t total = static_cast<uint32_t>(file.size());
    // Both fields count the header too, in pages of 512 bytes: a total of 1,300 bytes gives 3
    // pages with 276 bytes in the last.
    write_le16(file.data() + mz_last_page_bytes, mz_last_page_bytes_for(total));
    write_le16(file.data() + mz_page_count, mz_pages_for(total));
    if (p.version <= 3 && p.information) {
        // The total was taken before this block, so the page fields leave it out; the codes start
        // 83 bytes behind the end of the image.
        Bytes head(83, 0);
        std::memcpy(head.data() + 4, program_signature, 4);
        append(file, head);
        append_codes(file, p.glyph_codes);
    }
    return file;
}

} // namespace quill::test
