// Scripted walks through documents, the screen compared after every step with
// a recorded hash of its RGB pixels: the viewer's drawing may change its ways,
// never its pixels. A step that differs is written as a PNG for inspection.
//
// To record the references anew (only with a viewer whose screens are known to
// be right): QUILLEX_RECORD_SCREEN_WALKS=1 viewer_tests --gtest_filter='Walks*'
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/viewer/viewer_fixture.h"
#include "tests/viewer/walk_documents.h"

namespace quill::viewer_test {
namespace {

using run::Machine;
using run::StopReason;

enum class Document {
    tour,
    tour_tall_rows,
    chinese,
    ascii,
    links,
    status_lines,
    skips,
    skips_tall_rows,
    sparse_skips,
    odd_pictures
};

struct WalkCase {
    const char* name;
    Document document;
    Machine machine;
    const char* script; // key names, "tick" (one second on), "@HH:MM:SS"
};

std::string source_of(Document document) {
    const std::filesystem::path examples = EXAMPLES_DIR;
    switch (document) {
    case Document::tour:
        return read_file(examples / "tour.txt");
    case Document::tour_tall_rows: {
        std::string text = read_file(examples / "tour.txt");
        const size_t at = text.find("`l18");
        if (at != std::string::npos) text.replace(at, 4, "`l22");
        return text;
    }
    case Document::chinese:
        return chinese_document();
    case Document::ascii:
        return ascii_document();
    case Document::links:
        return links_document();
    case Document::status_lines: // the built-in status line under- and overlined
        return "`|=" + chinese_document();
    case Document::skips:
        return skips_document();
    case Document::skips_tall_rows: // a window too short to centre the help box
        return "`l30" + skips_document();
    case Document::sparse_skips: { // skipped columns in every 20th line only
        std::string text = "`c1ESparse skips\n";
        for (int line = 0; line < 80; ++line)
            text += line % 20 == 7 ? "`c4Fskip`s12here`s30end\n"
                                   : "`c1" + std::string(1, "0123456789ABCDEF"[1 + line % 15]) +
                                         "line " + std::to_string(line) + " of plain text\n";
        return text;
    }
    case Document::odd_pictures: { // widths that end inside a byte, some cut at the right edge
        std::string text = "`c1EPictures of odd widths\n";
        for (int line = 0; line < 60; ++line)
            text += line % 6 == 3   ? "`c70odd`s05`{odd13}`s31`{odd7}`s52`{odd9}`s77`{odd13}\n"
                    : line % 6 == 5 ? "`c4Fedge`s20`{odd7}`s78`{odd23}\n"
                                    : "`c1" + std::string(1, "0123456789ABCDEF"[1 + line % 15]) +
                                          "line " + std::to_string(line) + " between pictures\n";
        return text;
    }
    }
    return {};
}

// 64-bit FNV-1a of the screen's size and its pixels as RGB bytes.
uint64_t screen_hash(const run::Session& session) {
    uint64_t hash = 0xCBF29CE484222325ull;
    auto add = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001B3ull;
    };
    for (int value : {run::screen_width(session), run::screen_height(session)}) {
        add(static_cast<uint8_t>(value));
        add(static_cast<uint8_t>(value >> 8));
    }
    for (uint32_t rgb : run::screen_rgb(session))
        for (int shift : {16, 8, 0})
            add(static_cast<uint8_t>(rgb >> shift));
    return hash;
}

std::string hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

const std::filesystem::path reference_directory = SCREEN_WALKS_DIR;
const std::filesystem::path mismatch_directory = SCREEN_WALK_MISMATCH_DIR;

class Walks : public ViewerTest, public ::testing::WithParamInterface<WalkCase> {
  protected:
    // One line per step: "<step> <token> <hash>", step 0 being the start-up.
    std::vector<std::string> lines;

    void record(size_t step, const std::string& token) {
        lines.push_back(std::to_string(step) + " " + token + " " + hex(screen_hash(*session)));
    }

