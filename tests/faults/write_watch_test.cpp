// The write watch counts exactly the writes that leave every allowed range,
// a write that straddles a range's end included.
#include "common/little_endian.h"
#include "common/mz_header.h"
#include "fault_run.h"
#include "runner/session.h"
#include "runner/write_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace quill::fault_test {
namespace {

// An MZ program with no relocations whose code sets DS to its load segment,
// runs `body` and exits with code 0.
std::string program_with(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> code = {0x8C, 0xC8, 0x8E, 0xD8}; // mov ax, cs; mov ds, ax
    code.insert(code.end(), body.begin(), body.end());
    const uint8_t exit_call[] = {0xB8, 0x00, 0x4C, 0xCD, 0x21}; // mov ax, 4C00h; int 21h
    code.insert(code.end(), std::begin(exit_call), std::end(exit_call));
    const uint32_t size = static_cast<uint32_t>(0x20 + code.size());
    std::vector<uint8_t> header(0x20, 0);
    auto word = [&](size_t at, size_t value) {
        write_le16(header.data() + at, static_cast<uint32_t>(value));
    };
    header[0] = mz_mark[0];
    header[1] = mz_mark[1];
    word(mz_last_page_bytes, mz_last_page_bytes_for(size));
    word(mz_page_count, mz_pages_for(size));
    word(mz_header_paragraphs, paragraphs_for(0x20));
    word(mz_min_extra_paragraphs, 0x10);
    word(mz_max_extra_paragraphs, 0x10);
    word(mz_initial_ss, 0x0000);
    word(mz_initial_sp, 0x0100);
    word(mz_relocation_table, mz_fixed_fields_bytes);
    std::string file(header.begin(), header.end());
    file.append(code.begin(), code.end());
    return file;
}

// mov byte [offset], 1 and mov word [offset], 0x0101
std::vector<uint8_t> byte_write(uint16_t offset) {
    return {0xC6, 0x06, static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8), 0x01};
}
std::vector<uint8_t> word_write(uint16_t offset) {
    return {0xC7, 0x06, static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8),
            0x01, 0x01};
}

TEST(WriteWatch, CountsWritesOutsideTheAllowedRanges) {
    struct Case {
        const char* what;
        std::vector<uint8_t> body;
        uint64_t stray;
        uint32_t first_stray; // offset from the load segment
    } cases[] = {
        {"a byte at the range's start", byte_write(0x200), 0, 0},
        {"a byte at its last place", byte_write(0x20F), 0, 0},
        {"a byte just behind it", byte_write(0x210), 1, 0x210},
        {"a byte just before it", byte_write(0x1FF), 1, 0x1FF},
        {"a word at its end", word_write(0x20E), 0, 0},
        {"a word that straddles its end", word_write(0x20F), 1, 0x20F},
        {"a word in the second range", word_write(0x300), 0, 0},
    };
    TempDirectory dir;
    for (const Case& c : cases) {
        dir.write("watch.exe", program_with(c.body));
        run::SessionPtr session = run::make_session(run::Machine::vga);
        std::string error;
        ASSERT_TRUE(run::load_program(*session, dir.file("watch.exe"), "", error)) << error;
        const uint32_t image = static_cast<uint32_t>(run::load_segment(*session)) << 4;
        run::WriteWatch watch;
        run::allow_writes(watch, image + 0x200, 0x10);
        run::allow_writes(watch, image + 0x300, 2);
        ASSERT_TRUE(run::watch_writes(*session, watch));
        ASSERT_EQ(run::run(*session, 1000), run::StopReason::exited) << c.what;
        EXPECT_EQ(watch.stray_count, c.stray) << c.what;
        if (c.stray != 0) {
            ASSERT_EQ(watch.first_stray.size(), 1u) << c.what;
            EXPECT_EQ(watch.first_stray[0].address, image + c.first_stray) << c.what;
        }
    }
}

} // namespace
} // namespace quill::fault_test
