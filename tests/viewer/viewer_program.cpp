/*
 * Compiles document sources with the real quillex, runs the resulting program until it settles,
 * and recognises Chinese glyphs on its screen. A test's text is written to a directory, the
 * compiler runs there as a child process, and its exit code and console output come back with the
 * path of the program. The glyph check works on pixels: it looks up the expected bitmap in the
 * glyph table and compares it with the session's screen. The font and the glyph table are each
 * read once, on first use, and shared by later calls.
 */
#include "tests/viewer/viewer_program.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "common/glyph_table_layout.h"
#include "runner/screen.h"
#include "tests/support/child_run.h"

namespace quill::viewer_test {

namespace {

// A file that cannot be opened gives an empty vector and no error, so callers have to check the
// size.
std::vector<uint8_t> read_bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// Binary mode keeps line ends and picture bytes exactly as the test gave them. An existing file of
// that name is replaced.
bool write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program path is filled in before the compiler runs, so it does not prove that the file
// exists; the exit code has to be checked first. The source is passed by its bare name, such as
// doc.txt, which works because the child runs in the same directory.
CompileResult compile_text(const std::filesystem::path& directory, std::string_view source,
                           std::string_view options, std::string_view name) {
    CompileResult result;
    const std::string text_name = std::string(name) + ".txt";
    result.program = directory / (std::string(name) + ".exe");
    if (!write_file(directory / text_name, source)) {
        result.console = (directory / text_name).string() + " cannot be written";
        return result;
    }
    test_support::ChildRun run;
    run.program = QUILLEX_PATH;
    run.arguments.push_back(text_name);
    // The braces matter: with parentheses this line would declare a function. Options are split at
    // whitespace, so "/p /s" becomes two arguments and no single option can contain a blank.
    std::istringstream words{std::string(options)};
    for (std::string word; words >> word;)
        run.arguments.push_back(word);
    run.directory = directory.string();
    run.errors = test_support::ErrorOutput::with_output;
    const test_support::ChildResult child = test_support::run_child(run);
    result.exit_code = child.exit_code;
    result.console = child.output;
    return result;
}

const std::vector<uint8_t>& viewer_font() {
    static const std::vector<uint8_t> font = read_bytes(VIEWER_FONT_PATH);
    return font;
}

const std::vector<uint8_t>& glyph_table() {
    static const std::vector<uint8_t> table = read_bytes(GLYPH_TABLE_PATH);
    return table;
}

// An empty result means that there is no glyph, either because the code has no cell in the table
// or because the table file is missing or too short.
std::vector<uint8_t> glyph_of(uint16_t gb_code) {
    if (!has_table_cell(gb_code)) return {};
    const size_t at = table_index(gb_code) * glyph_bytes;
    const auto& table = glyph_table();
    if (at + glyph_bytes > table.size()) return {};
    return std::vector<uint8_t>(table.begin() + static_cast<std::ptrdiff_t>(at),
                                table.begin() + static_cast<std::ptrdiff_t>(at + glyph_bytes));
}

bool shows_glyph(const run::Session& session, int text_row, int column, int row_height,
                 uint16_t gb_code) {
    const std::vector<uint8_t> glyph = glyph_of(gb_code);
    if (glyph.empty()) return false;
    // Pixels by pixel: set bits in one colour, clear bits in another, whichever
    // of the two covers more of the cell.
    int foreground = -1;
    int background = -1;
    for (int half = 0; half < 2; ++half) {
        for (int r = 0; r < 16; ++r) {
            // The 16 bytes of the left half come before the 16 of the right, so row 3 of the right
            // half is byte 19.
            const uint8_t bits = glyph[static_cast<size_t>(half * 16 + r)];
            for (int bit = 0; bit < 8; ++bit) {
                const int x = (column + half) * 8 + bit;
                const int y = text_row * row_height + r;
                const int colour = run::pixel(session, x, y);
                // The first set pixel and the first clear pixel fix the two colours, and every
                // later pixel must agree with its own kind. The test thus works for any colour
                // pair.
                int& expected = (bits & (0x80 >> bit)) != 0 ? foreground : background;
                if (expected < 0) expected = colour;
                if (colour != expected) return false;
            }
        }
    }
    // A cell in one flat colour passes the loop but shows no glyph, so the two colours must
    // differ.
    return foreground != background;
}

// The budget keeps a program that never waits for a key from hanging the tests; the caller tells
// that case by the stop reason.
run::StopReason settle(run::Session& session) {
    return run::run(session, settle_budget);
}

} // namespace quill::viewer_test
