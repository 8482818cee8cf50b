// The commands of the source language: what each writes into the document or
// the viewer settings, and when it is refused and shown as text.
#pragma once

#include "compiler/compile_state.h"

namespace quill {

enum class CommandResult { done, end_of_text };

// Runs the command whose letter is the next unread byte (the backquote has
// been taken and a letter is there); the caller passes the letter as it read
// it, so the jump on it need not wait for the reader. A refused command
// places the backquote and leaves the letter to be read as text.
CommandResult run_command(CompileState& s, uint8_t letter);

} // namespace quill
