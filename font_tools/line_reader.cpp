/*
 * Wraps fgets so that a caller gets whole lines or the tool ends. open_lines comes first and
 * resets the line number, which read_line raises for each line and fail_at_line puts into its
 * message.
 */
#include "font_tools/line_reader.h"

#include <cstring>

#include "font_tools/tool_failure.h"

namespace quill {

void open_lines(LineReader& reader, const std::string& path) {
    reader.path = path;
    reader.line_number = 0;
    reader.file = std::fopen(path.c_str(), "rb");
    if (reader.file == nullptr) fail_and_exit(path, "open error.");
}

bool read_line(LineReader& reader, std::string_view& line) {
    if (std::fgets(reader.buffer, sizeof reader.buffer, reader.file) == nullptr) {
        if (std::ferror(reader.file)) fail_and_exit(reader.path, "read error.");
        return false;
    }
    ++reader.line_number;
    size_t length = std::strlen(reader.buffer);
    bool has_end = length > 0 && reader.buffer[length - 1] == '\n';
    // fgets stopped without a line end: either this is the last line of the file, or the buffer
    // was too small.
    if (!has_end && !std::feof(reader.file)) fail_at_line(reader, "line too long.");
    if (has_end) --length;
    if (length > 0 && reader.buffer[length - 1] == '\r') --length;
    // The view points into reader.buffer, so the next read_line overwrites it.
    line = std::string_view(reader.buffer, length);
    return true;
}

void close_lines(LineReader& reader) {
    if (reader.file != nullptr) std::fclose(reader.file);
    reader.file = nullptr;
}

void fail_at_line(const LineReader& reader, const std::string& message) {
    fail_and_exit(reader.path, "line " + std::to_string(reader.line_number) + ": " + message);
}

} // namespace quill
