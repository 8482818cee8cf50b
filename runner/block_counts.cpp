/*
 * Counts the instructions of code blocks and remembers each count until its bytes are written.
 * decode_block walks a block, stores the result in the slot its address selects and marks its
 * bytes in the bit map; forget_code clears bits first and looks through the slots only when one of
 * them was set. All walks share the store's one Capstone handle and instruction buffer, so two of
 * them must not run at once.
 */
#include "runner/block_counts.h"

#include <capstone/capstone.h>

#include <algorithm>
#include <array>
#include <vector>

namespace quill::run {

// Both members stay null until they are obtained, so BlockCountsDeleter can free a store that was
// only half built.
struct BlockDecoder {
    csh handle = 0;
    cs_insn* instruction = nullptr;
};

void BlockCountsDeleter::operator()(BlockCounts* counts) const {
    if (BlockDecoder* decoder = counts->decoder) {
        if (decoder->instruction) cs_free(decoder->instruction, 1);
        if (decoder->handle) cs_close(&decoder->handle);
        delete decoder;
    }
    delete counts;
}

BlockCountsPtr make_block_counts(uint64_t kept_first, uint64_t kept_end) {
    BlockCountsPtr counts(new BlockCounts);
    counts->decoder = new BlockDecoder;
    BlockDecoder& decoder = *counts->decoder;
    if (cs_open(CS_ARCH_X86, CS_MODE_16, &decoder.handle) != CS_ERR_OK) {
        // Cleared so that the deleter, which runs on this return, does not close a handle that was
        // never opened.
        decoder.handle = 0;
        return nullptr;
    }
    decoder.instruction = cs_malloc(decoder.handle);
    if (!decoder.instruction) return nullptr;
    counts->kept_first = kept_first;
    counts->kept_end = kept_end;
    // One bit for each byte, rounded up to whole words: 65 bytes take two.
    counts->code_bits.assign((kept_end - kept_first + 63) / 64, 0);
    return counts;
}

namespace {

bool kept(const BlockCounts& counts, uint64_t address, uint32_t size) {
    return address >= counts.kept_first && address + size <= counts.kept_end;
}

// Sets or clears the code bits of [first, end) inside the kept addresses;
// returns whether any was set before.
bool mark_code(BlockCounts& counts, uint64_t first, uint64_t end, bool set) {
    if (first < counts.kept_first) first = counts.kept_first;
    if (end > counts.kept_end) end = counts.kept_end;
    bool any = false;
    for (uint64_t at = first; at < end;) {
        const uint64_t bit = at - counts.kept_first;
        // Each round ends at the next word of the map or at end: bits 60 to 69 are done as four
        // and then six.
        const uint64_t word_end = std::min(end, counts.kept_first + (bit | 63) + 1);
        const unsigned width = static_cast<unsigned>(word_end - at);
        // A whole word needs its own case, as a shift by 64 is undefined.
        const uint64_t mask = (width == 64 ? ~uint64_t{0} : ((uint64_t{1} << width) - 1))
                              << (bit & 63);
        uint64_t& word = counts.code_bits[bit / 64];
        any = any || (word & mask) != 0;
        word = set ? word | mask : word & ~mask;
        at = word_end;
    }
    return any;
}

// Walks the instructions of a block in order, calling visit(address, index)
// until it returns true; an instruction that cannot be decoded is the last
// one. Returns the number of instructions.
template <typename Visit>
uint32_t walk(BlockCounts& counts, uint64_t block, const uint8_t* bytes, uint32_t size,
              Visit visit) {
    const uint8_t* code = bytes;
    size_t left = size;
    uint64_t address = block;
    uint32_t index = 0;
    while (left > 0) {
        const uint64_t start = address;
        // A successful call moves code, left and address past the instruction, which is why its
        // start was saved above.
        if (!cs_disasm_iter(counts.decoder->handle, &code, &left, &address,
                            counts.decoder->instruction)) {
            visit(start, index);
            return index + 1;
        }
        if (visit(start, index)) return index + 1;
        ++index;
    }
    return index;
}

} // namespace

BlockCount decode_block(BlockCounts& counts, uint64_t address, const uint8_t* bytes,
                        uint32_t size) {
    const bool keep = kept(counts, address, size);
    BlockCount block;
    // The visitor never stops the walk, so last ends as the start of the final instruction.
    block.count = walk(counts, address, bytes, size, [&](uint64_t at, uint32_t) {
        block.last = at;
        return false;
    });
    // The bits of a block replaced in this slot stay set, so a write to its bytes is still
    // reported.
    if (keep && size != 0)
        counts.slots[block_slot_of(address)] = {static_cast<uint32_t>(address), size, block.count,
                                                static_cast<uint32_t>(block.last)};
    // Also the part of a block that only reaches into the kept addresses.
    mark_code(counts, address, address + size, true);
    return block;
}

bool forget_code(BlockCounts& counts, uint64_t address, uint64_t end) {
    if (!mark_code(counts, address, end, false)) return false;
    // Both ranges exclude their end: a block at 0x100 of size 0x10 is hit by a write at 0x10F but
    // not at 0x110. Its bytes outside the written range keep their bits, so a later write there
    // returns true again.
    for (BlockSlot& slot : counts.slots)
        if (slot.size != 0 && slot.address < end && address < slot.address + slot.size) slot = {};
    return true;
}

void note_code(BlockCounts& counts, uint64_t address, uint32_t size) {
    mark_code(counts, address, address + size, true);
}

} // namespace quill::run
