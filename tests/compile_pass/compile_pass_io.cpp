/*
 * Runs a compile without files by handing the pass three callbacks that share one context: reads
 * come out of a string, writes land in a list of byte vectors, and spin steps are counted.
 * compile_text must prepare the viewer image and the interface glyphs before the pass starts,
 * since the pass works on both in place. The accessors then split the joined output into document
 * and status line by the end pointer stored in the viewer.
 */
#include "compile_pass_io.h"

#include "common/far_pointer.h"
#include "common/little_endian.h"
#include "common/program_layout.h"

#include <algorithm>

namespace quill_test {

namespace {

struct MemoryIo {
    const std::string* source;
    size_t read_at = 0;
    size_t read_size = 0;
    CompileRun* run;
};

// Gives the least of the requested size, the read limit and what is left, so read_at never passes
// the end and the subtraction cannot wrap. At the end of the source it returns 0.
size_t read_source(void* context, uint8_t* buffer, size_t size) {
    auto& io = *static_cast<MemoryIo*>(context);
    size_t n = std::min({size, io.read_size, io.source->size() - io.read_at});
    std::copy_n(io.source->data() + io.read_at, n, buffer);
    io.read_at += n;
    return n;
}

void write_output(void* context, const uint8_t* bytes, size_t size) {
    // One vector per call keeps the chunk boundaries visible to the tests.
    static_cast<MemoryIo*>(context)->run->writes.emplace_back(bytes, bytes + size);
}

void spin_steps(void* context, size_t count) {
    static_cast<MemoryIo*>(context)->run->spins += static_cast<int>(count);
}

} // namespace

std::vector<uint8_t> template_viewer() {
    using namespace quill;
    std::vector<uint8_t> v(viewer_size, 0);
    write_far_pointer(&v[slot_document_start], FarPointer{document_start_position, 0});
    write_far_pointer(&v[slot_help_page], FarPointer{help_page_offset, 0});
    write_far_pointer(&v[slot_status_line], FarPointer{status_line_offset, 0});
    v[label_colour_offset] = 0x87;
    v[label_highlight_offset] = 0x8B;
    v[status_label_colour_offset] = 0x8A;
    v[status_label_style_offset] = 0x10;
    const uint8_t label[8] = {0x20, 0x0D, 0x0F, 0x10, 0x11, 0x17, 0x1C, 0x20};
    std::copy_n(label, 8, &v[status_label_text_offset]);
    v[status_rest_style_offset] = 0x10;
    v[scroll_indicator_colour_offset] = 0x87;
    v[status_blank_colour_offset] = 0x8B;
    v[clock_icon_colour_offset] = 0x8E;
    v[clock_colour_offset] = 0x8A;
    write_le16(&v[ega_window_rows_offset], 17);
    write_le16(&v[ega_row_height_offset], 18);
    write_le16(&v[vga_window_rows_offset], 24);
    write_le16(&v[vga_row_height_offset], 18);
    return v;
}

std::vector<uint8_t> CompileRun::written() const {
    std::vector<uint8_t> all;
    for (const auto& w : writes)
        all.insert(all.end(), w.begin(), w.end());
    return all;
}

std::vector<uint8_t> CompileRun::document() const {
    std::vector<uint8_t> all = written();
    quill::FarPointer end = quill::read_far_pointer(&viewer[quill::slot_document_end]);
    // The stored pointer aims at the two-byte end token, hence the 2. The smaller of the two sizes
    // is used so that a run with less output is not padded with zeros.
    size_t size = quill::position_of(end) - quill::document_start_position + 2;
    all.resize(std::min(size, all.size()));
    return all;
}

std::vector<uint8_t> CompileRun::status_line() const {
    std::vector<uint8_t> all = written();
    size_t size = document().size();
    return std::vector<uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(size), all.end());
}

CompileRun compile_text(const std::string& source, size_t read_size) {
    CompileRun run;
    run.viewer = template_viewer();
    quill::reset_glyph_list(run.glyphs);
    // 49 interface glyphs from a row the tests do not use, "内" at 33.
    for (int i = 0; i < quill::interface_glyph_count; ++i)
        quill::append_positional(run.glyphs,
                                 i == 33 ? code_nei : static_cast<uint16_t>(0xA3A1 + i));
    // Holds pointers to the caller's string and to run, so both have to stay alive until
    // compile_source returns.
    MemoryIo io{&source, 0, read_size, &run};
    quill::CompileIo compile_io;
    compile_io.context = &io;
    compile_io.read_source = read_source;
    compile_io.write_output = write_output;
    compile_io.spin_steps = spin_steps;
    quill::CompileResult result =
        quill::compile_source(compile_io, run.glyphs, run.pictures, run.viewer.data());
    run.status = result.status;
    run.returned = result.written;
    return run;
}

} // namespace quill_test
