#include "compiler/source_watch.h"

#include "common/glyph_table_layout.h"
#include "common/pair_leads.h"
#include "common/source_language.h"
#include "compiler/glyph_list.h"

#include <cstdio>
#include <cstring>
#include <emmintrin.h>

namespace quill {

namespace {

constexpr uint64_t byte_ones = 0x0101010101010101u;
constexpr uint64_t high_bits = 0x8080808080808080u;

// A high bit in each byte of the word that equals `value`.
uint64_t bytes_equal(uint64_t word, uint8_t value) {
    uint64_t x = word ^ (byte_ones * value);
    uint64_t nonzero = ((x & ~high_bits) + ~high_bits) | x;
    return ~nonzero & high_bits;
}

// The bits set in a word, counted in place (the build targets no processor
// with a population-count instruction, and the library's routine is a call).
uint64_t bits_set(uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return (x * byte_ones) >> 56;
}

void note_character(SourceWatch& w, uint16_t code) {
    if (code == full_width_space || has_table_cell(code)) return;
    if (++w.glyphless > glyph_warning_limit) return;
    char text[64];
    std::snprintf(text, sizeof text, ": character %04X has no glyph in the font.\r\n", code);
    w.glyph_warnings += position_text("", w.lead_position) + text;
}

// Eight single-width bytes at once, as long as they are neither line feeds
// nor the end-of-text byte; returns the bytes passed.
size_t pass_plain_words(SourceWatch& w, const uint8_t* bytes, size_t size) {
    size_t at = 0;
    while (size - at >= 8) {
        uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        if ((word & high_bits) != 0 || bytes_equal(word, text_end_byte) != 0) break;
        uint64_t feeds = bytes_equal(word, line_feed);
        if (feeds == 0) {
            w.position.column += 8;
        } else {
            w.position.line += bits_set(feeds);
            int last = (63 - __builtin_clzll(feeds)) / 8;
            w.position.column = static_cast<uint64_t>(1 + (7 - last));
        }
        at += 8;
    }
    return at;
}

// Lead bytes of a word, from the bytes of 0xA1 and above (bit i for byte i)
// and whether a lead from the word before takes byte 0.
struct LeadStep {
    uint8_t leads = 0;
    bool pending = false; // byte 7 is a lead whose partner is in the next word
    uint8_t partners = 0; // second bytes of pairs in the word
};
struct LeadTable {
    LeadStep steps[2][256];
    LeadTable() {
        for (int pending = 0; pending < 2; ++pending) {
            for (int high = 0; high < 256; ++high) {
                LeadStep step;
                int i = pending;
                while (i < 8) {
                    if (high >> i & 1) {
                        step.leads = static_cast<uint8_t>(step.leads | 1 << i);
                        if (i == 7) step.pending = true;
                        i += 2;
                    } else {
                        ++i;
                    }
                }
                unsigned partners = (static_cast<unsigned>(step.leads) << 1 | pending) & 0xFF;
                for (unsigned bits = partners; bits != 0; bits &= bits - 1)
                    ++step.partners;
                steps[pending][high] = step;
            }
        }
    }
};
const LeadTable lead_table;

// One bit per byte from the high bits of a word.
uint8_t byte_mask(uint64_t high) {
    return static_cast<uint8_t>(((high >> 7) * 0x0102040810204080u) >> 56);
}

// One bit per byte of a 64-byte block for the bytes the watch looks for.
struct BlockMasks {
    uint64_t high = 0;   // 0xA1 and above: a lead or a second byte
    uint64_t beyond = 0; // 0xF8 and above: no lead of a glyph
    bool rare = false;   // 0xFF (no second byte of a glyph either) or the end-of-text byte
};

uint64_t bits_of(__m128i flags, int shift) {
    return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(flags))) << shift;
}

// Line feeds are counted in the bytes of a vector, one count a byte place, and
// summed before any place can pass 255.
struct FeedCounts {
    __m128i counts = _mm_setzero_si128();
    int blocks = 0; // blocks counted since the last sum, up to 4 a place each
};
constexpr int blocks_before_sum = 63;

