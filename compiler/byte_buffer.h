// The compile pass's growing byte buffers (the document, its status line and
// a line's anchors). New room is not cleared, and a writer may take room
// behind the bytes, fill it and keep what it wrote: a text run places a line's
// rest that way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace quill {

struct ByteBuffer {
    std::unique_ptr<uint8_t[]> bytes;
    size_t used = 0;
    size_t room = 0;

    size_t size() const { return used; }
    size_t capacity() const { return room; }
    bool empty() const { return used == 0; }
    uint8_t* data() { return bytes.get(); }
    const uint8_t* data() const { return bytes.get(); }
    uint8_t& operator[](size_t i) { return bytes[i]; }

    // Room for `wanted` bytes in all; the buffer at least doubles when it grows.
    void reserve(size_t wanted) {
        if (wanted > room) move_to(std::max(wanted, 2 * room));
    }
    void resize(size_t count) {
        reserve(count);
        used = count;
    }
    void push_back(uint8_t b) {
        if (used == room) reserve(used + 1);
        bytes[used++] = b;
    }
    void clear() { used = 0; }
    // Gives back all room but `kept` (at least the bytes there are).
    void keep_room(size_t kept) { move_to(std::max(kept, used)); }

    // Room for `count` bytes behind the buffer's bytes, to be kept by keep_written.
    uint8_t* room_behind(size_t count) {
        reserve(used + count);
        return bytes.get() + used;
    }
    void keep_written(size_t count) { used += count; }

    void move_to(size_t new_room) {
        std::unique_ptr<uint8_t[]> moved(new uint8_t[new_room]);
        if (used > 0) std::memcpy(moved.get(), bytes.get(), used);
        bytes = std::move(moved);
        room = new_room;
    }
};

} // namespace quill
