// The 49 interface glyphs of the help page, whose two title lines
// UserHelp.Ini beside the compiler may replace.
#pragma once

#include "compiler/glyph_list.h"
#include "compiler/run_state.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quill {

inline constexpr int title_line_glyphs = 13;
using InterfaceGlyphs = std::array<uint16_t, interface_glyph_count>;

InterfaceGlyphs default_interface_glyphs();

// Replaces the two title lines from the contents of a help file.
void apply_user_help(InterfaceGlyphs& glyphs, const uint8_t* bytes, size_t size);

// Reads UserHelp.Ini beside the compiler, if there is one, and enters the
// interface glyphs as glyph indexes 0 to 48.
void load_interface_glyphs(RunState& s);

} // namespace quill
