// Turns a compiled document back into text: readable text, or with /e a source
// text that compiles to the same document.
#pragma once

#include "common/console.h"
#include "common/document.h"
#include "common/program_layout.h"
#include "common/work_block.h"
#include "extractor/output_block.h"
#include "extractor/program_input.h"

#include <cstddef>
#include <cstdint>

namespace quill {

// The document is read through a window of at most this many bytes.
inline constexpr size_t window_capacity = largest_read;
// No item writes more than this many bytes of text (with /e an item can bring
// the commands that come before it, such as a status line).
inline constexpr size_t longest_item_text = 4096;
// The output block is flushed once more than this is waiting.
inline constexpr size_t output_flush_level = work_block_size - longest_item_text - 32;
// With /e an item is decoded with up to this many bytes of the document
// after it at hand (the window is refilled before fewer are left).
inline constexpr size_t decode_lookahead = 4096;

struct InputWindow {
    uint8_t* bytes = nullptr; // at least window_capacity bytes, owned by the caller
    size_t start = 0;         // first unread byte
    size_t count = 0;         // unread bytes
    bool exhausted = false;
};

// With /e: what compiling the text written so far leaves in the compiler, so
// that each item is written in the form that gives it back.
struct CompilerModel {
    // A change of the kind would overwrite the token last written.
    bool colour_pending = true;
    bool style_pending = true;
    bool keys_pending = false;
    bool link_open = false;
    int column = 0; // columns used on the line so far
    // The line-start colour and style tokens still to come on this line.
    bool line_start_colour = true;
    bool line_start_style = true;
    bool box_conversion = false;
};

// With /e: what the text carries besides the document.
struct SourceExtras {
    const uint8_t* viewer = nullptr;      // settings_end_offset bytes of the viewer, or none
    const uint8_t* status_line = nullptr; // the document status line with its line end
    size_t status_size = 0;
    unsigned picture_count = 0; // pictures the program names
    // Set when read ahead: one bit for each picture the document shows.
    bool pictures_known = false;
    uint8_t document_pictures[32] = {};
};

struct UncompileState {
    bool save_commands = false;
    bool info_present = false;
    // Glyph code list: little-endian words of first byte * 256 + second.
    const uint8_t* glyph_code_bytes = nullptr;
    size_t glyph_count = 0;
    uint8_t colour_mask = 0;

    uint8_t current_style = 0x10;
    uint8_t current_colour = 0x07;
    uint8_t enabled_keys = 0xFF;
    unsigned highest_picture = 0;

    CompilerModel model;
    SourceExtras extras;
    size_t glyphs_entered = interface_glyph_count; // glyphs the text has listed
    unsigned links_opened = 0;
    bool status_written = false;
    bool settings_written = false;
    size_t label_bytes_used = 0; // label bytes that lists of glyphs overwrote
    uint8_t label_listed[status_label_text_length] = {}; // what they wrote there
    bool trial = false;                                  // decoding ahead: no look-ahead of its own
    // The status line is being written: in the middle of the text, or as its
    // last piece, behind which comes only the text's end.
    enum class StatusLine { none, inside, last } status_line = StatusLine::none;
    Spinner* spinner = nullptr; // uncompile turns it once per line end when set
};

// Decodes the item at `item`, of which `available` bytes are at hand, and
// writes its text to `out` (room for longest_item_text bytes). Returns the
// bytes it consumed, or 0 at the end token and for an item cut off by the end
// of the data.
size_t decode_item(UncompileState& state, const uint8_t* item, size_t available, uint8_t* out,
                   size_t& out_size);

// With /e: reads the document from `start` to its end token and notes in the
// extras the pictures it shows, then seeks back to `start`. False on a read
// or seek that fails.
bool scan_document_pictures(UncompileState& state, ProgramInput& input, InputWindow& window,
                            uint64_t start);

enum class UncompileFailure { none, read_error, write_error };

// Reads the document from the input's current position to its end token (or
// the end of the file), writes the text and its closing 0x1A through the
// output block, and flushes it. Unless the sink discards, a block of its own
// and a second thread write each filled block while the next one fills; all
// is written when it returns.
UncompileFailure uncompile(UncompileState& state, ProgramInput& input, InputWindow& window,
                           OutputBlock& output, OutputSink& sink);

} // namespace quill
