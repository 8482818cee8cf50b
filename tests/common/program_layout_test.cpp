// The viewer offsets of common/program_layout.h against the labels of the
// assembled viewer, read from the map file the assembler writes beside it.
#include "common/program_layout.h"
#include "tests/support/viewer_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using Labels = quill::test_support::ViewerSymbols;

// Holds the labels for the tests below. They are read once for the whole suite, since the map does
// not change between tests.
class ViewerMap : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { labels = quill::test_support::read_viewer_map(VIEWER_MAP_FILE); }
    static Labels labels;

    // The label's offset from the start of the image; fails when it is missing.
    static std::optional<uint32_t> offset_of(const std::string& label) {
        // Addresses in the map need not count from the start of the image, so image_start is
        // looked up as well and subtracted. With image_start at 0x100, a label at 0x130 has offset
        // 0x30.
        auto found = labels.find(label);
        auto start = labels.find("image_start");
        if (found == labels.end() || start == labels.end()) {
            // Records the failure without ending the test, so one run names every missing label. A
            // map that yielded no labels therefore fails too instead of passing with nothing
            // compared.
            ADD_FAILURE() << label << " is not in " << VIEWER_MAP_FILE;
            return std::nullopt;
        }
        return found->second - start->second;
    }
};
// A static member needs this one definition outside the class. It is empty until SetUpTestSuite
// fills it.
Labels ViewerMap::labels;

// The assembly and the C++ constants are written separately, and this table ties them together.
// When code or data moves in the viewer, the constants behind it must move as well, and the
// message names the pair that disagrees. A new offset is checked only once it has a row here.
TEST_F(ViewerMap, EveryOffsetStandsAtItsLabel) {
    // The name serves the message alone; the comparison uses offset and label. Constant and label
    // may be named differently, as with viewer_entry_offset and "start".
    struct Case {
        const char* name; // in common/program_layout.h
        uint32_t offset;
        const char* label; // in the viewer's assembly
    } cases[] = {
        {"slot_body_start", quill::slot_body_start, "body_start"},
        {"slot_glyph_block", quill::slot_glyph_block, "glyph_block"},
        {"slot_document_start", quill::slot_document_start, "document_start"},
        {"slot_picture_table", quill::slot_picture_table, "picture_table"},
        {"slot_glyph_codes", quill::slot_glyph_codes, "glyph_codes"},
        {"slot_document_end", quill::slot_document_end, "document_end"},
        {"slot_help_page", quill::slot_help_page, "help_page_pointer"},
        {"slot_status_line", quill::slot_status_line, "status_line"},
        {"help_page_offset", quill::help_page_offset, "help_page"},
        {"status_line_offset", quill::status_line_offset, "status_text"},
        {"print_enabled_offset", quill::print_enabled_offset, "print_enabled"},
        {"label_colour_offset", quill::label_colour_offset, "label_colour"},
        {"label_highlight_offset", quill::label_highlight_offset, "label_highlight"},
        {"status_label_colour_offset", quill::status_label_colour_offset, "status_label_colour"},
        {"status_label_style_offset", quill::status_label_style_offset, "status_label_style"},
        {"status_label_text_offset", quill::status_label_text_offset, "status_label"},
        {"status_rest_style_offset", quill::status_rest_style_offset, "status_rest_style"},
        {"scroll_indicator_colour_offset", quill::scroll_indicator_colour_offset,
         "status_indicator_colour"},
        {"status_blank_colour_offset", quill::status_blank_colour_offset, "status_blank_colour"},
        {"clock_icon_colour_offset", quill::clock_icon_colour_offset, "clock_icon_colour"},
        {"clock_colour_offset", quill::clock_colour_offset, "clock_colour"},
        {"exit_line_offset", quill::exit_line_offset, "exit_line"},
        {"export_call_offset", quill::export_call_offset, "export_call"},
        {"viewer_entry_offset", quill::viewer_entry_offset, "start"},
        {"ega_window_rows_offset", quill::ega_window_rows_offset, "ega_window_rows"},
        {"ega_row_height_offset", quill::ega_row_height_offset, "ega_row_height"},
        {"vga_window_rows_offset", quill::vga_window_rows_offset, "vga_window_rows"},
        {"vga_row_height_offset", quill::vga_row_height_offset, "vga_row_height"},
        {"picture_count_offset", quill::picture_count_offset, "picture_count"},
        // The image ends where the document starts.
        {"viewer_size", quill::viewer_size, "help_page_end"},
        {"document_start_position", quill::document_start_position, "help_page_end"},
    };
    for (const Case& c : cases) {
        std::optional<uint32_t> offset = offset_of(c.label);
        // A missing label has already been reported by offset_of, so the comparison is skipped and
        // the loop goes on to the next row.
        if (offset) {
            EXPECT_EQ(*offset, c.offset) << c.name << " against " << c.label;
        }
    }
}

// A length is the distance between two labels, the second standing just past the last byte. The
// start of the image cancels out: offsets 0x30 and 0x35 give 5 wherever the image lies.
TEST_F(ViewerMap, EveryLengthRunsBetweenItsLabels) {
    struct Case {
        const char* name; // in common/program_layout.h
        uint32_t length;
        const char* first; // labels in the viewer's assembly
        const char* end;
    } cases[] = {
        {"status_label_text_length", quill::status_label_text_length, "status_label",
         "status_label_end"},
        // The call that the compiler overwrites with no-operations.
        {"export_call_length", quill::export_call_length, "export_call", "skip_export"},
    };
    for (const Case& c : cases) {
        // Both labels are looked up before either result is tested, so that two missing ones are
        // both reported.
        std::optional<uint32_t> first = offset_of(c.first);
        std::optional<uint32_t> end = offset_of(c.end);
        if (first && end) {
            // The subtraction is unsigned: if the end label stood before the first, it would wrap
            // to a huge number and fail the comparison.
            EXPECT_EQ(*end - *first, c.length) << c.name;
        }
    }
}

} // namespace
