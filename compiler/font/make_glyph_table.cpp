// make_glyph_table BDF_FONT OWN_GLYPHS OUTPUT: builds the 16x16 GB2312 glyph table that
// quillex carries, from a BDF font with GB2312 encodings and our own glyph art.
#include <cstdio>
#include <string>

#include "compiler/font/bdf_font.h"
#include "compiler/font/glyph_table.h"
#include "compiler/font/own_glyphs.h"
#include "font_tools/tool_failure.h"

namespace {

// Fixed-size table: far too large for the stack.
quill::GlyphTable table;

void write_table(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) quill::fail_and_exit(path, "create error.");
    size_t written = std::fwrite(table.bytes.data(), 1, table.bytes.size(), file);
    if (std::fclose(file) != 0 || written != table.bytes.size())
        quill::fail_and_exit(path, "write error.");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) quill::fail_and_exit("make_glyph_table", "usage: BDF_FONT OWN_GLYPHS OUTPUT");
    // A failed run leaves no output at all, not a stale one from an earlier build.
    quill::set_output_to_delete(argv[3]);
    quill::read_bdf_font(argv[1], table);
    quill::read_own_glyphs(argv[2], table);
    write_table(argv[3]);
    return 0;
}
