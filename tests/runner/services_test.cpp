// The BIOS and DOS services, and the stops for everything not provided.
#include <gtest/gtest.h>

#include <cstdio>

#include "test_programs.h"

namespace quill::run::test {
namespace {

// Runs programs that call BIOS and DOS services and compares what the session collected: standard
// output, printer bytes, exit code and error text. Each test loads a program, supplies keys or a
// clock before or between runs, and then reads the buffers. After an idle stop a program can be
// given more input and run on, while an error stop stays: running again reports the error again.
// Calls that are not provided end the run with a message that gives the call and its CS:IP.
TEST(Dos, StringsUpToTheDollarCharactersAndTeletypeReachStandardOutput) {
    SessionPtr session = start_program("output");
    ASSERT_EQ(run(*session, test_budget), StopReason::exited) << error_message(*session);
    EXPECT_EQ(exit_code(*session), 42);
    // The length is given because the text holds a zero byte, which would otherwise end it. The
    // literal is split after \xFF because the e that follows is a hex digit and would be read as
    // part of the escape.
    EXPECT_EQ(dos_output(*session), std::string("Hello, world\r\nx\0\xFF"
                                                "endT",
                                                21));
    // Taking returns the bytes and clears the buffer, where dos_output leaves them in place.
    EXPECT_EQ(take_dos_output(*session).size(), 21u);
    EXPECT_EQ(dos_output(*session), "");
}

TEST(Printer, EveryByteReachesThePrinterBuffer) {
    SessionPtr session = start_program("printer");
    ASSERT_EQ(run(*session, test_budget), StopReason::exited) << error_message(*session);
    EXPECT_EQ(exit_code(*session), 0);
    EXPECT_EQ(printer_bytes(*session), std::string("AB\r\n\0\xFF\xC4\xE3", 8));
    // Printer output is kept apart from standard output, so nothing may show up here.
    EXPECT_EQ(dos_output(*session), "");
}

TEST(Keyboard, KeysArriveInOrderAsWholeKeyWords) {
    SessionPtr session = start_program("keys");
    // All six keys are queued before the program starts, so this checks their order without any
    // waiting. The last one is Escape, on which the program exits with code 7.
    for (int key : {0x4800, 0x1C0A, 0x0F00, 0x1E61, 0x3B00, 0x011B})
        push_key(*session, static_cast<uint16_t>(key));
    ASSERT_EQ(run(*session, test_budget), StopReason::exited) << error_message(*session);
    EXPECT_EQ(exit_code(*session), 7);
    // Six key words make 12 bytes, low byte first. A key without a character keeps its zero byte:
    // 0x4800 arrives as 00 48.
    EXPECT_EQ(dos_output(*session),
              std::string("\x00\x48\x0A\x1C\x00\x0F\x61\x1E\x00\x3B\x1B\x01", 12));
}

TEST(Keyboard, KeysPushedWhileIdleAreSeen) {
    SessionPtr session = start_program("keys");
    ASSERT_EQ(run(*session, test_budget), StopReason::idle) << error_message(*session);
    push_key(*session, 0x5000);
    // The program was waiting for a key when it went idle. It now takes this one, writes it and
    // waits again, so the run ends idle and not exited.
    ASSERT_EQ(run(*session, test_budget), StopReason::idle);
    EXPECT_EQ(take_dos_output(*session), std::string("\x00\x50", 2));
    push_key(*session, 0x011B);
    EXPECT_EQ(run(*session, test_budget), StopReason::exited);
}

// A clock setting and the bytes that the clock program writes for it: C and three BCD bytes, or a
// lone N when the clock's last member is false.
struct ClockCase {
    Clock clock;
    std::string reading;
};

class ClockReading : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockReading, ComesInBcdOrWithCarrySet) {
    SessionPtr session = start_program("clock");
    set_clock(*session, GetParam().clock);
    ASSERT_EQ(run(*session, test_budget), StopReason::idle) << error_message(*session);
    EXPECT_EQ(dos_output(*session), GetParam().reading);
}

// BCD keeps one decimal digit in each half of a byte, so 59 seconds come as 0x59 and not 0x3B.
// Readings with a zero byte need an explicit length. The last row has a plausible time with its
// flag off, and none of that time may be written.
INSTANTIATE_TEST_SUITE_P(
    Times, ClockReading,
    ::testing::Values(ClockCase{{9, 5, 0, true}, std::string("C\x09\x05\x00", 4)},
                      ClockCase{{10, 0, 59, true}, std::string("C\x10\x00\x59", 4)},
                      ClockCase{{23, 59, 58, true}, "C\x23\x59\x58"},
                      ClockCase{{0, 0, 0, true}, std::string("C\0\0\0", 4)},
                      ClockCase{{12, 34, 56, false}, "N"}));

// The selector is passed to the program as its command tail and picks the call to make.
struct UnsupportedCase {
    char selector;
    std::string message; // %s stands for the place CS:IP
};

class Unsupported : public ::testing::TestWithParam<UnsupportedCase> {};

TEST_P(Unsupported, StopsTheRunNamingTheCallAndItsPlace) {
    SessionPtr session =
        start_program("unsupported", Machine::vga, std::string(1, GetParam().selector));
    ASSERT_EQ(run(*session, test_budget), StopReason::error);
    // The program gives each selector 0x20 bytes starting at offset 0x100, and the stop is
    // expected 0x18 bytes into them. For 'c' the index is 2, so IP is 0x100 + 0x40 + 0x18 = 0x158.
    const int index = GetParam().selector - 'a';
    char place[16];
    std::snprintf(place, sizeof place, "%04X:%04X", load_segment(*session),
                  0x100 + index * 0x20 + 0x18);
    std::string expected = GetParam().message;
    // Every message must contain %s: without it find returns npos and replace throws
    // std::out_of_range.
    expected.replace(expected.find("%s"), 2, place);
    EXPECT_EQ(error_message(*session), expected);
    EXPECT_EQ(last_stop(*session), StopReason::error);
    EXPECT_EQ(run(*session, test_budget), StopReason::error);
}

// A message adds the register that tells the refused form from an accepted one, such as AL for the
// video mode or DX for the printer number. CPU faults are worded apart from unsupported calls.
INSTANTIATE_TEST_SUITE_P(
    Calls, Unsupported,
    ::testing::Values(UnsupportedCase{'a', "unsupported: int 21h AH=3Dh at %s"},
                      UnsupportedCase{'b', "unsupported: int 13h AH=02h at %s"},
                      UnsupportedCase{'c', "unsupported: int 10h AH=13h at %s"},
                      UnsupportedCase{'d', "unsupported: int 16h AH=10h at %s"},
                      UnsupportedCase{'e', "unsupported: int 10h AH=00h AL=13h at %s"},
                      UnsupportedCase{'f', "unsupported: int 17h AH=00h DX=0001h at %s"},
                      UnsupportedCase{'g', "unsupported: out 0060h at %s"},
                      UnsupportedCase{'h', "CPU fault: divide error at %s"},
                      UnsupportedCase{'i', "CPU fault: invalid instruction at %s"},
                      UnsupportedCase{'j', "unsupported: hlt at %s"},
                      UnsupportedCase{'k', "unsupported: write mode 3 at %s"},
                      UnsupportedCase{'l', "unsupported: int 03h AH=00h at %s"},
                      UnsupportedCase{'m', "CPU fault: read outside memory at %s"},
                      UnsupportedCase{'n', "unsupported: int 1Ah AH=03h at %s"},
                      UnsupportedCase{'o', "unsupported: int 10h AX=1A01h at %s"}));

TEST(Unsupported, AModeTheAdapterLacksIsRefused) {
    // The EGA has no mode 0x12; the adapter program would never ask, so ask directly.
    SessionPtr session = start_program("unsupported", Machine::ega, "k");
    ASSERT_EQ(run(*session, test_budget), StopReason::error);
    char expected[64];
    std::snprintf(expected, sizeof expected, "unsupported: int 10h AH=00h AL=12h at %04X:%04X",
                  load_segment(*session), 0x100 + 10 * 0x20 + 3);
    EXPECT_EQ(error_message(*session), expected);
}

} // namespace
} // namespace quill::run::test
