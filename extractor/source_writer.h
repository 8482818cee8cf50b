// With /e: writes each item of a compiled document as the source text that
// compiles back to it. A model of what the compiler makes of the text written
// so far decides where a token needs a command the defaults would leave out.
#pragma once

#include "extractor/item_text.h"
#include "extractor/uncompiler.h"

#include <cstddef>
#include <cstdint>

namespace quill {

// Decodes the item at `item`, with `available` bytes of the document from
// there, into `out`. Returns the bytes consumed: 0 at the end token or for an
// item cut off by the end of the data, and also 0, with text written, when
// the text that comes before the item is too long for one call.
size_t decode_source_item(UncompileState& s, const uint8_t* item, size_t available, TextOut& out);

// The common items whose text needs neither look-ahead nor a status block
// before it (font characters, and most tokens but pictures and links),
// decoded as decode_source_item does; 0, with nothing written, for any other
// item. At least link_item_size + token_size bytes are at hand for a token.
size_t quick_source_item(UncompileState& s, const uint8_t* item, size_t available, TextOut& out);

// What follows the document's last item, a piece a call: the glyphs and
// pictures that only the status line or replaced settings listed, the
// settings, and the status line. False once all is written.
bool finish_source(UncompileState& s, TextOut& out);

} // namespace quill
