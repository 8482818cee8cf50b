/*
 * Models the planar video memory and the registers that steer it. Port writes choose an index and
 * store a register; later memory accesses take from those registers which planes and bits they
 * touch. A read also fills the latches, and writes mix the processor's byte with them, so the
 * result of a write depends on the read before it. reset_adapter gives the planes, latches and
 * registers their state after a mode set.
 */
#include "runner/adapter.h"

namespace quill::run {

namespace {

// Data rotate register, bits 3-4.
enum : uint8_t { function_replace = 0, function_and = 1, function_or = 2, function_xor = 3 };

// Graphics controller port pair and sequencer port pair.
constexpr uint16_t gc_index_port = 0x3CE;
constexpr uint16_t gc_data_port = 0x3CF;
constexpr uint16_t seq_index_port = 0x3C4;
constexpr uint16_t seq_data_port = 0x3C5;

// Bits that leave at the bottom come in at the top: 0x81 rotated by 1 gives 0xC0.
uint8_t rotate_right(uint8_t value, int count) {
    count &= 7;
    if (count == 0) return value;
    return static_cast<uint8_t>((value >> count) | (value << (8 - count)));
}

// One byte in each plane's place of a word.
constexpr uint32_t every_plane = 0x01010101;

// 0xFF in plane p's byte where bit p of the low nibble is set.
uint32_t plane_bytes(uint8_t nibble) {
    // Built at compile time; nibble 5, planes 0 and 2, gives 0x00FF00FF.
    static constexpr auto table = [] {
        std::array<uint32_t, 16> bytes{};
        for (uint32_t n = 0; n < 16; ++n)
            for (int p = 0; p < 4; ++p)
                if ((n >> p) & 1) bytes[n] |= uint32_t{0xFF} << (8 * p);
        return bytes;
    }();
    return table[nibble & 0x0F];
}

} // namespace

void reset_adapter(Adapter& adapter, int mode) {
    for (auto& plane : adapter.planes)
        plane.fill(0);
    adapter.latches.fill(0);
    adapter.graphics.fill(0);
    // With the full bit mask here and the full map mask below, a program that sets no register
    // writes its bytes unchanged to all four planes.
    adapter.graphics[gc_colour_dont_care] = 0x0F;
    adapter.graphics[gc_bit_mask] = 0xFF;
    adapter.graphics[gc_miscellaneous] = is_graphics_mode(mode) ? 0x05 : 0x0E;
    adapter.sequencer.fill(0);
    adapter.sequencer[seq_map_mask] = 0x0F;
    adapter.graphics_index = 0;
    adapter.sequencer_index = 0;
    adapter.mode = mode;
}

bool is_graphics_mode(int mode) {
    return mode == 0x10 || mode == 0x12;
}

int mode_width(int) {
    return 640;
}

int mode_height(int mode) {
    if (mode == 0x10) return 350;
    if (mode == 0x12) return 480;
    return 400;
}

uint8_t read_video_byte(Adapter& adapter, uint16_t offset) {
    // The latches are loaded in both read modes, since later writes take their unchanged bits from
    // them.
    for (int p = 0; p < 4; ++p)
        adapter.latches[p] = adapter.planes[p][offset];
    const uint8_t mode = adapter.graphics[gc_mode];
    if ((mode & 0x08) == 0) return adapter.latches[adapter.graphics[gc_read_map_select] & 3];
    // Read mode 1: a bit is set where every plane that counts matches the compare colour.
    uint8_t differs = 0;
    for (int p = 0; p < 4; ++p) {
        if (((adapter.graphics[gc_colour_dont_care] >> p) & 1) == 0) continue;
        const uint8_t wanted = ((adapter.graphics[gc_colour_compare] >> p) & 1) ? 0xFF : 0x00;
        // With compare colour 5 and all planes counting, a pixel's bit stays clear here only when
        // planes 0 and 2 hold 1 and planes 1 and 3 hold 0. When no plane counts, nothing differs
        // and the read gives 0xFF.
        differs = static_cast<uint8_t>(differs | (adapter.latches[p] ^ wanted));
    }
    return static_cast<uint8_t>(~differs);
}

void write_video_byte(Adapter& adapter, uint16_t offset, uint8_t value) {
    write_video_bytes(adapter, offset, 1, value);
}

void write_video_bytes(Adapter& adapter, uint32_t offset, uint32_t count, uint64_t value) {
    const uint8_t write_mode = adapter.graphics[gc_mode] & 3;
    const uint8_t map_mask = adapter.sequencer[seq_map_mask];
    if (offset >= plane_size) return;
    // Compared by subtraction, because offset + count could wrap. At offset 0xFFFF a word write
    // keeps only its low byte.
    if (count > plane_size - offset) count = plane_size - offset;
    // Write mode 1 stores the latches and ignores value and the bit mask. A wide write puts the
    // same four latch bytes at each offset.
    if (write_mode == 1) {
        for (uint32_t i = 0; i < count; ++i)
            for (int p = 0; p < 4; ++p)
                if ((map_mask >> p) & 1) adapter.planes[p][offset + i] = adapter.latches[p];
        return;
    }
    // Write mode 3 leaves the planes alone and only records itself for the caller to find.
    if (write_mode == 3) {
        adapter.unsupported = true;
        adapter.unsupported_write_mode = write_mode;
        return;
    }
    // The four planes side by side, plane p in byte p of a word: the data, the
    // latches and the masks are formed once for all planes.
    const uint32_t bit_mask = adapter.graphics[gc_bit_mask] * every_plane;
    const uint8_t rotate = adapter.graphics[gc_data_rotate];
    const uint8_t function = static_cast<uint8_t>((rotate >> 3) & 3);
    const uint32_t set_reset_planes = plane_bytes(adapter.graphics[gc_enable_set_reset]);
    const uint32_t set_reset = plane_bytes(adapter.graphics[gc_set_reset]);
    const uint32_t latch = adapter.latches[0] | adapter.latches[1] << 8 | adapter.latches[2] << 16 |
                           static_cast<uint32_t>(adapter.latches[3]) << 24;
    // count must be at most 8, the bytes in value; a shift by 64 or more is undefined. A value of
    // 0x1234 puts 0x34 at offset and 0x12 behind it.
    for (uint32_t i = 0; i < count; ++i) {
        const auto byte = static_cast<uint8_t>(value >> (8 * i));
        uint32_t data;
        if (write_mode == 2) {
            // In write mode 2 the low nibble is a colour: 5 fills planes 0 and 2 and clears the
            // others. Rotation and set/reset play no part, but the function and the bit mask below
            // still apply.
            data = plane_bytes(byte);
        } else {
            // The product repeats the rotated byte for each plane: 0x0F becomes 0x0F0F0F0F.
            data = rotate_right(byte, rotate & 7) * every_plane;
            // A plane enabled for set/reset gets 0x00 or 0xFF from its set/reset bit instead of
            // the processor's byte.
            data = (data & ~set_reset_planes) | (set_reset & set_reset_planes);
        }
        switch (function) {
        case function_and:
            data &= latch;
            break;
        case function_or:
            data |= latch;
            break;
        case function_xor:
            data ^= latch;
            break;
        default:
            break;
        }
        // Bits outside the mask come from the latches, not from the planes, so a program keeps
        // neighbouring pixels by reading the byte first. In one plane, latch 0xF0, data 0xFF and
        // mask 0x01 give 0xF1.
        data = (data & bit_mask) | (latch & ~bit_mask);
        const uint32_t at = offset + i;
        if (map_mask & 1) adapter.planes[0][at] = static_cast<uint8_t>(data);
        if (map_mask & 2) adapter.planes[1][at] = static_cast<uint8_t>(data >> 8);
        if (map_mask & 4) adapter.planes[2][at] = static_cast<uint8_t>(data >> 16);
        if (map_mask & 8) adapter.planes[3][at] = static_cast<uint8_t>(data >> 24);
    }
}

bool write_adapter_port(Adapter& adapter, uint16_t port, uint8_t value) {
    switch (port) {
    case gc_index_port:
        adapter.graphics_index = value;
        return true;
    case gc_data_port:
        // The index port takes any value; the range is tested here, where the index would reach
        // into the array.
        if (adapter.graphics_index >= gc_register_count) return false;
        adapter.graphics[adapter.graphics_index] = value;
        return true;
    case seq_index_port:
        adapter.sequencer_index = value;
        return true;
    case seq_data_port:
        if (adapter.sequencer_index >= seq_register_count) return false;
        adapter.sequencer[adapter.sequencer_index] = value;
        return true;
    default:
        return false;
    }
}

bool read_adapter_port(const Adapter& adapter, uint16_t port, uint8_t& value) {
    switch (port) {
    case gc_index_port:
        value = adapter.graphics_index;
        return true;
    case gc_data_port:
        if (adapter.graphics_index >= gc_register_count) return false;
        value = adapter.graphics[adapter.graphics_index];
        return true;
    case seq_index_port:
        value = adapter.sequencer_index;
        return true;
    case seq_data_port:
        if (adapter.sequencer_index >= seq_register_count) return false;
        value = adapter.sequencer[adapter.sequencer_index];
        return true;
    default:
        return false;
    }
}

} // namespace quill::run
