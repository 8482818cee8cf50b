// Writing the compiled document: characters with line wrapping and line-start
// tokens, tokens that overwrite a pending one, anchors at the line start, line
// ends and output chunks, and the document status line.
#pragma once

#include "common/document.h"
#include "compiler/compile_state.h"

#include <cstddef>
#include <cstdint>

namespace quill {

// The line-start tokens of the first line.
void start_document(CompileState& s);

// The line rules, shared by place and the text-run engine. Characters may
// start in the columns before the wrap column; one that would start at it or
// beyond goes to a new line.
inline int columns_before_wrap(int column) {
    return column < wrap_column ? wrap_column - column : 0;
}
// Every line starts with a colour and a style token: at column 0, those not
// pending yet are written before the first character.
void write_line_start_tokens(CompileState& s);
inline void start_line_if_new(CompileState& s) {
    // Most lines have both from their line end already: one test, seldom true.
    const bool tokens_due =
        (s.column == 0) & !(s.pending[colour_kind].set & s.pending[style_kind].set);
    if (tokens_due) write_line_start_tokens(s);
}
// Characters of `columns` columns were placed: no token is pending any more.
inline void characters_placed(CompileState& s, int columns) {
    s.column += columns;
    clear_pending(s.pending);
}

// Places a character of `size` bytes and `width` columns, ending the line
// first when it would start at the wrap column or beyond.
void place(CompileState& s, const uint8_t* bytes, size_t size, int width);
void place_byte(CompileState& s, uint8_t b);

// A line end, for a line feed of the source or a full line; closes an open
// status block instead.
void new_line(CompileState& s);
// A tab: spaces up to the next multiple of 8 columns.
void tab(CompileState& s);

// Sets a colour, style or key-mask token, overwriting the pending one.
void put_token(CompileState& s, TokenKind kind, uint8_t value);
// Makes room for put_token before a command changes the state it writes, so
// the change lands in the document when the status line is full.
void make_room_for_token(CompileState& s, TokenKind kind);
// Appends a token that has no pending rule (hot-key mark, picture, skip).
void append_token(CompileState& s, uint8_t code, uint8_t operand);
// Puts an anchor in front of everything on the current line.
void insert_at_line_start(CompileState& s, uint8_t code, uint8_t operand);

// Closes the status block when an item of `size` bytes would leave no room
// for its line end; the item then goes to the document.
void make_room(CompileState& s, size_t size);

// Opens a link: its own colour when it differs, the link token and the
// highlight token. The caller makes room for them first.
void open_link(CompileState& s, uint8_t own_colour, uint8_t highlight);
// A backslash while a link is open: restores the colour in effect.
void close_link(CompileState& s);

// The exclamation-mark command.
void toggle_status_block(CompileState& s);

// Glyph reference bytes of a double-width code. When the glyph list is full
// the reference is not ok and the pass fails (too_many_glyphs): the caller
// stops at once, or, like a text run, fills only the buffer until the main
// loop sees the status, so nothing more is read, written or shown.
GlyphRef glyph_reference(CompileState& s, uint16_t code);

// Closes an open status block, ends the document, writes it and the document
// status line out and sets the far pointers. Returns the bytes written.
uint32_t finish_document(CompileState& s);

} // namespace quill
