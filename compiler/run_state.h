// The compiler's run state: the names, options, open files, work blocks and
// the in-memory header and viewer image that every step reads and writes.
#pragma once

#include "common/block_writer.h"
#include "common/host.h"
#include "common/program_layout.h"
#include "common/work_block.h"
#include "compiler/glyph_list.h"
#include "compiler/picture_names.h"

#include <cstddef>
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

// The generated program's blocks written on a second thread while the compile
// pass fills the next, and the indicator steps held back until the block
// before them is written.
struct OutputBehind {
    BlockWriter writer;
    bool running = false; // the thread is there
    bool in_hand = false; // a block was handed over and not waited for yet
    size_t held_spins = 0;
    void (*spin_steps)(void* context, size_t count) = nullptr;
    void* spin_context = nullptr;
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
    OutputBehind behind;

    uint8_t header[header_size] = {};
    uint8_t viewer[viewer_size] = {};

    GlyphList glyphs;
    PictureNames pictures;

    uint8_t input_block[work_block_size] = {};
    uint8_t output_block[work_block_size] = {};
};

} // namespace quill
