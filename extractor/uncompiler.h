// Turns a compiled document back into text: readable text, or with /e a source
// text that compiles to the same document.
#pragma once

#include "common/console.h"
#include "common/work_block.h"
#include "extractor/output_block.h"
#include "extractor/program_input.h"

#include <cstddef>
#include <cstdint>

namespace quill {

// The document is read through a window of at most this many bytes.
inline constexpr size_t window_capacity = largest_read;
// No item writes more than this many bytes of text.
inline constexpr size_t longest_item_text = 24;
// The output block is flushed once more than this is waiting.
inline constexpr size_t output_flush_level = 65504;

struct InputWindow {
    uint8_t* bytes = nullptr; // at least window_capacity bytes, owned by the caller
    size_t start = 0;         // first unread byte
    size_t count = 0;         // unread bytes
    bool exhausted = false;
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
    Spinner* spinner = nullptr; // uncompile turns it once per line end when set
};

// Decodes the item at `item`, of which `available` bytes are at hand, and
// writes its text to `out` (room for longest_item_text bytes). Returns the
// bytes it consumed, or 0 at the end token and for an item cut off by the end
// of the data.
size_t decode_item(UncompileState& state, const uint8_t* item, size_t available, uint8_t* out,
                   size_t& out_size);

enum class UncompileFailure { none, read_error, write_error };

// Reads the document from the input's current position to its end token (or
// the end of the file), writes the text and its closing 0x1A through the
// output block, and flushes it. Unless the sink discards, a block of its own
// and a second thread write each filled block while the next one fills; all
// is written when it returns.
UncompileFailure uncompile(UncompileState& state, ProgramInput& input, InputWindow& window,
                           OutputBlock& output, OutputSink& sink);

} // namespace quill
