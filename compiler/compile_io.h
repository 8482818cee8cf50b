// How the compile pass meets its caller: the reading, writing and turning
// indicator that the caller gives it, and the result it gives back.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quill {

struct CompileIo {
    void* context = nullptr;
    // Reads up to `size` bytes of source; returns 0 at the end. Ends the run
    // itself (text_file " read error.") when the read fails.
    size_t (*read_source)(void* context, uint8_t* buffer, size_t size) = nullptr;
    // Appends bytes to the generated program behind what was written before
    // (flush_output). Ends the run itself on a write error. The bytes stay
    // untouched until the next write_output or finish_output returns, so the
    // caller may write them on another thread meanwhile.
    void (*write_output)(void* context, const uint8_t* bytes, size_t size) = nullptr;
    // Called once, last, before the pass returns and its buffers go: returns
    // when every byte given to write_output is written. Ends the run itself
    // on a write error. May be null when write_output writes at once.
    void (*finish_output)(void* context) = nullptr;
    // Turning indicator, one step per line end (also one that closes the
    // status line), or nothing. The steps come in batches, given before every
    // read and write and before the pass returns, so the console shows the
    // same bytes in the same order as one call per line end.
    void (*spin_steps)(void* context, size_t count) = nullptr;
};

enum class CompileStatus {
    done,
    // The document has more different Chinese characters than the glyph list
    // holds. The pass stopped there: nothing after it was read or written.
    too_many_glyphs,
};

struct CompileResult {
    CompileStatus status = CompileStatus::done;
    // Bytes given to write_output: when done, the document and the document
    // status line.
    uint32_t written = 0;
};

} // namespace quill
