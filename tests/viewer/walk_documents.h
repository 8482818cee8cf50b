// Documents that fill the viewer's window, shared by the screen walks and the
// viewer benchmark: 120 lines of Chinese text, 120 lines of ASCII text (both
// with a link on every tenth line), and a window full of links; and lines
// with skipped columns for the walks.
#pragma once

#include <string>

namespace quill::viewer_test {

inline constexpr int walk_body_lines = 120;

// Lines of 78 columns of different Chinese characters of rows 0xB0..0xD6.
std::string chinese_document();
// Lines of 79 printable ASCII characters.
std::string ascii_document();
// Lines of four 18-column links each, 96 links, their anchors below them.
std::string links_document();
// 60 lines in changing colours whose skip tokens leave columns undrawn: at the
// line start, between the words, up to column 79; a link every twelfth line.
std::string skips_document();

} // namespace quill::viewer_test
