// Runs the compile pass in memory: the source from a string, the output into
// byte vectors (one per write), a viewer image with the template's values.
#pragma once

#include "common/work_block.h"
#include "compiler/compile_pass.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quill_test {

// GB2312 codes used by the tests' interface glyph list: "内" stands at 33.
inline constexpr uint16_t code_nei = 0xC4DA;
inline constexpr uint16_t code_a = 0xB0A1; // 啊

struct CompileRun {
    std::vector<std::vector<uint8_t>> writes;
    std::vector<uint8_t> viewer;
    quill::GlyphList glyphs;
    quill::PictureNames pictures;
    quill::CompileStatus status = quill::CompileStatus::done;
    uint32_t returned = 0; // the bytes the pass says it wrote
    int spins = 0;

    std::vector<uint8_t> written() const;  // all writes joined
    std::vector<uint8_t> document() const; // up to and with the end token
    std::vector<uint8_t> status_line() const;
};

// The viewer bytes the pass may change, as the template holds them.
std::vector<uint8_t> template_viewer();

// Compiles `source`, handing out at most `read_size` bytes per read.
CompileRun compile_text(const std::string& source, size_t read_size = quill::largest_read);

} // namespace quill_test
