// Instruction counts of the emulator's blocks of straight-line code, decoded
// with Capstone once and kept by address, with a map of the bytes they were
// decoded from: a write to such bytes makes the store forget the blocks that
// hold them (code loaded or patched over old code).
//
//   BlockCountsPtr counts = make_block_counts(first, end);
//   const BlockSlot* kept = kept_block(*counts, address, size);
//   const BlockCount block = kept ? BlockCount{kept->count, kept->last}
//                                 : decode_block(*counts, address, bytes, size);
//   ... block.count instructions, the last one at block.last ...
//   if (forget_blocks(*counts, written, 2)) ... drop the emulator's code there too
//
// Decoding follows the emulator: a block ends at the first instruction that
// cannot be decoded, and that instruction counts, since the emulator starts it
// and faults.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace quill::run {

struct BlockCount {
    uint32_t count = 0;
    uint64_t last = 0; // linear address of the block's last instruction
};

// One kept block; size 0 marks an empty slot.
struct BlockSlot {
    uint32_t address = 0;
    uint32_t size = 0;
    uint32_t count = 0;
    uint32_t last = 0;
};

inline constexpr unsigned block_slot_bits = 12;

struct BlockDecoder; // the disassembler, inside block_counts.cpp

// The store: blocks in slots chosen by address (a block that meets another in
// its slot replaces it), and one bit for each byte of the kept addresses that
// a block, or an instruction noted, was decoded from. Read through the
// functions below.
struct BlockCounts {
    BlockDecoder* decoder = nullptr;
    uint64_t kept_first = 0;
    uint64_t kept_end = 0;
    std::array<BlockSlot, size_t{1} << block_slot_bits> slots{};
    std::vector<uint64_t> code_bits;
};

struct BlockCountsDeleter {
    void operator()(BlockCounts* counts) const;
};
using BlockCountsPtr = std::unique_ptr<BlockCounts, BlockCountsDeleter>;

// An empty store for blocks inside the linear addresses [kept_first,
// kept_end), the memory whose every write is reported to forget_blocks;
// nullptr when the disassembler cannot be started.
BlockCountsPtr make_block_counts(uint64_t kept_first, uint64_t kept_end);

inline size_t block_slot_of(uint64_t address) {
    return static_cast<uint32_t>(address * 0x9E3779B1u) >> (32 - block_slot_bits);
}

// The kept block of size bytes at linear address, or nullptr; a block is
// kept from its decoding until a write to its bytes.
inline const BlockSlot* kept_block(const BlockCounts& counts, uint64_t address, uint32_t size) {
    const BlockSlot& slot = counts.slots[block_slot_of(address)];
    return slot.address == address && slot.size == size && size != 0 ? &slot : nullptr;
}

// Decodes the block of size bytes at linear address from its bytes as they
// stand in memory now, and keeps it when it lies inside the kept addresses.
BlockCount decode_block(BlockCounts& counts, uint64_t address, const uint8_t* bytes, uint32_t size);

// Forgets the kept blocks that hold one of the bytes of [address, end) and
// clears their code bits there; true when any of those bytes had been decoded.
bool forget_code(BlockCounts& counts, uint64_t address, uint64_t end);

// Forgets every kept block that holds one of the size bytes at address; true
// when any byte there had been decoded as code.
inline bool forget_blocks(BlockCounts& counts, uint64_t address, uint32_t size) {
    if (size == 0) return false;
    // Most writes touch no code: one word of bits tells.
    const uint64_t bit = address - counts.kept_first;
    if (address >= counts.kept_first && address + size <= counts.kept_end && size <= 8 &&
        bit / 64 == (bit + size - 1) / 64) {
        const uint64_t mask = ((uint64_t{1} << size) - 1) << (bit & 63);
        if ((counts.code_bits[bit / 64] & mask) == 0) return false;
    }
    return forget_code(counts, address, address + size);
}

// Notes size bytes at address as code run instruction by instruction, so that
// forget_blocks reports writes to them too.
void note_code(BlockCounts& counts, uint64_t address, uint32_t size);

} // namespace quill::run
