// The source watch's word-at-a-time path against its byte-by-byte model.
#include "compiler/source_watch.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace quill;

// Feeds the text to one watch in runs of `piece` bytes, so a run may end between the two bytes of
// a character and the watch must carry the lead byte over. Warnings, end position and a pending
// lead byte go into one string, so one comparison covers all three. `piece` must not be 0, or the
// loop would not advance.
std::string watched(const std::vector<uint8_t>& text, size_t piece, bool plainly) {
    SourceWatch w;
    for (size_t at = 0; at < text.size(); at += piece) {
        size_t n = std::min(piece, text.size() - at);
        if (plainly)
            watch_source_plainly(w, text.data() + at, n);
        else
            watch_source(w, text.data() + at, n);
    }
    return source_warnings(w, "doc.txt") + " at " + std::to_string(w.position.line) + "," +
           std::to_string(w.position.column) + (w.lead_pending ? " pending" : "");
}

// Mostly GB2312 and ASCII, now and then a byte that has something to say;
// the pieces of each text agree with the model.
void agree_with_the_model(unsigned seed, size_t longest, int rarest,
                          std::initializer_list<size_t> pieces) {
    // With a fixed seed the texts repeat from run to run, so the seed and round printed on a
    // mismatch are enough to find the text again.
    std::mt19937 random(seed);
    const std::vector<uint8_t> rare = {0x0A, 0x1A, 0x80, 0xA0, 0xF8, 0xFF, 0x41};
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> text;
        size_t length = random() % longest;
        // Drawn once per text: with `rarest` 400 an odd byte comes once in 20 to 419 steps, so
        // some texts are crowded and others have long plain stretches.
        int odd_every = 20 + static_cast<int>(random() % static_cast<unsigned>(rarest));
        while (text.size() < length) {
            int kind = static_cast<int>(random() % 10);
            if (static_cast<int>(random() % static_cast<unsigned>(odd_every)) == 0) {
                text.push_back(rare[random() % rare.size()]);
            } else if (kind < 4) {
                // A lead byte from 0xB0 to 0xEF and a trail byte from 0xA1 to 0xFE. The pair goes
                // in whole, so a text may end one byte past `length`.
                text.push_back(static_cast<uint8_t>(0xB0 + random() % 0x40));
                text.push_back(static_cast<uint8_t>(0xA1 + random() % 0x5E));
            } else if (kind == 4) {
                text.push_back(0x0A);
            } else {
                text.push_back(static_cast<uint8_t>(0x20 + random() % 0x5F));
            }
        }
        for (size_t piece : pieces) {
            EXPECT_EQ(watched(text, piece, false), watched(text, piece, true))
                << "seed " << seed << " round " << round << " piece " << piece;
        }
    }
}

TEST(SourceWatch, WordsAgreeWithTheModel) {
    agree_with_the_model(12, 300, 400, {1, 3, 8, 13, 64, 1000});
}

// Long plain stretches go through 64 bytes at a time.
TEST(SourceWatch, BlocksAgreeWithTheModel) {
    // 63, 64 and 65 lie on both sides of the block size, so runs end just before, at and just
    // after a block.
    agree_with_the_model(13, 3000, 3000, {63, 64, 65, 200, 4096});
}

} // namespace
