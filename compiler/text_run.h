// The text-run engine: the compile pass's fast path for runs of ordinary
// characters and the commands and line ends that end them. It places what
// place would, character by character, and keeps to the same line rules
// (compile_output.h).
#pragma once

#include "common/source_language.h"
#include "compiler/compile_state.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quill {

// Source bytes that can start a text run: those placed as themselves (all
// below the double-width range but the bytes the pass ignores, line feed,
// tab, CR, text end, the command character and the backslash) and glyph leads.
inline constexpr std::array<bool, 256> text_run_start = [] {
    std::array<bool, 256> start{};
    for (int b = last_ignored_control + 1; b < 0x100; ++b)
        start[b] = true;
    for (uint8_t b :
         {tab_byte, line_feed, carriage_return, text_end_byte, backslash, command_character})
        start[b] = false;
    return start;
}();

// What place_text did: whether it took any source bytes, and whether a
// command ended the text.
struct TextTaken {
    bool any = false;
    bool text_ended = false;
};

// Places runs of ordinary characters (single-width bytes, glyph references
// and, with box conversion, box pieces) straight from the source reader's
// unread bytes, of which the first is one of text_run_start: each as many as
// come before anything else and before the line must wrap (a full line ends
// first, as placing a character would end it), and between them
// the commands, line feeds, tabs and CRs that end them, as the read loop
// takes those, while more than the guaranteed look-ahead is unread and the
// pass has not failed. Skips what it takes, and takes nothing when the run
// cannot start here (always in the status block). The same bytes as placing
// each character by itself.
TextTaken place_text(CompileState& s);

} // namespace quill
