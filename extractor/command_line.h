// The extractor's command line: program name, text name and the options.
#pragma once

#include "common/host.h"

#include <string>

namespace quill {

struct ExtractorNames {
    std::string exe_file;       // the generated program to read, always ending in ".exe"
    std::string text_file;      // the text to write, ending in ".txt", or ".qsr" with /e
    bool save_commands = false; // /e
    bool utf8 = false;          // /u: the text in UTF-8
};

// Fills the names from the command tail; false when the tail is refused and the
// usage text is due (also when a name would not fit its 64-byte field).
bool parse_command_line(const CommandTail& tail, ExtractorNames& names);

// The five usage lines, CR LF between them, no line end after the last.
extern const char usage_text[];

} // namespace quill
