// What a GB2312 source text shows on its way to the compile pass, for the
// warnings after it: whether it looks like UTF-8, and the characters that
// have no glyph in the font, with their lines and columns.
#pragma once

#include "common/utf8_text.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quill {

// Characters without a glyph are named up to this many, then counted.
inline constexpr int glyph_warning_limit = 10;

struct SourceWatch {
    Utf8Check utf8;
    TextPosition position; // of the next byte; a double-width character is one column
    bool lead_pending = false;
    uint8_t lead = 0;
    TextPosition lead_position;
    bool ended = false;         // the end-of-text byte was seen
    std::string glyph_warnings; // lines, each ending in CR LF
    uint64_t glyphless = 0;     // characters without a glyph, named or not
};

// Follows the source bytes as the compile pass reads them.
void watch_source(SourceWatch& watch, const uint8_t* bytes, size_t size);
// The same, byte by byte: the model that watch_source must agree with.
void watch_source_plainly(SourceWatch& watch, const uint8_t* bytes, size_t size);

// The warning lines for the text `name`, each ending in CR LF; empty when
// there is nothing to say. A text that looks like UTF-8 gets that one line.
std::string source_warnings(const SourceWatch& watch, const std::string& name);

} // namespace quill
