/*
 * Holds one output path for the whole process: a later registration replaces the earlier one, and
 * while it is empty a failure deletes nothing.
 */
#include "font_tools/tool_failure.h"

#include <cstdio>
#include <cstdlib>

namespace quill {

namespace {
std::string output_to_delete;
}

void set_output_to_delete(const std::string& path) {
    output_to_delete = path;
}

void fail_and_exit(const std::string& file, const std::string& message) {
    std::fprintf(stderr, "%s %s\n", file.c_str(), message.c_str());
    if (!output_to_delete.empty()) std::remove(output_to_delete.c_str());
    std::exit(1);
}

} // namespace quill
