/*
 * Gathers the page's bytes in one buffer and writes them to the file whenever room runs out.
 * Plain, escaped and base64 output all share this buffer, so they appear in the order of the
 * calls. A failed write is remembered, and later output reports failure until start_page_output
 * clears it. Up to two base64 bytes are carried from call to call, so finish_base64 must come
 * before any other output, and flush_page must come last.
 */
#include "publisher/page_output.h"

#include "publisher/html_text.h"

#include <cstring>
#include <new>

namespace quill {

namespace {

constexpr char base64_digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The four digits of a whole group of three bytes.
void encode_group(const uint8_t* in, uint8_t* out) {
    // The three bytes form one 24-bit number, cut into four 6-bit digits from the top: "Man" is
    // 0x4D616E, digits 19, 22, 5, 46, written "TWFu".
    uint32_t bits = static_cast<uint32_t>(in[0]) << 16 | static_cast<uint32_t>(in[1]) << 8 | in[2];
    out[0] = static_cast<uint8_t>(base64_digits[bits >> 18 & 63]);
    out[1] = static_cast<uint8_t>(base64_digits[bits >> 12 & 63]);
    out[2] = static_cast<uint8_t>(base64_digits[bits >> 6 & 63]);
    out[3] = static_cast<uint8_t>(base64_digits[bits & 63]);
}

// Room for at least `size` more bytes in the buffer.
bool make_room(PageOutput& page, size_t size) {
    // A flush empties the buffer, so `size` must not exceed page_buffer_size; the callers ask for
    // 1 or 4.
    return page.filled + size <= page_buffer_size || flush_page(page);
}

} // namespace

bool start_page_output(PageOutput& page, HostFile file) {
    page.file = file;
    page.filled = 0;
    page.failed = false;
    page.group_size = 0;
    // A buffer from an earlier page is used again.
    if (!page.buffer) page.buffer.reset(new (std::nothrow) uint8_t[page_buffer_size]);
    return page.buffer != nullptr;
}

bool flush_page(PageOutput& page) {
    if (page.failed) return false;
    if (page.filled > 0 && !write_file(page.file, page.buffer.get(), page.filled))
        page.failed = true;
    page.filled = 0;
    return !page.failed;
}

bool put_bytes(PageOutput& page, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        // Asking for one byte flushes only a full buffer; the piece then fills whatever room is
        // left, so input larger than the buffer goes out in several writes.
        if (!make_room(page, 1)) return false;
        size_t piece = page_buffer_size - page.filled;
        if (piece > size) piece = size;
        std::memcpy(page.buffer.get() + page.filled, bytes, piece);
        page.filled += piece;
        bytes += piece;
        size -= piece;
    }
    return !page.failed;
}

bool put_escaped(PageOutput& page, const uint8_t* bytes, size_t size) {
    size_t plain = 0; // bytes before `at` that stand for themselves, not yet put
    for (size_t at = 0; at < size; ++at) {
        const char* reference = html_reference_of(bytes[at]);
        if (reference == nullptr) continue;
        // For "a<b" this puts "a" and then "&lt;", and the "b" follows after the loop. An empty
        // reference puts nothing, which drops the byte.
        if (!put_bytes(page, bytes + plain, at - plain) ||
            !put_bytes(page, reinterpret_cast<const uint8_t*>(reference), std::strlen(reference)))
            return false;
        plain = at + 1;
    }
    return put_bytes(page, bytes + plain, size - plain);
}

bool put_base64(PageOutput& page, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        // Goes byte by byte while a carried group is open or fewer than three bytes remain. With 1
        // byte carried and 7 given, two complete the group, three go through the fast path below
        // and two are carried on.
        if (page.group_size > 0 || size < 3) {
            page.group[page.group_size++] = *bytes++;
            --size;
            if (page.group_size < 3) continue;
            if (!make_room(page, 4)) return false;
            encode_group(page.group, page.buffer.get() + page.filled);
            page.filled += 4;
            page.group_size = 0;
            continue;
        }
        // Whole groups straight from the input, as many as the buffer takes.
        if (!make_room(page, 4)) return false;
        // At least 1, because room for four digits was just made, so each turn makes progress.
        size_t groups = (page_buffer_size - page.filled) / 4;
        if (groups > size / 3) groups = size / 3;
        for (size_t g = 0; g < groups; ++g) {
            encode_group(bytes, page.buffer.get() + page.filled);
            page.filled += 4;
            bytes += 3;
        }
        size -= 3 * groups;
    }
    return !page.failed;
}

bool finish_base64(PageOutput& page) {
    size_t left = page.group_size;
    page.group_size = 0;
    if (left == 0) return !page.failed;
    // Missing bytes count as 0 and their digits become "=": "M" alone gives "TQ==", "Ma" gives
    // "TWE=".
    uint8_t last[3] = {page.group[0], left > 1 ? page.group[1] : uint8_t{0}, 0};
    uint8_t digits[4];
    encode_group(last, digits);
    digits[3] = '=';
    if (left == 1) digits[2] = '=';
    return put_bytes(page, digits, 4);
}

} // namespace quill
