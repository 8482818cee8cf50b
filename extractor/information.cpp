#include "extractor/information.h"

#include "common/little_endian.h"
#include "common/mz_header.h"
#include "common/program_layout.h"

#include <cstring>

namespace quill {

namespace {

// Viewer bytes that older viewers held the colour mask in, and the self-export
// site by which version 4 programs tell that the information is withheld.
constexpr uint32_t version2_colour_byte = 0xFBA;
constexpr uint32_t version3_colour_byte = 0x112D;
constexpr uint32_t version4_colour_byte = 0x11C4;
constexpr uint32_t version5_colour_byte = 0x11BF;
constexpr uint32_t version4_export_site = 0x45F;
constexpr uint8_t no_operation = 0x90;

// Bytes before the viewer image (counted back from it).
constexpr uint32_t old_format_mark_back = 9;
constexpr uint32_t info_flag_back = 6;
constexpr uint32_t version_back = 5;
constexpr uint32_t signature_back = 4;
constexpr uint32_t appended_signature_at = 4;

bool has_signature(const uint8_t* at) {
    return std::memcmp(at, program_signature, sizeof program_signature) == 0;
}

// Start of an appended block: the MZ image size from the header's page fields.
uint32_t mz_image_size(const uint8_t* header) {
    return mz_size_of(read_le16(header + mz_page_count), read_le16(header + mz_last_page_bytes));
}

} // namespace

ReadFailure examine_program(ProgramInput& input, ProgramInformation& info) {
    uint8_t* buffer = info.read_buffer.data();
    int64_t got = read_program(input, buffer, first_read_size);
    if (got < 0) return ReadFailure::read_error;
    info.file_size = program_size(input);
    if (info.file_size < 0) return ReadFailure::read_error;
    size_t read = static_cast<size_t>(got);
    if (read < mz_header_paragraphs + 2) return ReadFailure::read_error;

    uint32_t h = static_cast<uint32_t>(read_le16(buffer + mz_header_paragraphs)) * paragraph_bytes;
    info.header_bytes = h;
    if (h > read) {
        // Either the header runs past the end of the file, or it is far larger
        // than any generated program's.
        return h > info.file_size ? ReadFailure::read_error : ReadFailure::not_generated;
    }
    if (h < old_format_mark_back || !has_signature(buffer + h - signature_back))
        return ReadFailure::not_generated;

    const uint8_t* viewer = buffer + h;
    size_t viewer_read = read - h;
    auto viewer_byte_read = [&](uint32_t offset) { return offset < viewer_read; };

    uint32_t colour_byte = 0;
    bool flag_decides = false;
    if (buffer[h - old_format_mark_back] == 2) {
        info.version = 2;
        info.place = InformationPlace::appended;
        colour_byte = version2_colour_byte;
    } else {
        info.version = buffer[h - version_back];
        switch (info.version) {
        case 3:
            info.place = InformationPlace::appended;
            colour_byte = version3_colour_byte;
            break;
        case 4:
            if (!viewer_byte_read(version4_export_site + 1)) return ReadFailure::read_error;
            info.place = viewer[version4_export_site] == no_operation &&
                                 viewer[version4_export_site + 1] == no_operation
                             ? InformationPlace::absent
                             : InformationPlace::in_program;
            colour_byte = version4_colour_byte;
            break;
        case 5:
            flag_decides = true;
            colour_byte = version5_colour_byte;
            break;
        case 6:
            flag_decides = true;
            break;
        default:
            return ReadFailure::higher_version;
        }
    }
    if (flag_decides)
        info.place = buffer[h - info_flag_back] != 0 ? InformationPlace::in_program
                                                     : InformationPlace::absent;

    if (!viewer_byte_read(slot_document_start + 1)) return ReadFailure::read_error;
    info.document_offset = h + read_le16(viewer + slot_document_start);
    if (info.document_offset >= info.file_size) return ReadFailure::read_error;

    if (info.place != InformationPlace::absent) {
        if (info.version == 6) {
            if (!viewer_byte_read(slot_glyph_codes + 3)) return ReadFailure::read_error;
            info.candidate_colour_mask = 0;
            // Only a viewer image with its built-in status line in place holds
            // settings worth writing back.
            if (viewer_byte_read(settings_end_offset - 1) &&
                viewer[status_line_offset] == token_colour &&
                viewer[status_line_offset + 2] == token_style_or_key) {
                std::memcpy(info.viewer_settings.data(), viewer, settings_end_offset);
                info.settings_loaded = true;
            }
        } else {
            if (!viewer_byte_read(colour_byte)) return ReadFailure::read_error;
            info.candidate_colour_mask = viewer[colour_byte];
        }
    }
    if (info.place == InformationPlace::appended) info.image_size = mz_image_size(buffer);
    return ReadFailure::none;
}

bool largest_congruent_below(uint64_t position, uint64_t limit, uint64_t& found) {
    uint64_t residue = position % far_pointer_reach;
    if (limit <= residue) return false;
    found = limit - 1 - (limit - 1 - residue) % far_pointer_reach;
    return true;
}

namespace {

// Reads at a position counted from the viewer image.
bool read_at_position(ProgramInput& input, const ProgramInformation& info, uint64_t at,
                      void* destination, size_t count, size_t& got) {
    got = 0;
    uint64_t position = static_cast<uint64_t>(info.header_bytes) + at;
    if (position > static_cast<uint64_t>(info.file_size)) return false;
    if (!seek_program(input, position)) return false;
    int64_t read = read_program(input, destination, count);
    if (read < 0) return false;
    got = static_cast<size_t>(read);
    return true;
}

// In a program of more than 1 MB the far pointers keep the positions modulo
// 1 MB (the segment word holds only 16 bits). The glyph code list ends the
// file and is shorter than 1 MB, so its position is the largest congruent one
// below the end of the load module; the picture table comes right before it
// (at most 252 entries), so its position is the largest congruent one below
// the list's.
bool locate_large_information(ProgramInformation& info, FarPointer table, FarPointer codes) {
    uint64_t module_end = static_cast<uint64_t>(info.file_size) - info.header_bytes;
    return largest_congruent_below(position_of(codes), module_end, info.glyph_codes_at) &&
           largest_congruent_below(position_of(table), info.glyph_codes_at, info.picture_table_at);
}

} // namespace

bool read_at(ProgramInput& input, const ProgramInformation& info, FarPointer where,
             void* destination, size_t count, size_t& got) {
    return read_at_position(input, info, position_of(where), destination, count, got);
}

ReadFailure load_program_information(ProgramInput& input, ProgramInformation& info) {
    const uint8_t* viewer = info.read_buffer.data() + info.header_bytes;
    FarPointer table = read_far_pointer(viewer + slot_picture_table);
    FarPointer codes = read_far_pointer(viewer + slot_glyph_codes);
    info.picture_table.fill(0);
    info.picture_table_at = position_of(table);
    info.glyph_codes_at = position_of(codes);
    info.large_program =
        static_cast<uint64_t>(info.file_size) - info.header_bytes > far_pointer_reach - 1;
    if (info.large_program && !locate_large_information(info, table, codes))
        return ReadFailure::pointer_error;
    if (!read_at_position(input, info, info.picture_table_at, info.picture_table.data(),
                          picture_table_size, info.picture_table_bytes))
        return ReadFailure::pointer_error;
    size_t code_bytes = 0;
    if (!read_at_position(input, info, info.glyph_codes_at,
                          info.read_buffer.data() + signature_block_size, 2 * max_glyphs,
                          code_bytes))
        return ReadFailure::pointer_error;
    info.glyph_count = code_bytes / 2;
    info.colour_mask = info.candidate_colour_mask;
    info.picture_table_loaded = true;
    // The document status line, up to its line end, when the document has one.
    FarPointer status = read_far_pointer(info.viewer_settings.data() + slot_status_line);
    if (info.settings_loaded && !info.large_program && position_of(status) != status_line_offset) {
        size_t got = 0;
        if (read_at(input, info, status, info.status_line.data(), status_line_capacity, got)) {
            size_t end = 0;
            while (end + 1 < got && info.status_line[end] != token_line_end)
                end += item_length(info.status_line[end]);
            info.status_size = end + 1 < got ? end + token_size : 0;
        }
    }
    info.info_present = true;
    return ReadFailure::none;
}

ReadFailure search_appended_information(ProgramInput& input, ProgramInformation& info) {
    if (info.image_size == 0 || info.image_size >= info.file_size) return ReadFailure::none;
    if (!seek_program(input, info.image_size)) return ReadFailure::read_error;
    int64_t got = read_program(input, info.read_buffer.data(), appended_read_size);
    if (got < 0) return ReadFailure::read_error;
    size_t read = static_cast<size_t>(got);
    if (read < appended_signature_at + sizeof program_signature ||
        !has_signature(info.read_buffer.data() + appended_signature_at))
        return ReadFailure::none;
    info.glyph_count = read > signature_block_size ? (read - signature_block_size) / 2 : 0;
    info.colour_mask = info.candidate_colour_mask;
    info.info_present = true;
    return ReadFailure::none;
}

ReadFailure seek_to_document(ProgramInput& input, const ProgramInformation& info) {
    return seek_program(input, info.document_offset) ? ReadFailure::none : ReadFailure::read_error;
}

bool glyph_code_of(const ProgramInformation& info, size_t index, uint16_t& code) {
    if (!info.info_present || index >= info.glyph_count) return false;
    const uint8_t* entry = info.read_buffer.data() + signature_block_size + 2 * index;
    code = read_le16(entry);
    return true;
}

namespace {

// Picture k's position in a program of more than 1 MB. The blocks lie one
// after another before picture 0, which lies right before the table, and each
// is shorter than 1 MB; so from the table backwards each block's position is
// the largest congruent one below the block after it. Entries equal to
// picture 0's are pictures that failed, and are picture 0.
bool large_picture_position(const ProgramInformation& info, size_t k, uint64_t& position) {
    size_t entries = static_cast<size_t>((info.glyph_codes_at - info.picture_table_at) / 4);
    if (entries == 0 || k >= entries || 4 * entries > info.picture_table_bytes) return false;
    const uint8_t* table = info.picture_table.data();
    auto raw = [table](size_t i) { return read_far_pointer(table + 4 * i); };
    auto same = [](FarPointer a, FarPointer b) {
        return a.offset == b.offset && a.segment == b.segment;
    };
    uint64_t next = 0;
    if (!largest_congruent_below(position_of(raw(0)), info.picture_table_at, next)) return false;
    if (k == 0 || same(raw(k), raw(0))) {
        position = next;
        return true;
    }
    for (size_t i = entries - 1; i >= k; --i) {
        if (same(raw(i), raw(0))) continue;
        if (!largest_congruent_below(position_of(raw(i)), next, next)) return false;
    }
    position = next;
    return true;
}

} // namespace

bool picture_is_builtin(const ProgramInformation& info, size_t k) {
    if (!info.picture_table_loaded || k == 0 || 4 * (k + 1) > info.picture_table_bytes)
        return false;
    return std::memcmp(info.picture_table.data() + 4 * k, info.picture_table.data(), 4) == 0;
}

bool picture_position(const ProgramInformation& info, size_t k, uint64_t& position) {
    if (!info.picture_table_loaded || 4 * (k + 1) > info.picture_table_bytes) return false;
    if (info.large_program) {
        if (!large_picture_position(info, k, position)) return false;
        position += info.header_bytes;
        return true;
    }
    FarPointer entry = read_far_pointer(info.picture_table.data() + 4 * k);
    position = static_cast<uint64_t>(info.header_bytes) + position_of(entry);
    return true;
}

} // namespace quill