uint64_t sum_feeds(FeedCounts& f) {
    const __m128i sums = _mm_sad_epu8(f.counts, _mm_setzero_si128());
    f.counts = _mm_setzero_si128();
    f.blocks = 0;
    return static_cast<uint64_t>(_mm_cvtsi128_si64(sums)) +
           static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_srli_si128(sums, 8)));
}

BlockMasks masks_of(const uint8_t* bytes, FeedCounts& feeds) {
    BlockMasks m;
    const __m128i first_high = _mm_set1_epi8(static_cast<char>(first_double_width));
    const __m128i first_beyond = _mm_set1_epi8(static_cast<char>(0xF8));
    const __m128i ff = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i end = _mm_set1_epi8(text_end_byte);
    const __m128i feed = _mm_set1_epi8(line_feed);
    __m128i rare = _mm_setzero_si128();
    for (int i = 0; i < 4; ++i) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
        m.high |= bits_of(_mm_cmpeq_epi8(_mm_max_epu8(v, first_high), v), 16 * i);
        m.beyond |= bits_of(_mm_cmpeq_epi8(_mm_max_epu8(v, first_beyond), v), 16 * i);
        // A match is -1 in its byte: subtracting it counts one.
        feeds.counts = _mm_sub_epi8(feeds.counts, _mm_cmpeq_epi8(v, feed));
        rare = _mm_or_si128(rare, _mm_or_si128(_mm_cmpeq_epi8(v, ff), _mm_cmpeq_epi8(v, end)));
    }
    ++feeds.blocks;
    m.rare = _mm_movemask_epi8(rare) != 0;
    return m;
}

// True when every pair of the chunk has a glyph, nothing ends the text and
// no lead byte takes a line feed: then only the position moves. `trails`
// counts the bytes that are second bytes of pairs.
bool chunk_is_plain(bool pending, const uint8_t* bytes, size_t size, bool& pending_after,
                    uint64_t& trails, uint64_t& line_feeds) {
    size_t at = 0;
    trails = 0;
    line_feeds = 0;
    FeedCounts feeds;
    for (; size - at >= 64; at += 64) {
        BlockMasks m = masks_of(bytes + at, feeds);
        if (m.rare) return false;
        // A lead from the block before takes byte 0, which must be a second byte.
        if (pending && !(m.high & 1)) return false;
        uint64_t lone = pending ? m.high & ~uint64_t{1} : m.high;
        uint64_t leads = pair_leads(lone);
        uint64_t partners = leads << 1 | (pending ? 1u : 0u);
        if ((leads & m.beyond) != 0 || (partners & ~m.high) != 0) return false;
        trails += bits_set(partners);
        if (feeds.blocks == blocks_before_sum) line_feeds += sum_feeds(feeds);
        pending = leads >> 63 != 0;
    }
    line_feeds += sum_feeds(feeds);
    for (; size - at >= 8; at += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        uint64_t low7 = word & ~high_bits;
        uint8_t high = byte_mask((low7 + 0x5F5F5F5F5F5F5F5Fu) & word & high_bits);   // >= 0xA1
        uint8_t beyond = byte_mask((low7 + 0x0808080808080808u) & word & high_bits); // >= 0xF8
        if (bytes_equal(word, 0xFF) != 0 || bytes_equal(word, text_end_byte) != 0) return false;
        const LeadStep& step = lead_table.steps[pending][high];
        unsigned partners = static_cast<unsigned>(step.leads) << 1 | (pending ? 1u : 0u);
        if ((step.leads & beyond) != 0 || (partners & ~static_cast<unsigned>(high) & 0xFF) != 0)
            return false;
        trails += step.partners;
        // The count of flagged bytes: their bits summed by one multiplication.
        line_feeds += (bytes_equal(word, line_feed) >> 7) * byte_ones >> 56;
        pending = step.pending;
    }
    for (; at < size; ++at) {
        uint8_t b = bytes[at];
        line_feeds += b == line_feed;
        if (pending) {
            if (b < first_double_width || b == 0xFF) return false;
            ++trails;
            pending = false;
        } else if (b == text_end_byte) {
            return false;
        } else if (b >= first_double_width) {
            if (b >= 0xF8) return false;
            pending = true;
        }
    }
    pending_after = pending;
    return true;
}

} // namespace

