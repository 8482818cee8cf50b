// Console helpers on standard input and output.
#include "common/console.h"

#include "common/host.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace quill {

namespace {

constexpr int screen_columns = 80;
int cursor_column = 0;
// Text written since the last line feed, other than carriage returns.
bool line_has_text = false;

void track(char c) {
    if (c == '\r') {
        cursor_column = 0;
    } else if (c == '\b') {
        if (cursor_column > 0) --cursor_column;
    } else if (c != '\n' && c != '\a') {
        cursor_column = (cursor_column + 1) % screen_columns;
    }
}

// The turning indicator moves the column only; messages leave text.
void note_text(char c) {
    if (c == '\n')
        line_has_text = false;
    else if (c != '\r')
        line_has_text = true;
}

// -1 until the first step asks whether standard output is a terminal.
int indicator_shown = -1;

bool turning_indicator_shown() {
    if (indicator_shown < 0) indicator_shown = isatty(STDOUT_FILENO) ? 1 : 0;
    return indicator_shown == 1;
}

// The turning indicator is written without a flush; every so many steps a
// clock check flushes it when this long has passed, so that it still turns.
constexpr unsigned spin_steps_per_clock_check = 1024;
constexpr long spin_flush_interval_ns = 50'000'000;
unsigned spin_steps_unchecked = 0;
timespec last_flush{};

long nanoseconds_since(const timespec& then, const timespec& now) {
    return (now.tv_sec - then.tv_sec) * 1'000'000'000L + (now.tv_nsec - then.tv_nsec);
}

// Turning-indicator texts gather here, ahead of everything else printed, so
// that a step costs no library call.
char spin_buffer[4096];
size_t spin_buffered = 0;

void drain_spin_buffer() {
    if (spin_buffered == 0) return;
    std::fwrite(spin_buffer, 1, spin_buffered, stdout);
    spin_buffered = 0;
}

void buffer_spin_bytes(const char* bytes, size_t size) {
    if (!turning_indicator_shown()) return;
    if (spin_buffered + size > sizeof spin_buffer) {
        drain_spin_buffer();
        if (size > sizeof spin_buffer) {
            std::fwrite(bytes, 1, size, stdout);
            return;
        }
    }
    std::memcpy(spin_buffer + spin_buffered, bytes, size);
    spin_buffered += size;
}

void put_spin_text(const char* text, size_t size) {
    buffer_spin_bytes(text, size);
    for (size_t i = 0; i < size; ++i)
        track(text[i]);
}

void flush_console() {
    drain_spin_buffer();
    std::fflush(stdout);
    clock_gettime(CLOCK_MONOTONIC, &last_flush);
    spin_steps_unchecked = 0;
}

// Every so many steps, flushes the indicator when it has not been for a while.
void count_spin_steps(size_t count) {
    if (count < spin_steps_per_clock_check - spin_steps_unchecked) {
        spin_steps_unchecked += static_cast<unsigned>(count);
        return;
    }
    spin_steps_unchecked = 0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (nanoseconds_since(last_flush, now) >= spin_flush_interval_ns) flush_console();
}

void write_console(const char* bytes, size_t size) {
    drain_spin_buffer();
    std::fwrite(bytes, 1, size, stdout);
    for (size_t i = 0; i < size; ++i) {
        track(bytes[i]);
        note_text(bytes[i]);
    }
}

// Reads one byte; false at the end of input or on an error.
bool read_byte(unsigned char& byte) {
    for (;;) {
        ssize_t n = read(STDIN_FILENO, &byte, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

bool byte_waiting(int milliseconds) {
    pollfd waiting{STDIN_FILENO, POLLIN, 0};
    return poll(&waiting, 1, milliseconds) > 0 && (waiting.revents & POLLIN);
}

// Reads the rest of a terminal's escape sequence (ESC already read): CSI
// "ESC [ parameters final", SS3 "ESC O final", or ESC and one character.
void skip_escape_sequence() {
    unsigned char byte = 0;
    if (!read_byte(byte)) return;
    if (byte == 'O') {
        read_byte(byte);
    } else if (byte == '[') {
        while (read_byte(byte) && !(byte >= 0x40 && byte <= 0x7E)) {
        }
    }
}

int read_terminal_key() {
    unsigned char byte = 0;
    int key = key_escape;
    if (read_byte(byte)) {
        key = byte;
        if (byte == key_escape && byte_waiting(50)) {
            skip_escape_sequence();
            key = key_other;
        }
    }
    return key;
}

} // namespace

void print_bytes(const char* bytes, size_t size) {
    write_console(bytes, size);
    flush_console();
}

void print_message(const char* text) {
    print_bytes(text, std::strlen(text));
}

int console_column() {
    return cursor_column;
}

void reset_console_column() {
    cursor_column = 0;
}

void show_turning_indicator(bool shown) {
    indicator_shown = shown ? 1 : 0;
}

void end_console_line() {
    if (line_has_text && isatty(STDOUT_FILENO)) print_bytes("\r\n", 2);
}

void move_to_column(int column) {
    char blanks[screen_columns];
    int count = (column < screen_columns ? column : screen_columns - 1) - cursor_column;
    if (count <= 0) return;
    std::memset(blanks, ' ', static_cast<size_t>(count));
    print_bytes(blanks, static_cast<size_t>(count));
}

int read_key() {
    // Raw before the prompt shows, so that no key typed at once is echoed.
    bool raw = enter_raw_keys();
    flush_console();
    if (raw) {
        int key = read_terminal_key();
        leave_raw_keys();
        return key;
    }
    unsigned char byte = 0;
    return read_byte(byte) ? byte : key_escape;
}

char ask_yes_no(const char* prompt) {
    // The terminal stays raw from before the prompt to the answer: keys that
    // are ignored must not be echoed between two reads either.
    bool raw = enter_raw_keys();
    print_message(prompt);
    for (;;) {
        unsigned char byte = 0;
        int key = raw ? read_terminal_key() : (read_byte(byte) ? byte : key_escape);
        if (key == key_escape) key = 'n';
        if (key >= 'A' && key <= 'Z') key += 'a' - 'A';
        if (key == 'y' || key == 'n') {
            if (raw) leave_raw_keys();
            char answer = static_cast<char>(key);
            print_bytes(&answer, 1);
            return answer;
        }
    }
}

void spin_step(Spinner& spinner) {
    const char* text = spinner.texts[spinner.index];
    put_spin_text(text, std::strlen(text));
    spinner.index = (spinner.index + 1) % 4;
    count_spin_steps(1);
}

void spin_steps(Spinner& spinner, size_t count) {
    if (count == 0) return;
    size_t lengths[4];
    for (int i = 0; i < 4; ++i)
        lengths[i] = std::strlen(spinner.texts[i]);
    size_t turn_size = lengths[0] + lengths[1] + lengths[2] + lengths[3];
    char turns[2048];
    size_t turns_fitting = turn_size == 0 ? sizeof turns : sizeof turns / turn_size;
    size_t steps_left = count;
    if (count >= 8 && turns_fitting >= 2) {
        // Every turn after the first repeats its bytes: they go out from a
        // block of whole turns.
        size_t size = 0;
        for (int k = 0; k < 4; ++k) {
            int i = (spinner.index + k) % 4;
            std::memcpy(turns + size, spinner.texts[i], lengths[i]);
            size += lengths[i];
        }
        put_spin_text(turns, turn_size);
        bool turn_has_return = std::memchr(turns, '\r', turn_size) != nullptr;
        for (size_t t = 1; t < turns_fitting; ++t)
            std::memcpy(turns + t * turn_size, turns, turn_size);
        size_t further = count / 4 - 1;
        steps_left = count % 4;
        while (further > 0) {
            size_t n = further < turns_fitting ? further : turns_fitting;
            buffer_spin_bytes(turns, n * turn_size);
            // After a CR the column depends on the bytes since it alone, so
            // it is the same after every turn.
            if (!turn_has_return)
                for (size_t i = 0; i < n * turn_size; ++i)
                    track(turns[i]);
            further -= n;
        }
    }
    for (; steps_left > 0; --steps_left) {
        put_spin_text(spinner.texts[spinner.index], lengths[spinner.index]);
        spinner.index = (spinner.index + 1) % 4;
    }
    count_spin_steps(count);
}

void show_progress(const char* name, const char* status) {
    char clear_line[80];
    clear_line[0] = '\r';
    std::memset(clear_line + 1, ' ', 78);
    clear_line[79] = '\r';
    print_bytes(clear_line, sizeof clear_line);
    print_message(name);
    move_to_column(40);
    print_message(status);
}

} // namespace quill
