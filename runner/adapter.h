// The EGA/VGA planar adapter: four 64 KB planes behind segment 0xA000, the
// latches, the graphics controller (ports 0x3CE/0x3CF) and the sequencer's map
// mask (ports 0x3C4/0x3C5). Pure state and small functions; the session wires
// them to the emulator's memory-mapped I/O and port hooks.
#pragma once

#include <array>
#include <cstdint>

namespace quill::run {

// Graphics controller registers (index at 0x3CE, data at 0x3CF).
inline constexpr int gc_set_reset = 0;
inline constexpr int gc_enable_set_reset = 1;
inline constexpr int gc_colour_compare = 2;
inline constexpr int gc_data_rotate = 3; // bits 0-2 rotate count, bits 3-4 function
inline constexpr int gc_read_map_select = 4;
inline constexpr int gc_mode = 5; // bits 0-1 write mode, bit 3 read mode
inline constexpr int gc_miscellaneous = 6;
inline constexpr int gc_colour_dont_care = 7;
inline constexpr int gc_bit_mask = 8;
inline constexpr int gc_register_count = 9;

// Sequencer registers (index at 0x3C4, data at 0x3C5).
inline constexpr int seq_map_mask = 2;
inline constexpr int seq_register_count = 5;

inline constexpr uint32_t plane_size = 0x10000;

struct Adapter {
    std::array<std::array<uint8_t, plane_size>, 4> planes{};
    std::array<uint8_t, 4> latches{};
    std::array<uint8_t, gc_register_count> graphics{};
    std::array<uint8_t, seq_register_count> sequencer{};
    uint8_t graphics_index = 0;
    uint8_t sequencer_index = 0;
    int mode = 3;
    // Set when a write mode or register the adapter does not provide is used;
    // the session turns it into an error.
    bool unsupported = false;
    uint8_t unsupported_write_mode = 0;
};

// Mode set: registers to their defaults, planes cleared.
void reset_adapter(Adapter& adapter, int mode);
bool is_graphics_mode(int mode);
int mode_width(int mode);
int mode_height(int mode);

// A byte read at offset 0..0xFFFF of segment 0xA000: loads all four latches and
// returns the byte the read mode selects.
uint8_t read_video_byte(Adapter& adapter, uint16_t offset);
// A byte written at offset 0..0xFFFF through the write mode, bit mask and map mask.
void write_video_byte(Adapter& adapter, uint16_t offset, uint8_t value);
// The count bytes of value, low byte first, written one by one from offset on;
// those beyond 0xFFFF are dropped.
void write_video_bytes(Adapter& adapter, uint32_t offset, uint32_t count, uint64_t value);

// Port accesses. Return false for a port or register the adapter lacks.
bool write_adapter_port(Adapter& adapter, uint16_t port, uint8_t value);
bool read_adapter_port(const Adapter& adapter, uint16_t port, uint8_t& value);

// Colour number 0..15 of a pixel of the planar screen (80 bytes per pixel row).
inline uint8_t planar_pixel(const Adapter& adapter, int x, int y) {
    const uint32_t offset = static_cast<uint32_t>(y) * 80u + static_cast<uint32_t>(x >> 3);
    const int shift = 7 - (x & 7);
    if (offset >= plane_size) return 0;
    return static_cast<uint8_t>(((adapter.planes[0][offset] >> shift) & 1) |
                                (((adapter.planes[1][offset] >> shift) & 1) << 1) |
                                (((adapter.planes[2][offset] >> shift) & 1) << 2) |
                                (((adapter.planes[3][offset] >> shift) & 1) << 3));
}

} // namespace quill::run
