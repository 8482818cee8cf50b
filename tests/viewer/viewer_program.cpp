#include "tests/viewer/viewer_program.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/glyph_table_layout.h"
#include "runner/screen.h"

namespace quill::viewer_test {

namespace {

std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::vector<uint8_t> read_bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void put_word(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put_long(std::string& out, uint32_t value) {
    put_word(out, value & 0xFFFF);
    put_word(out, value >> 16);
}

// The standard palette of 16-colour Windows bitmaps (blue, green, red, 0).
constexpr uint8_t windows_palette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x80}, {0x00, 0x80, 0x00}, {0x00, 0x80, 0x80},
    {0x80, 0x00, 0x00}, {0x80, 0x00, 0x80}, {0x80, 0x80, 0x00}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0x00}, {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF}};

} // namespace

WorkDirectory::WorkDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-viewer-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
}

WorkDirectory::~WorkDirectory() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

bool write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

CompileResult compile_text(const std::filesystem::path& directory, std::string_view source,
                           std::string_view options, std::string_view name) {
    CompileResult result;
    const std::string text_name = std::string(name) + ".txt";
    const std::filesystem::path console = directory / "quillex.log";
    result.program = directory / (std::string(name) + ".exe");
    if (!write_file(directory / text_name, source)) {
        result.console = (directory / text_name).string() + " cannot be written";
        return result;
    }
    std::string command = "cd " + shell_quoted(directory.string()) + " && " +
                          shell_quoted(QUILLEX_PATH) + " " + text_name;
    if (!options.empty()) command += " " + std::string(options);
    command += " </dev/null >" + shell_quoted(console.string()) + " 2>&1";
    const int status = std::system(command.c_str());
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.console = read_file(console);
    return result;
}

std::string bmp_file(int width, int height, const std::function<uint8_t(int x, int y)>& index) {
    const int row_bytes = ((width + 1) / 2 + 3) / 4 * 4;
    const uint32_t pixel_offset = 14 + 40 + 16 * 4;
    const uint32_t pixel_size = static_cast<uint32_t>(row_bytes * height);
    std::string out = "BM";
    put_long(out, pixel_offset + pixel_size);
    put_long(out, 0);
    put_long(out, pixel_offset);
    put_long(out, 40);
    put_long(out, static_cast<uint32_t>(width));
    put_long(out, static_cast<uint32_t>(height));
    put_word(out, 1);
    put_word(out, 4);
    put_long(out, 0); // no compression
    put_long(out, pixel_size);
    put_long(out, 2835);
    put_long(out, 2835);
    put_long(out, 16);
    put_long(out, 0);
    for (const auto& entry : windows_palette) {
        out.append(reinterpret_cast<const char*>(entry), 3);
        out += '\0';
    }
    for (int y = height - 1; y >= 0; --y) {
        std::string row(static_cast<size_t>(row_bytes), '\0');
        for (int x = 0; x < width; ++x) {
            const uint8_t nibble = index(x, y) & 0x0F;
            row[static_cast<size_t>(x / 2)] |= static_cast<char>(x % 2 == 0 ? nibble << 4 : nibble);
        }
        out += row;
    }
    return out;
}

const std::vector<uint8_t>& viewer_font() {
    static const std::vector<uint8_t> font = read_bytes(VIEWER_FONT_PATH);
    return font;
}

const std::vector<uint8_t>& glyph_table() {
    static const std::vector<uint8_t> table = read_bytes(GLYPH_TABLE_PATH);
    return table;
}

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
            const uint8_t bits = glyph[static_cast<size_t>(half * 16 + r)];
            for (int bit = 0; bit < 8; ++bit) {
                const int x = (column + half) * 8 + bit;
                const int y = text_row * row_height + r;
                const int colour = run::pixel(session, x, y);
                int& expected = (bits & (0x80 >> bit)) != 0 ? foreground : background;
                if (expected < 0) expected = colour;
                if (colour != expected) return false;
            }
        }
    }
    return foreground != background;
}

run::StopReason settle(run::Session& session) {
    return run::run(session, settle_budget);
}

} // namespace quill::viewer_test
