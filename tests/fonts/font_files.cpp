/*
 * Reads a file unchanged, in binary mode, into a byte vector.
 */
#include "font_files.h"

#include <fstream>
#include <iterator>

std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