    void step(const std::string& token) {
        if (token == "tick") {
            tick();
        } else if (token.size() == 9 && token[0] == '@') {
            auto bcd_free = [&token](size_t at) {
                return static_cast<uint8_t>((token[at] - '0') * 10 + (token[at + 1] - '0'));
            };
            set_clock({bcd_free(1), bcd_free(4), bcd_free(7), true});
        } else {
            press(token);
        }
    }
};

TEST_P(Walks, ScreenAfterEveryStepMatchesTheRecording) {
    const WalkCase& c = GetParam();
    const std::filesystem::path examples = EXAMPLES_DIR;
    for (const char* picture : {"map.bmp", "quill.bmp"})
        add_file(picture, read_file(examples / picture));
    // Runs of one colour of every length, and lone pixels, across byte edges.
    for (uint32_t width : {7u, 9u, 13u, 23u})
        add_file("odd" + std::to_string(width) + ".bmp",
                 bmp_picture(width, 27, [width](uint32_t x, uint32_t y) -> uint8_t {
                     return static_cast<uint8_t>((x / (1 + (y + width) % 4) + y / 3) % 16);
                 }));
    build(source_of(c.document), "/p /s");
    ASSERT_EQ(start(c.machine), StopReason::idle);
    std::vector<std::string> tokens{"start"};
    std::istringstream script(c.script);
    for (std::string token; script >> token;)
        tokens.push_back(token);
    record(0, tokens[0]);
    for (size_t i = 1; i < tokens.size(); ++i) {
        step(tokens[i]);
        ASSERT_EQ(stop(), StopReason::idle) << "after step " << i << " " << tokens[i];
        record(i, tokens[i]);
    }

    const std::filesystem::path reference = reference_directory / (std::string(c.name) + ".txt");
    if (std::getenv("QUILLEX_RECORD_SCREEN_WALKS") != nullptr) {
        std::ofstream out(reference);
        for (const std::string& line : lines)
            out << line << "\n";
        ASSERT_TRUE(out.good()) << reference;
        return;
    }
    std::ifstream in(reference);
    ASSERT_TRUE(in.good()) << "no recording " << reference;
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);)
        expected.push_back(line);
    ASSERT_EQ(expected.size(), lines.size()) << "the recording has another number of steps";

    // Replays the walk to each differing step and writes its screen.
    std::vector<size_t> differing;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] != expected[i]) differing.push_back(i);
    for (size_t i : differing)
        ADD_FAILURE() << "step " << lines[i] << ", recorded " << expected[i];
    if (differing.empty()) return;
    std::filesystem::create_directories(mismatch_directory);
    ASSERT_EQ(start(c.machine), StopReason::idle);
    size_t next = 0;
    for (size_t i = 0; i < tokens.size() && next < differing.size() && next < 8; ++i) {
        if (i > 0) step(tokens[i]);
        if (i != differing[next]) continue;
        const std::filesystem::path png =
            mismatch_directory / (std::string(c.name) + "-" + std::to_string(i) + ".png");
        std::string error;
        if (run::write_png(*session, png.string(), error))
            std::printf("screen of step %zu written to %s\n", i, png.string().c_str());
        else
            ADD_FAILURE() << error;
        ++next;
    }
}

// Every kind of key over each document: scrolling by rows and pages both
// ways, the ends, links selected, followed and returned from, hot keys,
// the help box taken away by each kind of key, and clock ticks that change
// one digit, several digits, and the hours.
constexpr const char* tour_walk =
    "tick Down Down Up PgDn Down Up PgDn PgUp End Up Up Down Home Tab Tab Shift+Tab Enter "
    "Ctrl+Enter Tab Tab Tab Enter Down Up p Down Down Up Up Down k h Tab Enter F1 F1 F1 Tab F1 "
    "Down F1 PgDn F1 Shift+Tab F1 Enter End F1 Home tick tick @09:59:59 @10:00:00 x Z P";
constexpr const char* text_walk =
    "tick Down Down Up PgDn PgDn Down Up End Up Down PgUp Home Tab Tab Shift+Tab Enter "
    "Ctrl+Enter F1 Tab F1 F1 Down F1 Up Tab Enter End F1 End Home tick @09:05:59 @09:06:00";
constexpr const char* links_walk =
    "tick Tab Tab Tab Shift+Tab Shift+Tab Shift+Tab Shift+Tab Enter Ctrl+Enter Tab Down Tab Up "
    "Shift+Tab PgDn Tab Enter Ctrl+Enter F1 Shift+Tab F1 Tab Tab Enter Up Up Down tick";
// Keys after the help box over columns that skip tokens leave undrawn, which
// keep what the screen showed: the scroll's pixels, among them the box's.
constexpr const char* skips_walk =
    "F1 Down F1 Down Down F1 Down F1 Up F1 Down F1 PgDn F1 Down Down F1 Down Tab F1 Down "
    "F1 Up Up F1 Down End F1 Up Home F1 Down tick F1 Down F1 Tab Down";
