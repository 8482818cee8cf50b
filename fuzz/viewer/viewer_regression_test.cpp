// Inputs of the viewer fuzz target run again as they ran there: its seeds and
// every input it has failed on.
#include "fuzz/viewer/viewer_input.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace quill::viewer_fuzz {
namespace {

namespace fs = std::filesystem;

// The fuzz target's pictures, for all tests of this process.
const bool in_picture_directory = [] {
    enter_picture_directory();
    return true;
}();

std::string run_input(const fs::path& input) {
    std::ifstream in(input, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    const test_support::TempDirectory directory;
    return run_case(decode_input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                    directory.file("regression.exe"));
}

// The inputs of faults that are mended, beside the folder's README: each must
// run clean now.
TEST(ViewerFuzzRegressions, FixedInputsRunClean) {
    for (const auto& entry : fs::directory_iterator(QUILLEX_VIEWER_REGRESSIONS)) {
        if (!entry.is_regular_file() || entry.path().filename() == "README") continue;
        EXPECT_EQ(run_input(entry.path()), "") << entry.path().filename();
    }
}

// The fuzz target's seeds: documents with links, topics, key masks, pictures,
// a status line and Chinese text, driven by their keys.
TEST(ViewerFuzzRegressions, SeedsRunClean) {
    for (const auto& entry : fs::directory_iterator(QUILLEX_VIEWER_SEEDS))
        EXPECT_EQ(run_input(entry.path()), "") << entry.path().filename();
}

} // namespace
} // namespace quill::viewer_fuzz
