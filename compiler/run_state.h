// The compiler's run state: the names, options, open files, work blocks and
// the in-memory header and viewer image that every step reads and writes.
#pragma once

#include "common/host.h"
#include "common/program_layout.h"
#include "common/work_block.h"
#include "compiler/glyph_list.h"
#include "compiler/picture_names.h"

#include <cstdint>
#include <string>

namespace quill {

struct Options {
    bool compress = false;         // /c
    bool save_information = false; // /e
    bool print = false;            // /p
    bool run_after = false;        // /r
    bool self_export = false;      // /s
    bool utf8 = false;             // /u: the text (and a UTF-8 UserHelp.Ini) is UTF-8
};

struct RunState {
    std::string text_file;
    std::string exe_file;
    std::string own_path;
    Options options;
    // Refuse programs that reach past their far pointers; off only where
    // benchmarks measure sources of any size.
    bool keep_within_reach = true;

    HostFile source = no_file;
    HostFile output = no_file;

    // Bytes of the generated program written behind its header.
    uint32_t output_position = 0;

    uint8_t header[header_size] = {};
    uint8_t viewer[viewer_size] = {};

    GlyphList glyphs;
    PictureNames pictures;

    uint8_t input_block[work_block_size] = {};
    uint8_t output_block[work_block_size] = {};
};

} // namespace quill