// Up under the help box, at the top, among pictures and links, at the end and
// on a short window: the rows move down under the box's columns.
constexpr const char* help_up_walk =
    "Down Down Down F1 Up F1 Up Up PgDn Down F1 Up F1 Down Up Tab Tab F1 Up End F1 Up F1 Up "
    "PgUp Down F1 Up Home Down Down F1 Up F1 Up F1 Up";
// Up under the help box while a line with skipped columns passes through the
// window, from below it to above it.
constexpr const char* sparse_skips_walk =
    "Down Down F1 Up Down Down F1 Up Down Down F1 Up Down Down F1 Up Down Down F1 Up "
    "Down Down F1 Up Down Down F1 Up Down Down F1 Up Down Down F1 Up Down Down F1 Up "
    "Down Down F1 Up Down Down F1 Up Down Down F1 Up Down Down F1 Up Down Down F1 Up "
    "Down Down F1 Up Down Down F1 Up Down Down F1 Up Down Down F1 Up Down Down F1 Up "
    "Down Down F1 Up Down Down F1 Up Down Down F1 Up Down Down F1 Up Down Down F1 Up";
// Pictures whose rows end inside a byte, drawn by scrolls, pages and the help box.
constexpr const char* odd_pictures_walk =
    "Down Down Up PgDn Down F1 Up F1 Down PgDn Up Up End Up F1 Down Home Down";
// Ticks of a status line whose scroll indicator stands between drawn lines.
constexpr const char* status_walk =
    "tick tick tick Down tick @09:59:59 @10:00:00 tick Tab tick End tick";

INSTANTIATE_TEST_SUITE_P(
    Viewer, Walks,
    ::testing::Values(
        WalkCase{"tour_vga", Document::tour, Machine::vga, tour_walk},
        WalkCase{"tour_ega", Document::tour, Machine::ega, tour_walk},
        WalkCase{"tour_tall_rows_vga", Document::tour_tall_rows, Machine::vga, tour_walk},
        WalkCase{"tour_tall_rows_ega", Document::tour_tall_rows, Machine::ega, tour_walk},
        WalkCase{"chinese_vga", Document::chinese, Machine::vga, text_walk},
        WalkCase{"chinese_ega", Document::chinese, Machine::ega, text_walk},
        WalkCase{"ascii_vga", Document::ascii, Machine::vga, text_walk},
        WalkCase{"ascii_ega", Document::ascii, Machine::ega, text_walk},
        WalkCase{"links_vga", Document::links, Machine::vga, links_walk},
        WalkCase{"links_ega", Document::links, Machine::ega, links_walk},
        WalkCase{"status_lines_vga", Document::status_lines, Machine::vga, status_walk},
        WalkCase{"status_lines_ega", Document::status_lines, Machine::ega, status_walk},
        WalkCase{"skips_vga", Document::skips, Machine::vga, skips_walk},
        WalkCase{"skips_ega", Document::skips, Machine::ega, skips_walk},
        WalkCase{"skips_tall_rows_vga", Document::skips_tall_rows, Machine::vga, skips_walk},
        WalkCase{"skips_tall_rows_ega", Document::skips_tall_rows, Machine::ega, skips_walk},
        WalkCase{"tour_help_up_vga", Document::tour, Machine::vga, help_up_walk},
        WalkCase{"tour_help_up_ega", Document::tour, Machine::ega, help_up_walk},
        WalkCase{"tour_tall_rows_help_up_vga", Document::tour_tall_rows, Machine::vga,
                 help_up_walk},
        WalkCase{"skips_help_up_vga", Document::skips, Machine::vga, help_up_walk},
        WalkCase{"skips_help_up_ega", Document::skips, Machine::ega, help_up_walk},
        WalkCase{"skips_tall_rows_help_up_ega", Document::skips_tall_rows, Machine::ega,
                 help_up_walk},
        WalkCase{"sparse_skips_vga", Document::sparse_skips, Machine::vga, sparse_skips_walk},
        WalkCase{"sparse_skips_ega", Document::sparse_skips, Machine::ega, sparse_skips_walk},
        WalkCase{"odd_pictures_vga", Document::odd_pictures, Machine::vga, odd_pictures_walk},
        WalkCase{"odd_pictures_ega", Document::odd_pictures, Machine::ega, odd_pictures_walk}),
    CaseName{});

} // namespace
} // namespace quill::viewer_test
