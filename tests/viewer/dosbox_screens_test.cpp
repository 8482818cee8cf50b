// The guided tour shows the same pixels in DOSBox as in the runner: DOSBox's
// own captures of its emulated screen, on VGA and on EGA, after each step of a
// walk through scrolling, the help box, links and pictures, give every pixel
// the colour number that the runner's screen has there.
#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

#include "runner/screen.h"
#include "tests/viewer/dosbox_screens.h"
#include "tests/viewer/viewer_fixture.h"
#include "tests/viewer/walk_documents.h"

namespace quill::viewer_test {
namespace {

struct Step {
    const char* name;
    const char* keys; // pressed after the step before; captured after them
};

// Each step starts from the screen of the step before.
const std::vector<Step> tour_steps = {
    {"start", ""},
    {"page_down", "PgDn"},
    {"down", "Down"},
    {"end", "End"},
    {"help", "F1"},
    {"home", "Home"},
    {"link_selected", "Tab"},
    {"link_followed", "Tab Enter"},
    {"back", "Ctrl+Enter"},
    {"pictures", "p"},
};

// The built-in status line with its clock and scroll indicator, over a
// window of Chinese text.
const std::vector<Step> chinese_steps = {
    {"start", ""},
    {"page_down", "PgDn"},
    {"link_selected", "Tab"},
    {"end", "End"},
};

struct Walk {
    const char* name;
    bool tour; // the guided tour with its pictures; otherwise the Chinese document
    const std::vector<Step>* steps;
};

const Walk walks[] = {
    {"tour", true, &tour_steps},
    {"chinese", false, &chinese_steps},
};

struct MachineCase {
    const char* name;
    run::Machine machine;
    const char* dosbox_machine;
    // What DOSBox shows for each colour number. DOSBox 0.74's EGA BIOS leaves
    // palette register 6 at 0x06 (dark yellow) in mode 0x10, where the IBM EGA
    // BIOS sets 0x14 (brown, as the runner shows it); the viewer sets no palette.
    int dosbox_colour_6;
};

const MachineCase machines[] = {
    {"vga", run::Machine::vga, "vgaonly", 0xAA5500},
    {"ega", run::Machine::ega, "ega", 0xAAAA00},
};

const std::filesystem::path mismatch_directory = DOSBOX_MISMATCH_DIR;

// The colour number whose RGB in palette lies nearest to rgb, -1 when none
// lies within the tolerance. DOSBox passes its VGA screen through 16-bit
// colour (5 bits of red and of blue) before it captures it, so 0xAA arrives as
// 0xAD and 0x55 as 0x52; the colours of a palette lie at least 0x55 apart in
// some channel.
int colour_number(uint32_t rgb, const std::array<uint32_t, 16>& palette) {
    constexpr int tolerance = 8;
    for (size_t colour = 0; colour < palette.size(); ++colour) {
        int distance = 0;
        for (int shift : {16, 8, 0}) {
            const int a = static_cast<int>(rgb >> shift & 0xFF);
            const int b = static_cast<int>(palette[colour] >> shift & 0xFF);
            distance = std::max(distance, a > b ? a - b : b - a);
        }
        if (distance <= tolerance) return static_cast<int>(colour);
    }
    return -1;
}

using Case = std::tuple<MachineCase, Walk>;

class DosBoxScreens : public ViewerTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DosBoxScreens, ShowTheRunnersPixels) {
    const auto& [machine, walk] = GetParam();
    if (walk.tour) {
        const std::filesystem::path examples = EXAMPLES_DIR;
        for (const char* picture : {"map.bmp", "quill.bmp"})
            add_file(picture, read_file(examples / picture));
        build(read_file(examples / "tour.txt"), "/p /s", "doc");
    } else {
        build(chinese_document(), "", "doc");
    }
    ASSERT_EQ(start(machine.machine), run::StopReason::idle);

    DosBoxRun dosbox{work.path, "DOC.EXE", machine.dosbox_machine, now, {}};
    std::vector<std::vector<uint8_t>> expected;
    for (const Step& step : *walk.steps) {
        press(step.keys);
        ASSERT_EQ(stop(), run::StopReason::idle) << step.name;
        expected.push_back(run::screen_colours(*session));
        std::string error;
        ASSERT_TRUE(run::write_png(*session, work.file(std::string(step.name) + ".png"), error))
            << error;
        std::vector<uint16_t> words;
        ASSERT_TRUE(run::parse_key_script(step.keys, words, error)) << error;
        dosbox.keys.push_back(words);
    }
    const int width = run::screen_width(*session);
    const int height = run::screen_height(*session);
    std::array<uint32_t, 16> palette;
    for (uint8_t colour = 0; colour < 16; ++colour)
        palette[colour] = run::palette_rgb(colour);
    palette[6] = static_cast<uint32_t>(machine.dosbox_colour_6);

    const CaptureResult captured = capture_dosbox_screens(dosbox);
    ASSERT_EQ(captured.error, "");
    ASSERT_EQ(captured.screens.size(), walk.steps->size());
    for (size_t i = 0; i < captured.screens.size(); ++i) {
        const Step& step = (*walk.steps)[i];
        const CapturedScreen& screen = captured.screens[i];
        ASSERT_EQ(screen.width, width) << step.name;
        ASSERT_EQ(screen.height, height) << step.name;
        int differing = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t at = static_cast<size_t>(y * width + x);
                if (colour_number(screen.rgb[at], palette) == expected[i][at]) continue;
                if (differing++ < 5)
                    ADD_FAILURE() << step.name << ": pixel (" << x << ", " << y << ") is "
                                  << std::hex << screen.rgb[at] << " in DOSBox, colour " << std::dec
                                  << int{expected[i][at]} << " in the runner";
            }
        }
        EXPECT_EQ(differing, 0) << step.name;
        if (differing == 0) continue;
        // Both screens for inspection.
        std::filesystem::create_directories(mismatch_directory);
        const std::string prefix = std::string(machine.name) + "_" + walk.name + "_" + step.name;
        std::error_code ignored;
        std::filesystem::copy_file(screen.file, mismatch_directory / (prefix + "_dosbox.png"),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        std::filesystem::copy_file(work.file(std::string(step.name) + ".png"),
                                   mismatch_directory / (prefix + "_runner.png"),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Walks, DosBoxScreens,
                         ::testing::Combine(::testing::ValuesIn(machines),
                                            ::testing::ValuesIn(walks)),
                         case_name);

} // namespace
} // namespace quill::viewer_test
