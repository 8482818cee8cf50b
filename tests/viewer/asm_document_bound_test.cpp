// A document whose last item hides its end token (a glyph reference that takes
// the end token's first byte, so that a walk would read on into the status
// line and the glyph block behind it): the viewer still ends the document at
// document_end, and writes nothing outside its variables and video memory.
#include <vector>

#include "common/program_layout.h"
#include "tests/viewer/viewer_fixture.h"

namespace quill::viewer_test {
namespace {

using run::Machine;
using run::StopReason;

// The viewer keeps all its variables in front of the exit line.
constexpr uint32_t unchanging_from = exit_line_offset;

class HiddenEndToken : public ViewerTest {
  protected:
    void build_hidden() {
        build("Title\n" + numbered_lines(1, 9) + "Last x`!Status line", "/s");
        const std::filesystem::path path = work.file("doc.exe");
        std::string bytes = read_file(path);
        ASSERT_GT(bytes.size(), image_prefix_size);
        const auto word = [&](uint32_t at) {
            return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) |
                                         static_cast<uint8_t>(bytes[at + 1]) << 8);
        };
        const uint32_t end_slot = header_size + slot_document_end;
        const uint32_t end_token = header_size + word(end_slot + 2) * 16 + word(end_slot);
        ASSERT_EQ(bytes[end_token - 1], 'x');
        bytes[end_token - 1] = static_cast<char>(0xA1);
        ASSERT_TRUE(write_file(path, bytes));
    }

    std::vector<uint8_t> memory_behind_variables() const {
        const uint32_t from = run::load_segment(*session) * 16u + unchanging_from;
        std::vector<uint8_t> bytes(0xA0000 - from);
        EXPECT_TRUE(run::read_memory(*session, from, bytes.data(), bytes.size()));
        return bytes;
    }
};

TEST_F(HiddenEndToken, WindowEndsAtTheDocumentEnd) {
    build_hidden();
    ASSERT_EQ(start(), StopReason::idle);
    const std::vector<uint8_t> before = memory_behind_variables();
    press("End Down PgDn Up PgUp Home Tab Enter F1 F7 m PgDn");
    tick();
    for (int r = 1; r <= 9; ++r)
        EXPECT_EQ(text(r), line_label(r)) << "window row " << r;
    EXPECT_EQ(trimmed(row(10).substr(7)), "");
    for (int r = 11; r <= 24; ++r)
        EXPECT_EQ(text(r), "") << "window row " << r;
    EXPECT_EQ(text(25), "Status line");
    EXPECT_TRUE(memory_behind_variables() == before);
}

TEST_F(HiddenEndToken, ExportEndsAtTheDocumentEnd) {
    build_hidden();
    ASSERT_EQ(start(Machine::vga, "/e"), StopReason::exited);
    EXPECT_EQ(exit_code(), 1);
    std::string expected = "Title\r\n";
    for (int n = 1; n <= 9; ++n)
        expected += line_label(n) + "\r\n";
    expected += "Last ";
    const std::string output = dos_output();
    ASSERT_EQ(output.size(), expected.size() + 3); // the glyph's code and 0x1A
    EXPECT_EQ(output.substr(0, expected.size()), expected);
    EXPECT_EQ(output.back(), '\x1A');
}

} // namespace
} // namespace quill::viewer_test
