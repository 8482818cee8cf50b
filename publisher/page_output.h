// The page being written: bytes gather in a fixed buffer and go to the open
// file in large pieces, as they are, HTML-escaped or in base64 (RFC 4648, no
// line breaks).
#pragma once

#include "common/host.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace quill {

inline constexpr size_t page_buffer_size = 65536;

struct PageOutput {
    HostFile file = no_file;
    std::unique_ptr<uint8_t[]> buffer; // page_buffer_size bytes
    size_t filled = 0;
    bool failed = false; // a write was refused or short; later writes do nothing
    // Base64 of a stream: the bytes of a group of three that is not yet whole.
    uint8_t group[3] = {};
    size_t group_size = 0;
};

// False when the buffer cannot be had.
bool start_page_output(PageOutput& page, HostFile file);

// Each returns false once a write to the file has failed.
bool put_bytes(PageOutput& page, const uint8_t* bytes, size_t size);
bool put_escaped(PageOutput& page, const uint8_t* bytes, size_t size);
// Base64 of a stream given in pieces: put_base64 for each piece, then
// finish_base64 writes the last group with its padding.
bool put_base64(PageOutput& page, const uint8_t* bytes, size_t size);
bool finish_base64(PageOutput& page);
// Writes what the buffer holds to the file.
bool flush_page(PageOutput& page);

} // namespace quill
