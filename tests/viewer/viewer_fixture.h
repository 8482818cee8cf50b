// The fixture of the viewer's end-to-end tests: compile a source text with the
// real quillex, run the program in the runner with a machine, a clock and keys,
// and read the screen back as text cells.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "runner/key_names.h"
#include "runner/screen.h"
#include "runner/screen_text.h"
#include "runner/session.h"
#include "tests/viewer/viewer_program.h"

namespace quill::viewer_test {

// Screen columns of the built-in status line.
inline constexpr int indicator_column = 9;
inline constexpr int up_label_column = 17;
inline constexpr int down_label_column = 19;
inline constexpr int page_up_label_column = 21;
inline constexpr int page_down_label_column = 28;
inline constexpr int home_label_column = 37;
inline constexpr int end_label_column = 42;
inline constexpr int tab_label_column = 46;
inline constexpr int enter_label_column = 50;
inline constexpr int help_label_column = 56;
inline constexpr int print_label_column = 60;
inline constexpr int escape_label_column = 64;
inline constexpr int clock_icon_column = 68;
inline constexpr int clock_column = 71;

// Scroll indicator glyphs.
inline constexpr char indicator_middle = 0x12;
inline constexpr char indicator_at_end = 0x1E;
inline constexpr char indicator_at_top = 0x1F;

// Default status colours: lit and unlit key labels.
inline constexpr uint8_t label_lit = 0x8B;
inline constexpr uint8_t label_unlit = 0x87;

// "Line 01", the text of body line 1 in the numbered documents.
inline std::string line_label(int n) {
    return (n < 10 ? "Line 0" : "Line ") + std::to_string(n);
}

// Body lines first to last, each with its line label and a line end.
inline std::string numbered_lines(int first, int last) {
    std::string text;
    for (int n = first; n <= last; ++n)
        text += line_label(n) + "\n";
    return text;
}

// Names parameterised cases after their table entry's name.
struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& c) const {
        return c.param.name;
    }
};

// Failure messages name a parameterised case by its table entry's name. The
// test files declare their case tables in this same unnamed namespace.
namespace {
template <class Case> auto operator<<(std::ostream& out, const Case& c) -> decltype(out << c.name) {
    return out << c.name;
}
} // namespace

class ViewerTest : public ::testing::Test {
  protected:
    TempDirectory work;
    run::SessionPtr session;
    int row_height = 18;
    run::Clock now{9, 5, 0, true};

    // Compiles source (as doc.txt) with the options; the compiler must succeed.
    void build(std::string_view source, std::string_view options = "",
               std::string_view name = "doc") {
        const CompileResult result = compile_text(work.path, source, options, name);
        program = result.program;
        built = result.exit_code == 0;
        if (!built)
            ADD_FAILURE() << "quillex exited with " << result.exit_code << ":\n" << result.console;
    }

    void add_file(std::string_view name, std::string_view bytes) {
        ASSERT_TRUE(write_file(work.file(std::string(name)), bytes)) << name;
    }

    // Loads the program on a machine and runs it until it waits for a key or ends.
    run::StopReason start(run::Machine machine = run::Machine::vga,
                          std::string_view command_tail = "") {
        if (!built) return run::StopReason::error;
        session = run::make_session(machine);
        std::string error;
        if (!run::load_program(*session, program.string(), std::string(command_tail), error)) {
            ADD_FAILURE() << error;
            session.reset();
            return run::StopReason::error;
        }
        run::set_clock(*session, now);
        return checked_settle();
    }

    // Each key in turn, the program settling after each ("Down Tab Enter").
    void press(std::string_view keys) {
        if (!session) return;
        std::vector<uint16_t> words;
        std::string error;
        if (!run::parse_key_script(keys, words, error)) {
            ADD_FAILURE() << error;
            return;
        }
        for (uint16_t word : words) {
            if (run::last_stop(*session) != run::StopReason::idle) return;
            run::push_key(*session, word);
            checked_settle();
        }
    }

    // The clock moves on by one second; the status line is drawn anew.
    void tick() {
        if (!session) return;
        run::Clock next = now;
        next.seconds = static_cast<uint8_t>((now.seconds + 1) % 60);
        set_clock(next);
    }

    void set_clock(run::Clock clock) {
        now = clock;
        if (!session) return;
        run::set_clock(*session, clock);
        checked_settle();
    }

    // The codes of one screen row, 80 cells ("" without a session).
    std::string row(int text_row) const { return row(text_row, row_height); }
    std::string row(int text_row, int height) const {
        if (!session) return {};
        return run::read_text_row(*session, viewer_font().data(), text_row, height);
    }

    // The row without its trailing blanks.
    std::string text(int text_row) const { return trimmed(row(text_row)); }
    std::string text(int text_row, int height) const { return trimmed(row(text_row, height)); }

    run::TextCell cell(int text_row, int column) const {
        return cell(text_row, column, row_height);
    }
    run::TextCell cell(int text_row, int column, int height) const {
        if (!session) return {};
        return run::read_text_cells(*session, viewer_font().data(), text_row, height, column, 1)
            .front();
    }

    // Background colour number of a cell (blank cells have no foreground).
    uint8_t background(int text_row, int column) const {
        if (!session) return 0xFF;
        return run::read_cell(*session, column, text_row, row_height).background;
    }

    uint8_t pixel(int x, int y) const { return session ? run::pixel(*session, x, y) : 0xFF; }

    // Pixels that differ from the built-in picture (88 x 54) drawn with its left
    // edge at x and its bottom row at y; -1 without the picture file.
    int builtin_picture_mismatches(int left_x, int bottom_y) const {
        const std::string block = read_file(BUILTIN_PICTURE_PATH);
        if (block.size() != 4 + 54 * 44) return -1;
        int wrong = 0;
        for (int k = 0; k < 54; ++k) {
            for (int x = 0; x < 88; ++x) {
                const auto byte =
                    static_cast<uint8_t>(block[static_cast<size_t>(4 + k * 44 + x / 2)]);
                const int colour = x % 2 == 0 ? byte >> 4 : byte & 0x0F;
                wrong += pixel(left_x + x, bottom_y - k) != colour;
            }
        }
        return wrong;
    }

    bool chinese(int text_row, int column, uint16_t gb_code) const {
        return session && shows_glyph(*session, text_row, column, row_height, gb_code);
    }

    int exit_code() const { return session ? run::exit_code(*session) : -2; }
    run::StopReason stop() const {
        return session ? run::last_stop(*session) : run::StopReason::error;
    }
    std::string dos_output() const { return session ? run::dos_output(*session) : "?"; }
    std::string printer() const { return session ? run::printer_bytes(*session) : "?"; }
    int video_mode() const { return session ? run::video_mode(*session) : -1; }

    static std::string trimmed(std::string s) {
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }

  private:
    std::filesystem::path program;
    bool built = false;

    run::StopReason checked_settle() {
        const run::StopReason reason = settle(*session);
        if (reason == run::StopReason::error)
            ADD_FAILURE() << "run stopped: " << run::error_message(*session);
        if (reason == run::StopReason::budget)
            ADD_FAILURE() << "the program did not settle within " << settle_budget
                          << " instructions";
        return reason;
    }
};

} // namespace quill::viewer_test
