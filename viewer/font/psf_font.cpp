/*
 * Extracts 95 character bitmaps from a console font in three steps that share one PsfFile. The
 * header gives the glyph size, count and offset; next a map from character to glyph number is
 * built; then the glyphs are copied in character order by seeking. The map must be complete before
 * copying, because the table that fills it lies behind the glyphs. Errors end the tool, so no step
 * returns a status.
 */
#include "viewer/font/psf_font.h"

#include <cstdio>

#include "font_tools/tool_failure.h"

namespace quill {

namespace {

// Negative because 0 is a valid glyph number.
constexpr int no_glyph = -1;
constexpr size_t psf1_header_size = 4;
constexpr size_t psf2_header_size = 32;
constexpr uint32_t psf2_has_unicode_table = 1;

struct PsfFile {
    std::FILE* file = nullptr;
    std::string path;
    uint32_t glyph_count = 0;
    uint32_t glyph_bytes = 0;
    long glyphs_at = 0;
    bool has_table = false;
    bool is_psf2 = false;
    int glyph_of_code[ascii_last + 1];
};

// Reads a little-endian word: 10 00 00 00 gives 16. The casts come before the shifts, since a byte
// would otherwise be promoted to signed int and shifting it by 24 could overflow.
uint32_t word32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void read_exactly(PsfFile& f, uint8_t* to, size_t count) {
    if (std::fread(to, 1, count, f.file) != count) fail_and_exit(f.path, "is cut short.");
}

void read_header(PsfFile& f) {
    uint8_t header[psf2_header_size];
    // Four bytes are the whole PSF1 header and also hold the PSF2 signature, so the format is
    // known before more is read.
    read_exactly(f, header, psf1_header_size);
    if (header[0] == 0x36 && header[1] == 0x04) {
        uint8_t mode = header[2];
        f.glyph_count = (mode & 0x01) != 0 ? 512 : 256;
        f.glyph_bytes = header[3];
        f.has_table = (mode & 0x06) != 0;
        f.glyphs_at = static_cast<long>(psf1_header_size);
        if (f.glyph_bytes != font_glyph_rows) fail_and_exit(f.path, "does not hold 8x16 glyphs.");
        return;
    }
    if (header[0] != 0x72 || header[1] != 0xB5 || header[2] != 0x4A || header[3] != 0x86)
        fail_and_exit(f.path, "is not a PSF font.");
    read_exactly(f, header + psf1_header_size, psf2_header_size - psf1_header_size);
    f.is_psf2 = true;
    // The glyphs start where the file says its header ends, so a header longer than 32 bytes is
    // skipped correctly.
    uint32_t header_size = word32(header + 8);
    f.has_table = (word32(header + 12) & psf2_has_unicode_table) != 0;
    f.glyph_count = word32(header + 16);
    f.glyph_bytes = word32(header + 20);
    uint32_t height = word32(header + 24);
    uint32_t width = word32(header + 28);
    if (width != 8 || height != font_glyph_rows || f.glyph_bytes != font_glyph_rows)
        fail_and_exit(f.path, "does not hold 8x16 glyphs.");
    // With 16 bytes per glyph, these limits keep the glyph data within 0x100000 bytes, so the
    // 32-bit products used for offsets cannot wrap.
    if (header_size < psf2_header_size || header_size > 0x10000 || f.glyph_count > 0x10000)
        fail_and_exit(f.path, "has a damaged header.");
    f.glyphs_at = static_cast<long>(header_size);
}

// The first glyph mapped to a character wins; values outside printable ASCII are ignored, which
// also drops the bytes of longer UTF-8 characters.
void map_code(PsfFile& f, uint32_t value, int glyph) {
    if (value >= ascii_first && value <= ascii_last && f.glyph_of_code[value] == no_glyph)
        f.glyph_of_code[value] = glyph;
}

// The unicode table follows the glyphs: for each glyph its characters, then a terminator;
// a sequence marker starts combined sequences, which never stand for a single character.
void read_unicode_table(PsfFile& f) {
    long table_at = f.glyphs_at + static_cast<long>(f.glyph_count * f.glyph_bytes);
    if (std::fseek(f.file, table_at, SEEK_SET) != 0) fail_and_exit(f.path, "is cut short.");
    uint32_t terminator = f.is_psf2 ? 0xFF : 0xFFFF;
    uint32_t sequence_start = f.is_psf2 ? 0xFE : 0xFFFE;
    int glyph = 0;
    bool in_sequence = false;
    // Terminators alone advance the glyph number, so a table with too few of them runs into the
    // end of the file and fails in read_exactly.
    while (static_cast<uint32_t>(glyph) < f.glyph_count) {
        uint8_t unit[2];
        size_t unit_size = f.is_psf2 ? 1 : 2;
        read_exactly(f, unit, unit_size);
        uint32_t value = f.is_psf2 ? unit[0] : static_cast<uint32_t>(unit[0] | unit[1] << 8);
        if (value == terminator) {
            ++glyph;
            in_sequence = false;
        } else if (value == sequence_start) {
            in_sequence = true;
        } else if (!in_sequence) {
            // In PSF2 the table is UTF-8: a byte below 0x80 is a whole character.
            map_code(f, value, glyph);
        }
    }
}

} // namespace

void read_psf_ascii(const std::string& path, ViewerFont& font) {
    PsfFile f;
    f.path = path;
    for (int& glyph : f.glyph_of_code)
        glyph = no_glyph;
    f.file = std::fopen(path.c_str(), "rb");
    if (f.file == nullptr) fail_and_exit(path, "open error.");
    read_header(f);
    if (f.has_table) {
        read_unicode_table(f);
    } else {
        // Codes beyond a short font stay at no_glyph and are reported by the loop below.
        for (int code = ascii_first; code <= ascii_last; ++code)
            if (static_cast<uint32_t>(code) < f.glyph_count) f.glyph_of_code[code] = code;
    }
    for (int code = ascii_first; code <= ascii_last; ++code) {
        int glyph = f.glyph_of_code[code];
        if (glyph == no_glyph) {
            char text[48];
            std::snprintf(text, sizeof text, "has no glyph for the character 0x%02X.", code);
            fail_and_exit(path, text);
        }
        // In a PSF1 font without a table, 'A' (0x41) lies at 4 + 65 * 16 = 1044.
        long at = f.glyphs_at + static_cast<long>(static_cast<uint32_t>(glyph) * f.glyph_bytes);
        if (std::fseek(f.file, at, SEEK_SET) != 0) fail_and_exit(path, "is cut short.");
        read_exactly(f, glyph_rows_of(font, code), font_glyph_rows);
    }
    std::fclose(f.file);
}

} // namespace quill
