// Loading MZ programs: relocations, entry and stack, program prefix, command
// tail, and the files that are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/little_endian.h"
#include "test_programs.h"

namespace quill::run::test {
namespace {

// Checks loading from three sides: the memory before the program runs, the bytes a program prints
// about its own start, and the error texts for files that are refused. memory_word reads the
// session's memory and word_of the printed bytes, both low byte first. word_of needs at + 1 to lie
// inside the text, and its casts keep bytes from 0x80 up from being sign-extended. For the
// refusals mz_file builds a header, which the test writes to a scratch file and tries to load.
uint16_t word_of(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 static_cast<uint8_t>(bytes[at + 1]) << 8);
}

uint16_t memory_word(const Session& session, uint32_t address) {
    uint8_t bytes[2] = {};
    // EXPECT and not ASSERT, since ASSERT works only in functions that return void. If the read
    // fails, the zeroed bytes keep the result defined.
    EXPECT_TRUE(read_memory(session, address, bytes, 2));
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

TEST(Loader, RelocatesEverySegmentWordAndSetsEntryAndStack) {
    SessionPtr session = start_program("relocs");
    const uint16_t load = load_segment(*session);
    // The program prefix takes 256 bytes, which is 0x10 paragraphs, and the module follows
    // directly.
    EXPECT_EQ(load, psp_segment(*session) + 0x10);
    // Read before the run, while memory is as the loader left it. Relocation adds the load segment
    // to each word: word 2, at byte 4 of the module, must hold 6 + load, cut to 16 bits.
    for (uint32_t i = 0; i < 299; ++i)
        ASSERT_EQ(memory_word(*session, load * 16u + i * 2), static_cast<uint16_t>(i * 3 + load))
            << "word " << i;

    ASSERT_EQ(run(*session, test_budget), StopReason::exited) << error_message(*session);
    EXPECT_EQ(exit_code(*session), 0);
    const std::string& out = dos_output(*session);
    // Six words and one byte. The assertion also guards the indexing below.
    ASSERT_EQ(out.size(), 13u);
    EXPECT_EQ(word_of(out, 0), load + 0x40);           // CS
    EXPECT_EQ(word_of(out, 2), psp_segment(*session)); // DS
    EXPECT_EQ(word_of(out, 4), psp_segment(*session)); // ES
    EXPECT_EQ(word_of(out, 6), load + 0x30);           // SS
    EXPECT_EQ(word_of(out, 8), 0x80);                  // SP
    // Memory top: the module's paragraphs plus the header's maximum extra (0x80).
    const auto file_size = std::filesystem::file_size(program_path("relocs"));
    // A header of 28 bytes with 299 relocation entries of 4 bytes takes 1224 bytes, and rounding
    // up to a whole paragraph gives 1232, or 0x4D0. A change to the program's relocation table can
    // move this value.
    const uint32_t header_bytes = 0x4D0;
    // Adding 15 rounds up, so a partly filled last paragraph counts in full: 33 bytes take 3
    // paragraphs.
    const uint32_t module_paragraphs = static_cast<uint32_t>((file_size - header_bytes + 15) / 16);
    EXPECT_EQ(word_of(out, 10), load + module_paragraphs + 0x80);
    EXPECT_EQ(out[12], 'J');
}

struct TailCase {
    std::string tail;
    std::string expected; // length byte, text, CR
};

class CommandTail : public ::testing::TestWithParam<TailCase> {};

TEST_P(CommandTail, StandsAtOffset0x80WithItsLength) {
    SessionPtr session = start_program("tail", Machine::vga, GetParam().tail);
    ASSERT_EQ(run(*session, test_budget), StopReason::exited) << error_message(*session);
    EXPECT_EQ(dos_output(*session), GetParam().expected);
}

// In the longest case the length byte, 126 characters and the CR make 128 bytes, which fill the
// prefix exactly from 0x80 to 0xFF. The empty tail needs an explicit length of 2, because a plain
// literal would end at its zero byte.
INSTANTIATE_TEST_SUITE_P(
    Tails, CommandTail,
    ::testing::Values(TailCase{"", std::string("\0\r", 2)}, TailCase{"/e", "\x02/e\r"},
                      TailCase{" a  b", "\x05 a  b\r"},
                      // The CR must stay inside the prefix: 126 characters at most.
                      TailCase{std::string(200, 'x'), "\x7E" + std::string(126, 'x') + "\r"}));

// A file with an MZ header built from fields, for the refusals.
struct BadFile {
    const char* name;
    std::vector<uint8_t> bytes;
    // The part of the error text that follows the path, including the blank between them.
    std::string problem;
};

std::vector<uint8_t> mz_file(uint16_t pages, uint16_t last_page, uint16_t relocations,
                             uint16_t header_paragraphs, uint16_t min_extra,
                             uint16_t relocation_offset, size_t file_size,
                             std::vector<uint16_t> relocation_words = {}) {
    // put does not check its position, so file_size must cover the fields up to 0x19 and, from
    // 0x1C on, any relocation words. Those words stand at 0x1C whatever relocation_offset says.
    std::vector<uint8_t> bytes(file_size, 0x90);
    auto put = [&](size_t at, uint16_t value) { write_le16(bytes.data() + at, value); };
    bytes[0] = 'M';
    bytes[1] = 'Z';
    put(0x02, last_page);
    put(0x04, pages);
    put(0x06, relocations);
    put(0x08, header_paragraphs);
    // One value serves as both the minimum and the maximum of extra memory, so the maximum is
    // never below the minimum.
    put(0x0A, min_extra);
    put(0x0C, min_extra);
    // The stack segment is relative to the load segment. In 16-bit arithmetic 0xFFF0 means 16
    // paragraphs below it, where the program prefix starts.
    put(0x0E, 0xFFF0);
    put(0x10, 0x0100);
    put(0x12, 0);
    put(0x14, 0);
    put(0x16, 0);
    put(0x18, relocation_offset);
    for (size_t i = 0; i < relocation_words.size(); ++i)
        put(0x1C + i * 2, relocation_words[i]);
    return bytes;
}

class RefusedFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(RefusedFile, GivesTheFileNameAndTheProblem) {
    const std::string path = scratch().file(GetParam().name);
    {
        // The stream closes at the end of this block, so the bytes are written out before
        // load_program opens the file.
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(GetParam().bytes.data()),
                   static_cast<std::streamsize>(GetParam().bytes.size()));
    }
    SessionPtr session = make_session(Machine::vga);
    std::string error;
    EXPECT_FALSE(load_program(*session, path, "", error));
    EXPECT_EQ(error, path + GetParam().problem);
    // After a refused load the session has nothing to run, and a run must report an error.
    EXPECT_EQ(run(*session, 1000), StopReason::error);
    // The checks above are EXPECTs, so the file is removed even when one of them fails.
    std::filesystem::remove(path);
}

// Each file breaks one rule. 600 bytes exceed a page of 512, 8 header paragraphs are 128 bytes in
// a file of 64, and 4 pages promise 2048 bytes where 700 exist. Four relocations from 0x1C end at
// byte 44, past a header of 32. The single relocation of relfar.exe fits its header but points to
// 0100:0000, 4096 bytes into a module of 32. 0xF000 paragraphs are more than the 0xA000 below
// video memory.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFile,
    ::testing::Values(
        BadFile{"text.exe", {'h', 'e', 'l', 'l', 'o'}, " is not an MZ program."},
        BadFile{"empty.exe", {}, " is not an MZ program."},
        BadFile{
            "short.exe", {'M', 'Z', 1, 0, 1, 0}, " is not an MZ program: its header is cut short."},
        BadFile{"nopages.exe", mz_file(0, 0, 0, 2, 1, 0x1C, 64),
                " is not an MZ program: its length fields are invalid."},
        BadFile{"lastpage.exe", mz_file(1, 600, 0, 2, 1, 0x1C, 600),
                " is not an MZ program: its length fields are invalid."},
        BadFile{"noheader.exe", mz_file(1, 64, 0, 0, 1, 0x1C, 64),
                " is not an MZ program: its header size is invalid."},
        BadFile{"bigheader.exe", mz_file(1, 64, 0, 8, 1, 0x1C, 64),
                " is not an MZ program: its header size is invalid."},
        BadFile{"cut.exe", mz_file(4, 0, 0, 2, 1, 0x1C, 700), " is shorter than its header says."},
        BadFile{"reltable.exe", mz_file(1, 64, 4, 2, 1, 0x1C, 64),
                " is not an MZ program: its relocation table lies outside its header."},
        BadFile{"relfar.exe", mz_file(1, 64, 1, 2, 1, 0x1C, 64, {0x0000, 0x0100}),
                " has a relocation outside its memory."},
        BadFile{"huge.exe", mz_file(1, 64, 0, 2, 0xF000, 0x1C, 64), " does not fit in memory."}));

TEST(Loader, RefusesAMissingFileAndASecondProgram) {
    SessionPtr session = make_session(Machine::vga);
    std::string error;
    EXPECT_FALSE(load_program(*session, "/nonexistent/doc.exe", "", error));
    EXPECT_EQ(error, "/nonexistent/doc.exe open error.");
    // The failed open must leave the session empty, so that this load succeeds. The same file is
    // then refused only because a program is already there.
    ASSERT_TRUE(load_program(*session, program_path("count"), "", error)) << error;
    EXPECT_FALSE(load_program(*session, program_path("count"), "", error));
    EXPECT_EQ(error,
              program_path("count") + " cannot be loaded: the session already holds a program.");
}

} // namespace
} // namespace quill::run::test
