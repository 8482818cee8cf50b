/*
 * Builds the help page's table of interface glyphs and enters it in the run's glyph list.
 * load_interface_glyphs starts from the built-in codes, lets the help file's bytes, read through
 * s.input_block, replace the two title lines, then appends the codes in table order, so a glyph's
 * index is its place in the table. A file that is absent or cannot be read leaves the built-in
 * titles.
 */
#include "compiler/user_help.h"

#include "common/dos_name.h"
#include "common/work_block.h"
#include "compiler/glyph_list.h"

namespace quill {

InterfaceGlyphs default_interface_glyphs() {
    return {// "QUILLEX V4.01" in full-width letters, with the centred dot.
            0xA3D1, 0xA3D5, 0xA3C9, 0xA3CC, 0xA3CC, 0xA3C5, 0xA3D8, 0xA1A1, 0xA3D6, 0xA3B4, 0xAFA9,
            0xA3B0, 0xA3B1,
            // The logo, then blanks.
            0xAFA1, 0xAFA2, 0xAFA3, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1,
            0xA1A1, 0xA1A1,
            // 作者保留版权。
            0xD7F7, 0xD5DF, 0xB1A3, 0xC1F4, 0xB0E6, 0xC8A8, 0xA1A3,
            // 内容 移动 主题 选择 跳转 返回 打印 文本
            0xC4DA, 0xC8DD, 0xD2C6, 0xB6AF, 0xD6F7, 0xCCE2, 0xD1A1, 0xD4F1, 0xCCF8, 0xD7AA, 0xB7B5,
            0xBBD8, 0xB4F2, 0xD3A1, 0xCEC4, 0xB1BE};
}

// Both lines are blanked first, so a short title, or an empty file, shows blanks and not the
// built-in text.
void apply_user_help(InterfaceGlyphs& glyphs, const uint8_t* bytes, size_t size) {
    for (int i = 0; i < 2 * title_line_glyphs; ++i)
        glyphs[static_cast<size_t>(i)] = full_width_space;
    int line = 0;
    int count = 0;
    bool line_start = true;
    size_t at = 0;
    while (at < size) {
        uint8_t b = bytes[at];
        if (line_start && b == ' ') {
            ++at;
            continue;
        }
        if (line_start && b == ';') {
            while (at < size && bytes[at] != '\n')
                ++at;
            // Steps over the line feed with line_start still set, so a comment line does not count
            // as a title line; an empty line does.
            ++at;
            continue;
        }
        line_start = false;
        if (b == '\n') {
            if (++line == 2) return;
            count = 0;
            line_start = true;
            ++at;
            continue;
        }
        if (b < 0xA1) {
            ++at;
            continue;
        }
        if (at + 1 >= size) return;
        uint8_t second = bytes[at + 1];
        at += 2;
        // A pair with a low second byte, or past the 13th place, is consumed but not stored. The
        // second glyph of the second line goes to 1 * 13 + 1 = 14.
        if (second >= 0xA1 && count < title_line_glyphs)
            glyphs[static_cast<size_t>(line * title_line_glyphs + count++)] =
                static_cast<uint16_t>(b << 8 | second);
    }
}

void load_interface_glyphs(RunState& s) {
    InterfaceGlyphs glyphs = default_interface_glyphs();
    // Only beside the compiler, never in the current directory.
    std::string help_path = directory_of(s.own_path) + "UserHelp.Ini";
    if (!directory_of(s.own_path).empty() && normal_file_exists(help_path.c_str())) {
        HostFile help = open_for_reading(help_path.c_str());
        if (help != no_file) {
            int64_t got = read_file(help, s.input_block, largest_read);
            close_file(help);
            if (got >= 0) apply_user_help(glyphs, s.input_block, static_cast<size_t>(got));
        }
    }
    reset_glyph_list(s.glyphs);
    for (uint16_t code : glyphs)
        append_positional(s.glyphs, code);
}

} // namespace quill
