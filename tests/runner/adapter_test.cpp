// The planar adapter: write modes, latches, bit mask and map mask, first on the
// adapter record alone, then through a program on each machine.
#include <gtest/gtest.h>

#include "runner/adapter.h"
#include "runner/screen.h"
#include "test_programs.h"

namespace quill::run::test {
namespace {

// Planes of one byte offset as a colour per pixel, leftmost first.
std::array<uint8_t, 8> byte_colours(const Adapter& adapter, uint16_t offset) {
    // The pixel number is counted on from the start of row 0, eight pixels per byte, so offset 9
    // gives pixels 72 to 79. The offsets used here stay within the first row.
    std::array<uint8_t, 8> colours{};
    for (int x = 0; x < 8; ++x)
        colours[static_cast<size_t>(x)] = planar_pixel(adapter, offset * 8 + x, 0);
    return colours;
}

class AdapterRecord : public ::testing::Test {
  protected:
    // Runs before each test, so registers, latches and planes changed by one test do not reach the
    // next.
    void SetUp() override { reset_adapter(adapter, 0x12); }
    // The index goes to 0x3CE before the value goes to 0x3CF, because the data port writes the
    // register selected last.
    void set(int index, uint8_t value) {
        ASSERT_TRUE(write_adapter_port(adapter, 0x3CE, static_cast<uint8_t>(index)));
        ASSERT_TRUE(write_adapter_port(adapter, 0x3CF, value));
    }
    Adapter adapter;
};

TEST_F(AdapterRecord, WriteModeTwoFillsThroughTheBitMaskAndKeepsLatchedPixels) {
    set(gc_mode, 2);
    // In write mode 2 the low four bits of the data are a colour, one bit per plane, here for all
    // eight pixels.
    write_video_byte(adapter, 0, 0x0C);
    EXPECT_EQ(byte_colours(adapter, 0), (std::array<uint8_t, 8>{12, 12, 12, 12, 12, 12, 12, 12}));
    set(gc_bit_mask, 0x81);
    // Read for its effect: it loads the latches, from which the write takes the pixels outside the
    // bit mask. Mask 0x81 lets colour 3 into the first and last pixel, and the six between stay
    // 12.
    read_video_byte(adapter, 0);
    write_video_byte(adapter, 0, 0x03);
    EXPECT_EQ(byte_colours(adapter, 0), (std::array<uint8_t, 8>{3, 12, 12, 12, 12, 12, 12, 3}));
}

TEST_F(AdapterRecord, AReadLoadsAllFourLatchesAndReturnsTheSelectedPlane) {
    adapter.planes[0][7] = 0x11;
    adapter.planes[1][7] = 0x22;
    adapter.planes[2][7] = 0x44;
    adapter.planes[3][7] = 0x88;
    for (uint8_t plane = 0; plane < 4; ++plane) {
        set(gc_read_map_select, plane);
        // The value comes from the selected plane alone, but the latches are loaded from all four,
        // whichever plane is selected.
        EXPECT_EQ(read_video_byte(adapter, 7), adapter.planes[plane][7]);
        EXPECT_EQ(adapter.latches, (std::array<uint8_t, 4>{0x11, 0x22, 0x44, 0x88}));
    }
}

TEST_F(AdapterRecord, ReadModeOneComparesColours) {
    set(gc_mode, 2);
    write_video_byte(adapter, 0, 5);
    set(gc_bit_mask, 0x0F);
    read_video_byte(adapter, 0);
    // With mask 0x0F the byte now holds four pixels of colour 5 on the left and four of colour 9
    // on the right.
    write_video_byte(adapter, 0, 9);
    set(gc_mode, 0x08);
    set(gc_colour_compare, 9);
    // Read mode 1 sets a bit for each pixel that matches the compare colour, so 9 is found in the
    // right half: 0x0F.
    EXPECT_EQ(read_video_byte(adapter, 0), 0x0F);
    set(gc_colour_dont_care, 0x01); // only plane 0 counts: 5 and 9 both have it
    EXPECT_EQ(read_video_byte(adapter, 0), 0xFF);
}

TEST_F(AdapterRecord, WriteModeOneWritesTheLatchesThroughTheMapMask) {
    set(gc_mode, 2);
    write_video_byte(adapter, 0, 0x0A);
    set(gc_mode, 1);
    // Puts colour 10 into the latches, which write mode 1 then copies to offset 9 whatever the
    // data byte is.
    read_video_byte(adapter, 0);
    write_video_byte(adapter, 9, 0x00); // the data does not matter
    EXPECT_EQ(byte_colours(adapter, 9), byte_colours(adapter, 0));
    adapter.sequencer[seq_map_mask] = 0x02;
    // Set directly, so that the next write has zeros to copy. Only plane 1 is open, so colour 10
    // (planes 1 and 3) loses plane 1 and keeps plane 3, which is 8.
    adapter.latches = {0, 0, 0, 0};
    write_video_byte(adapter, 9, 0xFF);
    EXPECT_EQ(byte_colours(adapter, 9), (std::array<uint8_t, 8>{8, 8, 8, 8, 8, 8, 8, 8}));
}

TEST_F(AdapterRecord, AWriteOfSeveralBytesWritesEachAtItsOffsetAndNoneBeyondThePlanes) {
    set(gc_mode, 2);
    // The low byte goes to the first offset: 0x03 to 0x10 and 0x09 to 0x11.
    write_video_bytes(adapter, 0x10, 2, 0x0903);
    EXPECT_EQ(byte_colours(adapter, 0x10), (std::array<uint8_t, 8>{3, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(byte_colours(adapter, 0x11), (std::array<uint8_t, 8>{9, 9, 9, 9, 9, 9, 9, 9}));
    // Only the low byte, colour 5, fits at the last offset, which fills planes 0 and 2. The high
    // byte would lie beyond the plane and must not wrap round to offset 0.
    write_video_bytes(adapter, 0xFFFF, 2, 0x0F05);
    EXPECT_EQ(adapter.planes[0][0xFFFF], 0xFF);
    EXPECT_EQ(adapter.planes[1][0xFFFF], 0x00);
    EXPECT_EQ(adapter.planes[2][0xFFFF], 0xFF);
    EXPECT_EQ(adapter.planes[0][0], 0x00);
}

struct ModeZeroCase {
    const char* name;
    uint8_t enable_set_reset, set_reset, rotate, bit_mask, map_mask, latch_colour, data;
    std::array<uint8_t, 8> colours;
};

class WriteModeZero : public AdapterRecord, public ::testing::WithParamInterface<ModeZeroCase> {};

TEST_P(WriteModeZero, CombinesDataSetResetFunctionAndMasks) {
    const ModeZeroCase& c = GetParam();
    set(gc_mode, 2);
    // Fills the byte while the bit mask and map mask still have their values from the reset. Done
    // after the registers of the case are set, the fill would be limited by them.
    write_video_byte(adapter, 0, c.latch_colour);
    set(gc_mode, 0);
    set(gc_enable_set_reset, c.enable_set_reset);
    set(gc_set_reset, c.set_reset);
    set(gc_data_rotate, c.rotate);
    set(gc_bit_mask, c.bit_mask);
    adapter.sequencer[seq_map_mask] = c.map_mask;
    // Loads the latches with the colour just filled in; the logical function and the bit mask both
    // take their second operand from there.
    read_video_byte(adapter, 0);
    write_video_byte(adapter, 0, c.data);
    EXPECT_EQ(byte_colours(adapter, 0), c.colours);
}

// In "xor" the latches hold colour 3 and the data is 0xF0: planes 0 and 1 become 0xFF ^ 0xF0 =
// 0x0F, planes 2 and 3 become 0xF0, so the left half is 12 and the right half 3. In "rotate", 0x01
// turned right by one is 0x80, the leftmost pixel.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteModeZero,
    ::testing::Values(
        ModeZeroCase{"replace", 0, 0, 0, 0xFF, 0x0F, 0, 0xF0, {15, 15, 15, 15, 0, 0, 0, 0}},
        ModeZeroCase{"set_reset", 0x0F, 0x05, 0, 0x3C, 0x0F, 0, 0x00, {0, 0, 5, 5, 5, 5, 0, 0}},
        ModeZeroCase{
            "partial_set_reset", 0x01, 0x01, 0, 0xFF, 0x0F, 0, 0x80, {15, 1, 1, 1, 1, 1, 1, 1}},
        ModeZeroCase{"map_mask", 0, 0, 0, 0xFF, 0x02, 0, 0xAA, {2, 0, 2, 0, 2, 0, 2, 0}},
        ModeZeroCase{"rotate", 0, 0, 1, 0xFF, 0x0F, 0, 0x01, {15, 0, 0, 0, 0, 0, 0, 0}},
        ModeZeroCase{"and", 0, 0, 0x08, 0xFF, 0x0F, 7, 0xF0, {7, 7, 7, 7, 0, 0, 0, 0}},
        ModeZeroCase{"or", 0, 0, 0x10, 0xFF, 0x0F, 1, 0xF0, {15, 15, 15, 15, 1, 1, 1, 1}},
        ModeZeroCase{"xor", 0, 0, 0x18, 0xFF, 0x0F, 3, 0xF0, {12, 12, 12, 12, 3, 3, 3, 3}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(AdapterRecord, RegistersBeyondTheControllersAreRefused) {
    // Selecting an index that does not exist is accepted; the write of its data is what gets
    // refused.
    EXPECT_TRUE(write_adapter_port(adapter, 0x3CE, 9));
    EXPECT_FALSE(write_adapter_port(adapter, 0x3CF, 0));
    EXPECT_FALSE(write_adapter_port(adapter, 0x3D4, 0));
    EXPECT_TRUE(write_adapter_port(adapter, 0x3C4, 2));
    EXPECT_TRUE(write_adapter_port(adapter, 0x3C5, 0x03));
    EXPECT_EQ(adapter.sequencer[seq_map_mask], 0x03);
}

// The adapter program on a machine: its stages as the screen shows them.
class AdapterProgram : public ::testing::Test {
  protected:
    // The program stops at idle when it waits for a key, so the screen can be examined between
    // stages.
    void start(Machine machine) {
        session = start_program("adapter", machine);
        ASSERT_EQ(run(*session, test_budget), StopReason::idle) << error_message(*session);
    }
    void next_stage() {
        // One key moves the program on by one stage. The run must end at idle again, not at an
        // exit or an error.
        push_key(*session, 0x1C0D);
        ASSERT_EQ(run(*session, test_budget), StopReason::idle) << error_message(*session);
    }
    std::array<uint8_t, 8> pixels(int x, int y) {
        std::array<uint8_t, 8> colours{};
        for (int i = 0; i < 8; ++i)
            colours[static_cast<size_t>(i)] = pixel(*session, x + i, y);
        return colours;
    }
    SessionPtr session;
};

TEST_F(AdapterProgram, DrawsEachStageAsTheRegistersSay) {
    start(Machine::vga);
    EXPECT_EQ(video_mode(*session), 0x12);
    EXPECT_EQ(screen_height(*session), 480);
    EXPECT_EQ(screen_colours(*session), std::vector<uint8_t>(640 * 480, 0));

    next_stage(); // fills
    EXPECT_EQ(pixels(0, 0), (std::array<uint8_t, 8>{12, 12, 12, 12, 12, 12, 12, 12}));
    EXPECT_EQ(pixels(8, 0), (std::array<uint8_t, 8>{1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(pixels(40, 0), (std::array<uint8_t, 8>{9, 9, 9, 9, 9, 9, 9, 9}));
    EXPECT_EQ(pixels(48, 0), (std::array<uint8_t, 8>{10, 10, 10, 10, 10, 10, 10, 10}));
    EXPECT_EQ(graphics_register(*session, gc_mode), 2);

    next_stage(); // masked write
    // The left four pixels are written, the right four keep the 1 from the fill.
    EXPECT_EQ(pixels(8, 0), (std::array<uint8_t, 8>{14, 14, 14, 14, 1, 1, 1, 1}));
    EXPECT_EQ(graphics_register(*session, gc_bit_mask), 0xFF);
    EXPECT_EQ(graphics_register(*session, gc_mode), 0);

    next_stage(); // reads: colour 12 is planes 2 and 3; byte 1 now holds 14 and 1
    // The length is given because the string starts with zero bytes, which would otherwise end it
    // at once. The first four bytes are planes 0 to 3 of colour 12.
    EXPECT_EQ(take_dos_output(*session), std::string("\x00\x00\xFF\xFF\xF0", 5));
    // Colour 14 in the left half sets planes 1 to 3 to 0xF0, colour 1 in the right half sets plane
    // 0 to 0x0F.
    EXPECT_EQ(latches(*session), (std::array<uint8_t, 4>{0x0F, 0xF0, 0xF0, 0xF0}));

    next_stage(); // write mode 0
    EXPECT_EQ(pixels(16, 0), (std::array<uint8_t, 8>{0, 0, 5, 5, 5, 5, 0, 0}));
    EXPECT_EQ(pixels(24, 0), (std::array<uint8_t, 8>{2, 0, 2, 0, 2, 0, 2, 0}));
    EXPECT_EQ(pixels(32, 0), (std::array<uint8_t, 8>{0, 15, 15, 15, 15, 15, 15, 15}));
    EXPECT_EQ(map_mask(*session), 0x0F);

    next_stage(); // rectangle copy
    for (int row = 0; row < 10; ++row)
        for (int x = 0; x < 24; ++x) {
            // Each byte column of each row has its own colour, so a copy that is shifted by a row
            // or a byte fails. Row 9, third column gives 9 + 2 = 11.
            const uint8_t expected = static_cast<uint8_t>((row + x / 8) & 15);
            ASSERT_EQ(pixel(*session, 80 + x, 10 + row), expected) << "source " << x << "," << row;
            ASSERT_EQ(pixel(*session, 320 + x, 30 + row), expected) << "copy " << x << "," << row;
        }
    // The first pixel to the right of the copy: the rectangle must not become wider than its 24
    // pixels.
    EXPECT_EQ(pixel(*session, 320 + 24, 30), 0);

    // The last key ends the program, which must put text mode 3 back before it exits.
    push_key(*session, 0x1C0D);
    ASSERT_EQ(run(*session, test_budget), StopReason::exited) << error_message(*session);
    EXPECT_EQ(exit_code(*session), 0);
    EXPECT_EQ(video_mode(*session), 0x03);
}

TEST_F(AdapterProgram, AnEgaWithoutDisplayCombinationGetsMode0x10) {
    start(Machine::ega);
    EXPECT_EQ(video_mode(*session), 0x10);
    EXPECT_EQ(screen_height(*session), 350);
    next_stage();
    EXPECT_EQ(pixels(0, 0), (std::array<uint8_t, 8>{12, 12, 12, 12, 12, 12, 12, 12}));
}

struct NoEgaCase {
    Machine machine;
    int mode;
};

class NoEga : public ::testing::TestWithParam<NoEgaCase> {};

// The program must give up before it sets a graphics mode, so the mode is still the one each
// machine starts with.
TEST_P(NoEga, EndsWithTheMessageAndTheScreenUntouched) {
    SessionPtr session = start_program("adapter", GetParam().machine);
    ASSERT_EQ(run(*session, test_budget), StopReason::exited) << error_message(*session);
    EXPECT_EQ(exit_code(*session), 255);
    EXPECT_EQ(dos_output(*session), "This application requires EGA/VGA.");
    EXPECT_EQ(video_mode(*session), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Machines, NoEga,
                         ::testing::Values(NoEgaCase{Machine::mono, 0x07},
                                           NoEgaCase{Machine::none, 0x03}));

} // namespace
} // namespace quill::run::test
