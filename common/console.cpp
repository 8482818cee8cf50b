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

void track(char c) {
    if (c == '\r') {
        cursor_column = 0;
    } else if (c == '\b') {
        if (cursor_column > 0) --cursor_column;
    } else if (c != '\n' && c != '\a') {
        cursor_column = (cursor_column + 1) % screen_columns;
    }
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
constexpr size_t spin_text_limit = 16; // longer texts go out unbuffered
size_t spin_buffered = 0;

void drain_spin_buffer() {
    if (spin_buffered == 0) return;
    std::fwrite(spin_buffer, 1, spin_buffered, stdout);
    spin_buffered = 0;
}

void flush_console() {
    drain_spin_buffer();
    std::fflush(stdout);
    clock_gettime(CLOCK_MONOTONIC, &last_flush);
    spin_steps_unchecked = 0;
}

void write_console(const char* bytes, size_t size) {
    drain_spin_buffer();
    std::fwrite(bytes, 1, size, stdout);
    for (size_t i = 0; i < size; ++i)
        track(bytes[i]);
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
    if (spin_buffered + spin_text_limit > sizeof spin_buffer) drain_spin_buffer();
    size_t i = 0;
    for (; text[i] != '\0' && i < spin_text_limit; ++i) {
        spin_buffer[spin_buffered++] = text[i];
        track(text[i]);
    }
    if (text[i] != '\0') write_console(text + i, std::strlen(text + i));
    spinner.index = (spinner.index + 1) % 4;
    if (++spin_steps_unchecked < spin_steps_per_clock_check) return;
    spin_steps_unchecked = 0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (nanoseconds_since(last_flush, now) >= spin_flush_interval_ns) flush_console();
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
