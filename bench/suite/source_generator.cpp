#include "bench/suite/source_generator.h"

#include <cstdio>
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
    int links = 0;

    int pick(int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); }

    void word() { line += words[pick(static_cast<int>(std::size(words)))]; }
    void chinese(int count) {
        for (int i = 0; i < count; ++i) {
            line += static_cast<char>(0xB0 + pick(40)); // GB2312 level 1 rows
            line += static_cast<char>(0xA1 + pick(94));
        }
    }
    // One command of the source language, chosen at random.
    void command() {
        char buffer[32];
        switch (pick(14)) {
        case 0:
            std::snprintf(buffer, sizeof buffer, "`c%02x", pick(256));
            line += buffer;
            break;
        case 1:
            line += "`u";
            break;
        case 2:
            line += "`a";
            break;
        case 3:
            line += "`=";
            break;
        case 4:
            std::snprintf(buffer, sizeof buffer, "`x%02x", 0x0B + pick(0x96));
            line += buffer;
            break;
        case 5:
            std::snprintf(buffer, sizeof buffer, "`k%c", 'a' + pick(26));
            line += buffer;
            break;
        case 6:
            std::snprintf(buffer, sizeof buffer, "`t%c", 'a' + pick(26));
            line += buffer;
            break;
        case 7:
            line += pick(2) ? "`dpd" : "`epd";
            break;
        case 8:
            if (links < 99) {
                ++links;
                line += "`\\\xC1\xB4\xBD\xD3 link\\";
            }
            break;
        case 9:
            std::snprintf(buffer, sizeof buffer, "`#%02d", 1 + pick(99));
            line += buffer;
            break;
        case 10:
            line += pick(2) ? "`{pic1}" : "`<01";
            break;
        case 11:
            std::snprintf(buffer, sizeof buffer, "`s%02d", 1 + pick(8));
            line += buffer;
            break;
        case 12:
            line += "`r\xA9\xB0\xA9\xA4\xA9\xB4`r";
            break; // a small box corner run
        default:
            line += "``";
            break;
        }
    }
    bool flush() {
        line += '\n';
        bool ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
        line.clear();
        return ok;
    }
};

bool write_picture(const std::string& path, int width, int height, int colour_step) {
    const int row_bytes = (width + 1) / 2, stride = (row_bytes + 3) / 4 * 4;
    std::vector<unsigned char> bmp(118 + static_cast<size_t>(stride) * height, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<uint32_t>(bmp.size()));
    put32(10, 118);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    bmp[26] = 1;
    bmp[28] = 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < row_bytes; ++x)
            bmp[118 + static_cast<size_t>(y * stride + x)] =
                static_cast<unsigned char>(((x + y) * colour_step) & 0xFF);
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
    Writer w{file, {}, std::mt19937(seed)};
    w.line = "`c1fBenchmark \xCE\xC4\xB5\xB5`l20`[8e\xB2\xE2\xCA\xD4`|_878b8b878e8a";
    bool ok = w.flush();
    w.line = "`!`c1f Status \xD7\xB4\xCC\xAC `!`{pic2}";
    ok = ok && w.flush();
    uint64_t written = 0;
    while (ok && written < size) {
        // Columns are counted roughly; the compiler wraps what goes past 79.
        int target = 20 + w.pick(56);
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
        written += w.line.size() + 1;
        ok = w.flush();
    }
    return std::fclose(file) == 0 && ok;
}

} // namespace quill::bench
