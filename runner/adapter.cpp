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

uint8_t rotate_right(uint8_t value, int count) {
    count &= 7;
    if (count == 0) return value;
    return static_cast<uint8_t>((value >> count) | (value << (8 - count)));
}

uint8_t apply_function(uint8_t data, uint8_t latch, uint8_t function) {
    switch (function) {
    case function_and:
        return static_cast<uint8_t>(data & latch);
    case function_or:
        return static_cast<uint8_t>(data | latch);
    case function_xor:
        return static_cast<uint8_t>(data ^ latch);
    default:
        return data;
    }
}

} // namespace

void reset_adapter(Adapter& adapter, int mode) {
    for (auto& plane : adapter.planes)
        plane.fill(0);
    adapter.latches.fill(0);
    adapter.graphics.fill(0);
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
    for (int p = 0; p < 4; ++p)
        adapter.latches[p] = adapter.planes[p][offset];
    const uint8_t mode = adapter.graphics[gc_mode];
    if ((mode & 0x08) == 0) return adapter.latches[adapter.graphics[gc_read_map_select] & 3];
    // Read mode 1: a bit is set where every plane that counts matches the compare colour.
    uint8_t differs = 0;
    for (int p = 0; p < 4; ++p) {
        if (((adapter.graphics[gc_colour_dont_care] >> p) & 1) == 0) continue;
        const uint8_t wanted = ((adapter.graphics[gc_colour_compare] >> p) & 1) ? 0xFF : 0x00;
        differs = static_cast<uint8_t>(differs | (adapter.latches[p] ^ wanted));
    }
    return static_cast<uint8_t>(~differs);
}

void write_video_byte(Adapter& adapter, uint16_t offset, uint8_t value) {
    const uint8_t write_mode = adapter.graphics[gc_mode] & 3;
    const uint8_t map_mask = adapter.sequencer[seq_map_mask];
    if (write_mode == 1) {
        for (int p = 0; p < 4; ++p)
            if ((map_mask >> p) & 1) adapter.planes[p][offset] = adapter.latches[p];
        return;
    }
    if (write_mode == 3) {
        adapter.unsupported = true;
        adapter.unsupported_write_mode = write_mode;
        return;
    }
    const uint8_t bit_mask = adapter.graphics[gc_bit_mask];
    const uint8_t rotate = adapter.graphics[gc_data_rotate];
    const uint8_t function = static_cast<uint8_t>((rotate >> 3) & 3);
    const uint8_t rotated = rotate_right(value, rotate & 7);
    for (int p = 0; p < 4; ++p) {
        if (((map_mask >> p) & 1) == 0) continue;
        uint8_t data;
        if (write_mode == 2) {
            data = ((value >> p) & 1) ? 0xFF : 0x00;
        } else if ((adapter.graphics[gc_enable_set_reset] >> p) & 1) {
            data = ((adapter.graphics[gc_set_reset] >> p) & 1) ? 0xFF : 0x00;
        } else {
            data = rotated;
        }
        const uint8_t latch = adapter.latches[p];
        data = apply_function(data, latch, function);
        adapter.planes[p][offset] =
            static_cast<uint8_t>((data & bit_mask) | (latch & static_cast<uint8_t>(~bit_mask)));
    }
}

bool write_adapter_port(Adapter& adapter, uint16_t port, uint8_t value) {
    switch (port) {
    case gc_index_port:
        adapter.graphics_index = value;
        return true;
    case gc_data_port:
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
