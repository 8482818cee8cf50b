// Reads a text file one line at a time through a fixed buffer.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace quill {

struct LineReader {
    std::FILE* file = nullptr;
    std::string path;
    int line_number = 0;
    char buffer[4096];
};

// Opens the file; failure ends the tool with "<path> open error.".
void open_lines(LineReader& reader, const std::string& path);

// Gives the next line without its line end (LF or CR LF); false at the end of the file.
// A line longer than the buffer or a failed read ends the tool.
bool read_line(LineReader& reader, std::string_view& line);

void close_lines(LineReader& reader);

// Ends the tool with "<path> line <n>: <message>".
[[noreturn]] void fail_at_line(const LineReader& reader, const std::string& message);

} // namespace quill
