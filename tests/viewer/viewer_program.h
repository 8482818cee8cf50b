// Support for driving generated programs end to end: source texts compiled
// with the real quillex in a temporary directory, and the screen of a runner
// session read back as text and glyphs. Free of GoogleTest, so that the viewer
// benchmark uses it too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "runner/session.h"
#include "tests/support/bmp_file.h"
#include "tests/support/temp_directory.h"

namespace quill::viewer_test {

using test_support::bmp_picture;
using test_support::TempDirectory;

bool write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);

struct CompileResult {
    int exit_code = -1;
    std::string console; // what quillex printed
    std::filesystem::path program;
};

// Writes source as <name>.txt into directory and runs quillex there with
// "<name>.txt options" (options apart at blanks), standard input empty.
CompileResult compile_text(const std::filesystem::path& directory, std::string_view source,
                           std::string_view options = "", std::string_view name = "doc");

// The viewer's 8x16 font and the compiler's 16x16 glyph table, from the build.
const std::vector<uint8_t>& viewer_font();
const std::vector<uint8_t>& glyph_table();

// The 32 glyph bytes of a GB2312 code (first byte * 256 + second), empty when
// the code lies outside the table.
std::vector<uint8_t> glyph_of(uint16_t gb_code);

// Whether the two cells at text_row, column and column + 1 show the 16x16
// glyph of gb_code: its set bits in one colour, its clear bits in another.
bool shows_glyph(const run::Session& session, int text_row, int column, int row_height,
                 uint16_t gb_code);

// Runs until the program is idle or ends; the budget only guards against a
// program that never settles.
inline constexpr uint64_t settle_budget = 400'000'000;
run::StopReason settle(run::Session& session);

} // namespace quill::viewer_test
