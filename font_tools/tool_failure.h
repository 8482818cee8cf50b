// The one exit of the font build tools (glyph table, picture 0, viewer font) when something is
// wrong.
#pragma once

#include <string>

namespace quill {

// Prints "<file> <message>" to standard error, removes the half-written output file if one is
// registered, and ends the tool with exit code 1.
[[noreturn]] void fail_and_exit(const std::string& file, const std::string& message);

// The output file that fail_and_exit deletes, so a failed build leaves no stale table behind.
void set_output_to_delete(const std::string& path);

} // namespace quill
