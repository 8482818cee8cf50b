// The UTF-8 reader gives the same GB2312 text and the same problem places
// whatever sizes the reads from the file and from the compile pass have.
#include "compiler/source_encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using namespace quill;

// A file in memory that hands out at most piece bytes a read, so that characters of several bytes
// get split between reads.
struct Feed {
    std::string bytes;
    size_t at = 0;
    size_t piece = 1;
};

size_t read_piece(void* context, uint8_t* buffer, size_t size) {
    Feed& f = *static_cast<Feed*>(context);
    // With 5 bytes left and a piece of 3 the reads return 3, 2 and then 0, which marks the end.
    size_t n = std::min({size, f.piece, f.bytes.size() - f.at});
    std::memcpy(buffer, f.bytes.data() + f.at, n);
    f.at += n;
    return n;
}

struct Result {
    std::string text;
    std::string problems;
    bool failed = false;
};

// raw_piece limits the reads from the file, pass_piece those of the compile pass; the latter must
// not exceed the 64 bytes of buffer.
Result read_all(const std::string& utf8, size_t raw_piece, size_t pass_piece) {
    Feed feed{utf8, 0, raw_piece};
    Utf8Source source;
    EXPECT_TRUE(start_utf8_source(source, "doc.txt", read_piece, &feed));
    Result r;
    uint8_t buffer[64];
    for (;;) {
        size_t got = read_utf8_source(source, buffer, pass_piece);
        if (got == 0) break;
        r.text.append(reinterpret_cast<const char*>(buffer), got);
    }
    // Copied before the source is stopped, so the result does not depend on what stopping leaves
    // behind.
    r.problems = source.problems;
    r.failed = source.failed;
    stop_utf8_source(source);
    return r;
}

TEST(Utf8Reader, ReadSizesChangeNothing) {
    const std::string texts[] = {
        "\xEF\xBB\xBF"
        "Title\r\n中文 and ┌─┐\n",
        "a\n\xE4x體\n\xF0\x9F\x98\x80 end\xE4\xB8",
        std::string(70000, 'a') + "中\n" + std::string(65535, 'b') + "體",
    };
    for (const std::string& text : texts) {
        // The largest reads give the reference; the third text is longer than one raw read of
        // 65536 bytes.
        Result whole = read_all(text, 65536, 64);
        for (size_t raw : {1, 2, 3, 5, 4096}) {
            for (size_t pass : {1, 2, 3, 7, 64}) {
                Result pieces = read_all(text, raw, pass);
                EXPECT_EQ(pieces.text, whole.text) << raw << " " << pass;
                EXPECT_EQ(pieces.problems, whole.problems) << raw << " " << pass;
                EXPECT_EQ(pieces.failed, whole.failed);
            }
        }
    }
    EXPECT_EQ(read_all(texts[0], 3, 5).text,
              "Title\r\n\xD6\xD0\xCE\xC4 and \xA9\xB0\xA9\xA4\xA9\xB4\n");
    // Columns count characters, not bytes: the four-byte U+1F600 takes column 1 and " end" columns
    // 2 to 5, so the cut-off character is at 6.
    Result bad = read_all(texts[1], 1, 1);
    EXPECT_TRUE(bad.failed);
    EXPECT_EQ(bad.problems, "doc.txt(2,1): malformed UTF-8 (byte 0xE4).\r\n"
                            "doc.txt(2,3): 體 (U+9AD4) is not in GB2312.\r\n"
                            "doc.txt(3,1): \xF0\x9F\x98\x80 (U+1F600) is not in GB2312.\r\n"
                            "doc.txt(3,6): malformed UTF-8 (byte 0xE4).");
    // The 65535 letters before it put the character in a column that 16 bits cannot hold.
    EXPECT_EQ(read_all(texts[2], 4096, 64).problems,
              "doc.txt(2,65536): 體 (U+9AD4) is not in GB2312.");
}

} // namespace
