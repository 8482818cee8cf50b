// Makes a generated program from a source text held in memory, through the
// compiler's build sequence.
#pragma once

#include <string>

namespace quill::viewer_fuzz {

struct ProgramChoice {
    bool print = false;       // /p
    bool self_export = false; // /s
    bool information = false; // /e
};

// Writes the program to `path` (a host path). Returns false when the text has
// more different Chinese characters than a program holds (the compiler ends
// with a message then) or the file cannot be written.
bool make_program(const std::string& source, const ProgramChoice& choice, const std::string& path);

} // namespace quill::viewer_fuzz
