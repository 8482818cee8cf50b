// Rows of bytes in which a byte of one range leads a pair and takes the next
// byte with it, whatever that is: GB2312 characters in a source text, glyph
// references in a compiled document. Which bytes of a row lead pairs.
#pragma once

#include <cstdint>

namespace quill {

// The leads of a row that starts at a character, from its bytes that can
// lead a pair (bit i for byte i): a byte leads unless the byte before it
// leads, so each run of such bytes pairs from its start. Adding a run's start
// bit to the run clears it, which tells the runs that start at even places;
// their leads are at even places, the others' at odd ones.
inline constexpr uint64_t pair_leads(uint64_t can_lead) {
    constexpr uint64_t even_places = 0x5555555555555555u;
    const uint64_t starts = can_lead & ~(can_lead << 1);
    const uint64_t odd_runs = (can_lead + (starts & even_places)) & can_lead;
    return ((can_lead & ~odd_runs) & even_places) | (odd_runs & ~even_places);
}
static_assert(pair_leads(0b0111) == 0b0101);
static_assert(pair_leads(0b0110) == 0b0010);
static_assert(pair_leads(0b1101) == 0b0101);

} // namespace quill
