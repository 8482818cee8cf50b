// Console helpers of quillex and unquill: teletype-style output with a tracked
// cursor column, keys from standard input, and the shared question, progress
// and turning-indicator lines.
#pragma once

#include <cstddef>

namespace quill {

// Writes bytes as they are and flushes them; CR returns the tracked column
// to 0, backspace moves it left, other bytes except LF advance it (wrapping at
// 80 columns as the teletype does).
void print_bytes(const char* bytes, size_t size);
// Writes a zero-terminated text.
void print_message(const char* text);
// Column of the cursor, counting from 0.
int console_column();
// Pads with blanks up to the column unless the cursor already stands there or
// beyond.
void move_to_column(int column);

inline constexpr int key_escape = 0x1B;
inline constexpr int key_other = 0x100; // an escape sequence from a terminal

// Waits for one key: its byte, key_escape for a lone ESC, key_other for a
// terminal's escape sequence. End of input counts as Esc. A terminal is read
// in raw mode without echo.
int read_key();

// Prints the prompt, then reads keys until y or n in either case (Esc counts
// as n; others are ignored), echoes the lower-case answer and returns it.
// Prints no line end.
char ask_yes_no(const char* prompt);

// A turning indicator: four texts shown in turn, each ending in CR so the
// indicator stays in column 0. A step is not flushed by itself (a pass takes
// one per line): the next message, a key read, the exit or a clock check
// about every 50 ms flushes it. Only a terminal shows it: in a log or a pipe
// the steps write nothing (the tracked column moves as if they did).
struct Spinner {
    const char* const* texts = nullptr; // four texts
    int index = 0;
};
void spin_step(Spinner& spinner);
// The same bytes and effects as `count` calls of spin_step, at the cost of a
// few block copies.
void spin_steps(Spinner& spinner, size_t count);

// Redraws the line of a file being written: CR, 78 blanks, CR, the name, then
// from column 40 the status text.
void show_progress(const char* name, const char* status);

// Clears the tracked column (tests that capture output start from here).
void reset_console_column();

// Whether the turning indicator is written; by default, whether standard
// output is a terminal (tests that read the indicator turn it on).
void show_turning_indicator(bool shown);

// On a terminal, ends the line with CR LF when the last message left text on
// it, so that the shell's prompt starts on a line of its own. The exit
// routines call it last.
void end_console_line();

} // namespace quill
