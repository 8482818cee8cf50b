// quillweb's command line: the generated program and the page to write.
#pragma once

#include <string>

namespace quill {

struct WebNames {
    std::string program;      // the generated program, as given
    std::string page;         // the page to write
    std::string program_name; // the program's DOS name inside the bundle
};

// Fills the names from the arguments after the program's own name; false when
// they are refused and the usage text is due.
bool parse_web_command_line(int argc, const char* const* argv, WebNames& names);

// The page name for a program: its name with the extension (if any) replaced
// by ".html".
std::string default_page_name(const std::string& program);

// The DOS name that a host file name gives inside the bundle: the base name
// without its extension, in capitals, cut to 8 characters, with ".EXE";
// "DOCUMENT.EXE" when it holds a character a DOS name cannot.
std::string bundle_program_name(const std::string& program);

// The usage lines, with a line end after each.
extern const char web_usage_text[];

} // namespace quill
