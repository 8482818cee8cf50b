// A deliberately plain check of what the compile pass must always produce,
// written from the rules of the format rather than from the pass: items
// complete, line ends only as 0x0A 0x09, one end token at the end, lines within
// 80 columns, glyph references inside the glyph list, and a document status
// line of at most 160 bytes that is one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quill_test {

// `written`: every byte the pass wrote, in order; `viewer`: the viewer image
// after the pass (far pointers 0, 5 and 7). Returns the problems found, empty
// when the output is well formed.
std::vector<std::string> check_compiled_output(const std::vector<uint8_t>& written,
                                               const uint8_t* viewer, size_t glyph_count);

} // namespace quill_test