void watch_source_plainly(SourceWatch& w, const uint8_t* bytes, size_t size) {
    if (w.ended) return;
    size_t at = 0;
    if (w.lead_pending && size > 0) {
        w.lead_pending = false;
        note_character(w, static_cast<uint16_t>(w.lead << 8 | bytes[0]));
        ++w.position.column;
        at = 1;
    }
    while (at < size) {
        at += pass_plain_words(w, bytes + at, size - at);
        if (at >= size) break;
        uint8_t b = bytes[at];
        if (b == text_end_byte) {
            w.ended = true;
            break;
        }
        if (b == line_feed) {
            ++w.position.line;
            w.position.column = 1;
            ++at;
            continue;
        }
        if (b < first_double_width) {
            ++w.position.column;
            ++at;
            continue;
        }
        // A lead byte takes the next byte with it, whatever that is.
        w.lead_position = w.position;
        if (at + 1 == size) {
            w.lead_pending = true;
            w.lead = b;
            ++at;
            break;
        }
        note_character(w, static_cast<uint16_t>(b << 8 | bytes[at + 1]));
        ++w.position.column;
        at += 2;
    }
    check_utf8(w.utf8, bytes, at);
}

void watch_source(SourceWatch& w, const uint8_t* bytes, size_t size) {
    if (w.ended || size == 0) return;
    bool pending_after = false;
    uint64_t trails = 0;
    uint64_t line_feeds = 0;
    // A chunk with something to say about goes the plain way.
    bool lead_fits = !w.lead_pending || w.lead < 0xF8;
    if (!lead_fits ||
        !chunk_is_plain(w.lead_pending, bytes, size, pending_after, trails, line_feeds)) {
        watch_source_plainly(w, bytes, size);
        return;
    }
    const void* last = memrchr(bytes, line_feed, size);
    if (last == nullptr) {
        // A pair counts one column, when its second byte comes.
        w.position.column += size - trails + (w.lead_pending ? 1 : 0);
        if (pending_after) --w.position.column;
    } else {
        w.position.line += line_feeds;
        // No pair holds a line feed here, so the last line pairs from its start.
        const uint8_t* from = static_cast<const uint8_t*>(last) + 1;
        size_t rest = static_cast<size_t>(bytes + size - from);
        w.position.column = 1;
        size_t i = 0;
        while (i < rest) {
            i += from[i] >= first_double_width ? 2 : 1;
            ++w.position.column;
        }
        if (i > rest) --w.position.column;
    }
    if (pending_after) {
        w.lead = bytes[size - 1];
        w.lead_position = w.position;
    }
    w.lead_pending = pending_after;
    check_utf8(w.utf8, bytes, size);
}

std::string source_warnings(const SourceWatch& w, const std::string& name) {
    if (looks_like_utf8(w.utf8)) return name + " looks like UTF-8 text; /u reads it as UTF-8.\r\n";
    std::string text;
    size_t start = 0;
    // Each named line starts with the position; the name goes in front.
    while (start < w.glyph_warnings.size()) {
        size_t end = w.glyph_warnings.find("\r\n", start) + 2;
        text += name + w.glyph_warnings.substr(start, end - start);
        start = end;
    }
    if (w.glyphless > glyph_warning_limit) {
        text += name + ": " + std::to_string(w.glyphless - glyph_warning_limit) +
                " more characters have no glyph in the font.\r\n";
    }
    return text;
}

} // namespace quill
