// A UTF-8 source text read as the GB2312 text that the compile pass takes:
// converted chunk by chunk through iconv, with the places of characters that
// GB2312 lacks and of malformed bytes noted by line and column.
#pragma once

#include "common/text_encoding.h"
#include "common/utf8_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quill {

// The run stops at the tenth problem; the first ten are named.
inline constexpr int source_problem_limit = 10;

struct Utf8Source {
    // Where the UTF-8 bytes come from; returns 0 at the end.
    size_t (*read_raw)(void* context, uint8_t* buffer, size_t size) = nullptr;
    void* raw_context = nullptr;
    std::string name; // the text file, as messages show it

    TextConverter converter;
    std::vector<uint8_t> raw; // one chunk of UTF-8 bytes
    size_t place = 0;         // next unconverted byte in raw
    size_t left = 0;          // unconverted bytes from place on
    bool raw_ended = false;
    bool at_start = true; // a byte-order mark may still come
    uint8_t pending[8] = {};
    size_t pending_size = 0; // converted bytes that did not fit the last read
    TextPosition position;   // of the next unconverted byte

    std::string problems; // one line per problem, CR LF between them
    int problem_count = 0;
    bool failed = false; // the text has problems: the compile must stop
};

// False when the C library cannot convert UTF-8 to GB2312.
bool start_utf8_source(Utf8Source& source, const std::string& name,
                       size_t (*read_raw)(void*, uint8_t*, size_t), void* raw_context);
void stop_utf8_source(Utf8Source& source);

// Fills up to `size` bytes of GB2312 text; 0 at the end. Sets `failed` (and
// returns 0) at the tenth problem, or at the end when there was any.
size_t read_utf8_source(Utf8Source& source, uint8_t* buffer, size_t size);

// A whole UTF-8 text (byte-order mark allowed) as GB2312; characters that do
// not convert and malformed bytes are left out.
std::string gb2312_of_utf8(const uint8_t* bytes, size_t size);

} // namespace quill
