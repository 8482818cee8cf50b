#include "bench/suite/source_generator.h"

#include "common/bmp_format.h"
#include "common/little_endian.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace quill::bench {
namespace {

const char* const words[] = {"the",    "document", "viewer", "window", "link",  "topic",
                             "colour", "picture",  "status", "line",   "key",   "scroll",
                             "text",   "of",       "and",    "with",   "shows", "reader"};

struct Writer {
    std::FILE* file;
    std::string line;
    std::mt19937 random;
    uint64_t size = 0;    // the source's planned length
    uint64_t written = 0; // bytes written so far
    int links = 0;

    int pick(int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); }

    void word() { line += words[pick(static_cast<int>(std::size(words)))]; }
    void chinese(int count) {
        for (int i = 0; i < count; ++i) {
            line += static_cast<char>(0xB0 + pick(40)); // GB2312 level 1 rows
            line += static_cast<char>(0xA1 + pick(94));
        }
    }
    void hex(int value) {
        const char* digits = "0123456789abcdef";
        line += digits[(value >> 4) & 15];
        line += digits[value & 15];
    }
    void decimal(int value) {
        line += static_cast<char>('0' + value / 10 % 10);
        line += static_cast<char>('0' + value % 10);
    }
    // A link's text: a word or Chinese, then its closing backslash.
    void link_text() {
        if (pick(2))
            word();
        else
            chinese(1 + pick(4));
        line += '\\';
    }
    // The document's 99 links, spread over its whole length.
    bool link_due() const {
        return links < 99 && written * 99 >= static_cast<uint64_t>(links) * size;
    }
    // One command of the source language, chosen at random (those that set
    // the status line and the line height stand in the opening lines).
    void command() {
        static const char* const keys[] = {"up", "pu", "ho", "dn", "pd", "en", "pp", "np", "f1"};
        static const char* const styles[] = {"`u", "`_", "`a", "`-", "`="};
        switch (pick(16)) {
        case 0:
        case 1:
            line += "`c";
            hex(pick(256));
            break;
        case 2:
            line += styles[pick(5)];
            break;
        case 3:
            line += "`x";
            hex(0x0B + pick(0x96));
            break;
        case 4:
            line += "`k";
            line += static_cast<char>('a' + pick(26));
            break;
        case 5:
            line += "`t";
            line += static_cast<char>('a' + pick(26));
            break;
        case 6:
            line += pick(2) ? "`d" : "`e";
            line += keys[pick(static_cast<int>(std::size(keys)))];
            break;
        case 7:
            if (!link_due()) break;
            ++links;
            switch (pick(3)) {
            case 0: // number, highlight and own colour
                line += "`\\";
                decimal(links);
                hex(pick(256));
                hex(pick(256));
                break;
            case 1: // highlight only, beginning with a letter so it is no link number
                line += "`\\";
                hex(0xA0 + pick(0x60));
                break;
            default: // all defaults
                line += "`\\";
                break;
            }
            link_text();
            break;
        case 8:
            line += "`#";
            decimal(1 + pick(99));
            break;
        case 9:
            line += "`<0";
            line += static_cast<char>('1' + pick(2));
            break;
        case 10:
            line += "`s";
            decimal(1 + pick(8));
            break;
        case 11: // a box drawn with the box conversion on
            line += "`r\xA9\xB0\xA9\xA4\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xB4`r";
            break;
        case 12:
            line += "\t";
            break;
        case 13:
            line += "\xA1\xA1"; // the full-width space
            break;
        case 14:
            line += "`x5c"; // a backslash that is text
            break;
        default:
            line += "``";
            break;
        }
    }
    bool flush() {
        line += '\n';
        bool ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
        written += line.size();
        line.clear();
        return ok;
    }
};

// A 16-colour BMP with an empty colour table: the compiler reads only the
// fields that place and size the pixel rows.
bool write_picture(const std::string& path, uint32_t width, uint32_t height, uint32_t colour_step) {
    const PictureGeometry g = picture_geometry(width, height);
    const uint32_t stride = g.row_bytes + g.fill;
    std::vector<uint8_t> bmp(bmp_header_size + static_cast<size_t>(stride) * height, 0);
    std::memcpy(bmp.data() + bmp_signature_field, bmp_signature, sizeof bmp_signature);
    write_le32(bmp.data() + bmp_file_size_field, static_cast<uint32_t>(bmp.size()));
    write_le32(bmp.data() + bmp_pixel_offset_field, static_cast<uint32_t>(bmp_header_size));
    write_le32(bmp.data() + bmp_info_size_field, bmp_info_size);
    write_le32(bmp.data() + bmp_width_field, width);
    write_le32(bmp.data() + bmp_height_field, height);
    write_le16(bmp.data() + bmp_planes_field, bmp_planes);
    write_le16(bmp.data() + bmp_bits_field, bmp_bits_per_pixel);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < g.row_bytes; ++x)
            bmp[bmp_header_size + static_cast<size_t>(y * stride + x)] =
                static_cast<uint8_t>(((x + y) * colour_step) & 0xFF);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bmp.data(), 1, bmp.size(), file) == bmp.size();
    return std::fclose(file) == 0 && ok;
}

} // namespace

bool write_benchmark_source(const std::string& directory, uint64_t size, uint32_t seed) {
    if (!write_picture(directory + "/pic1.bmp", 48, 36, 0x11) ||
        !write_picture(directory + "/pic2.bmp", 88, 54, 0x23))
        return false;
    std::FILE* file = std::fopen((directory + "/doc.txt").c_str(), "wb");
    if (!file) return false;
    Writer w{file, {}, std::mt19937(seed), size};
    // The title with the line height, the status label and colours; the
    // document's own status line; the two pictures, named once each.
    w.line = "`c1fBenchmark \xCE\xC4\xB5\xB5`l20`[8e=\xB2\xE2\xCA\xD4]`|_878b8b878e8a";
    bool ok = w.flush();
    w.line = "`!`c1f Status \xD7\xB4\xCC\xAC `!`{pic1}`{pic2}";
    ok = ok && w.flush();
    while (ok && w.written < size) {
        // Columns are counted roughly; one line in twenty is a paragraph
        // that the compiler wraps.
        int target = w.pick(20) == 0 ? 80 + w.pick(160) : 20 + w.pick(56);
        int columns = 0;
        while (columns < target) {
            int kind = w.pick(10);
            if (kind < 5) {
                w.word();
                w.line += ' ';
                columns += 7;
            } else if (kind < 8) {
                w.chinese(1 + w.pick(6));
                columns += 7;
            } else {
                w.command();
                columns += 2;
            }
        }
        ok = w.flush();
    }
    return std::fclose(file) == 0 && ok;
}

} // namespace quill::bench
