// Screens of a generated program as DOSBox shows them: DOSBox runs in a private
// X server (Xvfb) with the key feeder resident before the program, which serves
// the program a key script and a stopped clock and tells when each screen has
// settled; xdotool then makes DOSBox capture its emulated screen (Ctrl+F5) and
// lets the script go on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "runner/session.h"

namespace quill::viewer_test {

struct DosBoxRun {
    std::filesystem::path directory; // mounted as C:, holds the program
    std::string program;             // its DOS name there ("TOUR.EXE")
    std::string machine;             // DOSBox machine type: "vgaonly" or "ega"
    run::Clock clock;                // the time the program reads throughout
    // The keys before each capture, in turn; the program leaves with Esc
    // after the last capture.
    std::vector<std::vector<uint16_t>> keys;
};

// A captured screen as RGB (0xRRGGBB) pixels, row by row.
struct CapturedScreen {
    std::filesystem::path file; // DOSBox's PNG file, in the directory
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;
};

struct CaptureResult {
    std::vector<CapturedScreen> screens; // one for each entry of keys
    std::string error;                   // empty when every screen was captured
};

// Runs the program in DOSBox and captures one screen for each entry of keys.
// Every wait has a generous bound, so a machine that never shows a screen
// fails the run with an error that says where it stopped; every process that
// the run starts has ended when it returns.
CaptureResult capture_dosbox_screens(const DosBoxRun& request);

} // namespace quill::viewer_test
