// Writes benchmark sources: GB2312 Chinese and ASCII text in lines of realistic
// length, with every kind of command of the source language and a few
// pictures, the same bytes for the same seed and size.
#pragma once

#include <cstdint>
#include <string>

namespace quill::bench {

// Writes `size` bytes (within one line) of source text to `directory`/doc.txt
// and the pictures it names (pic1.bmp, pic2.bmp) beside it. Returns false
// when a file cannot be written.
bool write_benchmark_source(const std::string& directory, uint64_t size, uint32_t seed);

} // namespace quill::bench
