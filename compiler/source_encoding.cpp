/*
 * Turns UTF-8 into GB2312, either as a stream of reads or for a whole text in memory. The stream
 * keeps unconverted bytes in raw, tops them up through the read_raw callback and converts straight
 * into the caller's buffer, or through pending when that buffer is very small. Bytes that do not
 * convert are recorded with their position and passed over, so one run can name several problems.
 * The whole-text function drops such bytes silently.
 */
#include "compiler/source_encoding.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quill {

namespace {

constexpr size_t raw_chunk_size = 65536;
// Unconverted bytes below this many are topped up before converting: a
// character has at most four.
constexpr size_t longest_character = 4;

bool starts_with_byte_order_mark(const uint8_t* bytes, size_t size) {
    return size >= 3 && std::memcmp(bytes, utf8_byte_order_mark, 3) == 0;
}

// Moves the unconverted bytes to the front of raw and reads behind them. The caller comes here
// with fewer than four bytes left, so there is room to read and a result of 0 can only mean the
// end.
void refill(Utf8Source& s) {
    if (s.place > 0) {
        std::memmove(s.raw.data(), s.raw.data() + s.place, s.left);
        s.place = 0;
    }
    size_t got = s.read_raw(s.raw_context, s.raw.data() + s.left, s.raw.size() - s.left);
    if (got == 0)
        s.raw_ended = true;
    else
        s.left += got;
}

void skip_raw(Utf8Source& s, size_t count) {
    s.place += count;
    s.left -= count;
}

void note_problem(Utf8Source& s, const std::string& what) {
    if (!s.problems.empty()) s.problems += "\r\n";
    s.problems += position_text(s.name, s.position) + ": " + what;
    // Nine problems leave the text readable to its end; the tenth stops it at once.
    if (++s.problem_count >= source_problem_limit) s.failed = true;
}

// The bytes at `place` do not convert: a character GB2312 lacks, or bytes
// that are not UTF-8. Either counts as one character.
void pass_unconvertible(Utf8Source& s) {
    Utf8Character c = utf8_character_at(s.raw.data() + s.place, s.left);
    if (c.kind == Utf8Character::whole) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c.code_point));
        std::string shown(reinterpret_cast<const char*>(s.raw.data() + s.place), c.length);
        note_problem(s, shown + " (" + code + ") is not in GB2312.");
        skip_raw(s, c.length);
    } else {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", s.raw[s.place]);
        note_problem(s, std::string("malformed UTF-8 (byte ") + byte + ").");
        // A character cut short by the end of the text is one problem.
        skip_raw(s, c.kind == Utf8Character::cut_short ? s.left : 1);
    }
    // The converter stopped before these bytes, so advance_position has not counted them.
    ++s.position.column;
}

// Hands out converted bytes left from an earlier step and closes the gap. With two pending and
// room for one, it returns 1 and keeps the second for the next read.
size_t take_pending(Utf8Source& s, uint8_t* buffer, size_t size) {
    size_t n = std::min(size, s.pending_size);
    std::memcpy(buffer, s.pending, n);
    std::memmove(s.pending, s.pending + n, s.pending_size - n);
    s.pending_size -= n;
    return n;
}

} // namespace

// Expects a fresh Utf8Source: position, problem count and the byte-order mark flag are not reset
// here. raw_context is kept as a pointer and must outlive the reads.
bool start_utf8_source(Utf8Source& source, const std::string& name,
                       size_t (*read_raw)(void*, uint8_t*, size_t), void* raw_context) {
    source.read_raw = read_raw;
    source.raw_context = raw_context;
    source.name = name;
    source.raw.assign(raw_chunk_size, 0);
    return open_converter(source.converter, gb2312_encoding, utf8_encoding);
}

void stop_utf8_source(Utf8Source& source) {
    close_converter(source.converter);
}

size_t read_utf8_source(Utf8Source& s, uint8_t* buffer, size_t size) {
    size_t produced = take_pending(s, buffer, size);
    // A return of 0 means the end to the caller, so a round that only passed over bad bytes goes
    // round again.
    while (produced == 0 && !s.failed) {
        // Repeats after short reads until a whole character is sure to be there or the source has
        // ended. This also gives the byte-order mark test below its three bytes.
        if (s.left < longest_character && !s.raw_ended) {
            refill(s);
            continue;
        }
        if (s.at_start) {
            s.at_start = false;
            if (starts_with_byte_order_mark(s.raw.data() + s.place, s.left)) skip_raw(s, 3);
        }
        // One to nine problems set failed only here, so that the rest of the text is checked too.
        if (s.left == 0) {
            // The end of the text: a text with problems stops the compile.
            if (s.problem_count > 0) s.failed = true;
            return 0;
        }
        // A read too small for the next character goes through the pending bytes.
        bool small = size < longest_character;
        uint8_t* out = small ? s.pending : buffer;
        size_t room = small ? sizeof s.pending : size;
        ConversionStep step = convert_text(s.converter, s.raw.data() + s.place, s.left, out, room);
        // Must run before skip_raw, which moves place past the bytes counted here.
        advance_position(s.position, s.raw.data() + s.place, step.read, true);
        skip_raw(s, step.read);
        if (small) {
            s.pending_size = step.written;
            produced = take_pending(s, buffer, size);
        } else {
            produced = step.written;
        }
        // A character cut short before the end of the source is no problem: its bytes stay in raw
        // and the next refill completes it.
        if (step.stop == ConversionStep::not_convertible ||
            (step.stop == ConversionStep::cut_short && s.raw_ended))
            pass_unconvertible(s);
    }
    // Once failed is set, bytes converted in this round are dropped as well.
    return s.failed ? 0 : produced;
}

std::string gb2312_of_utf8(const uint8_t* bytes, size_t size) {
    std::string out;
    TextConverter converter;
    if (!open_converter(converter, gb2312_encoding, utf8_encoding)) return out;
    if (starts_with_byte_order_mark(bytes, size)) {
        bytes += 3;
        size -= 3;
    }
    uint8_t piece[4096];
    while (size > 0) {
        ConversionStep step = convert_text(converter, bytes, size, piece, sizeof piece);
        out.append(reinterpret_cast<const char*>(piece), step.written);
        bytes += step.read;
        size -= step.read;
        // The whole text is in hand, so a character cut short has no later bytes to wait for. When
        // piece is merely full, nothing is skipped and the next round goes on.
        if (step.stop == ConversionStep::not_convertible ||
            step.stop == ConversionStep::cut_short) {
            size_t skip = utf8_character_at(bytes, size).length;
            // The smaller of the two keeps size from wrapping below zero.
            bytes += std::min(skip, size);
            size -= std::min(skip, size);
        }
    }
    close_converter(converter);
    return out;
}

} // namespace quill
