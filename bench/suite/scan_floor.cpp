// The compile pass's scanning floor: reads a source in 64 KB blocks, finds
// every byte the pass must act on (the command character, CR, LF, tab, the
// text end and every byte that may lead a double-width character) 16 bytes
// at a time, and writes each block out. No tool that reads, looks at and
// writes those bytes can be faster; the benchmark table states the others'
// times as multiples of it.
//
//   bench_floor SOURCE OUTPUT   (prints the count of bytes found)
#include "common/source_language.h"
#include "common/work_block.h"

#include <cstdint>
#include <cstdio>
#include <emmintrin.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace quill;

// The bytes of the block that the pass acts on, counted so that the search
// cannot be left out.
uint64_t count_marked(const uint8_t* bytes, size_t size) {
    const __m128i first_high = _mm_set1_epi8(static_cast<char>(first_double_width));
    const __m128i command = _mm_set1_epi8(static_cast<char>(command_character));
    const __m128i cr = _mm_set1_epi8(carriage_return);
    const __m128i lf = _mm_set1_epi8(line_feed);
    const __m128i tab = _mm_set1_epi8(tab_byte);
    const __m128i end = _mm_set1_epi8(text_end_byte);
    uint64_t found = 0;
    size_t at = 0;
    for (; size - at >= 16; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        __m128i m = _mm_cmpeq_epi8(_mm_max_epu8(v, first_high), v);
        m = _mm_or_si128(m, _mm_cmpeq_epi8(v, command));
        m = _mm_or_si128(m, _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        m = _mm_or_si128(m, _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, end)));
        found +=
            static_cast<uint64_t>(__builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(m))));
    }
    for (; at < size; ++at) {
        const uint8_t b = bytes[at];
        found += b >= first_double_width || b == command_character || b == carriage_return ||
                 b == line_feed || b == tab_byte || b == text_end_byte;
    }
    return found;
}

bool write_all(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t put = write(fd, bytes, size);
        if (put <= 0) return false;
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_floor SOURCE OUTPUT\n");
        return 2;
    }
    const int in = open(argv[1], O_RDONLY);
    const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) {
        std::fprintf(stderr, "%s: cannot open\n", in < 0 ? argv[1] : argv[2]);
        return 1;
    }
    std::vector<uint8_t> block(work_block_size);
    uint64_t found = 0;
    for (;;) {
        const ssize_t got = read(in, block.data(), block.size());
        if (got < 0) return 1;
        if (got == 0) break;
        found += count_marked(block.data(), static_cast<size_t>(got));
        if (!write_all(out, block.data(), static_cast<size_t>(got))) return 1;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(found));
    return close(out) == 0 && close(in) == 0 ? 0 : 1;
}
