/*
 * Works on DOS names as plain bytes in which only ':' and '\' separate parts; the directory split
 * reuses the base name scan, so the two agree on where a name begins.
 */
#include "common/dos_name.h"

namespace quill {

void lower_case_dos(std::string& name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
}

size_t base_name_start(const std::string& name) {
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i)
        if (name[i] == ':' || name[i] == '\\') start = i + 1;
    return start;
}

void append_without_extension(std::string& target, const std::string& source) {
    for (size_t i = 0; i < source.size(); ++i) {
        char c = source[i];
        if (c == '.') {
            // A dot at the very end gets '\0' here and is dropped like an extension; "..\a.txt"
            // gives "..\a".
            char next = i + 1 < source.size() ? source[i + 1] : '\0';
            if (next != '.' && next != '\\') return;
            target += c;
            target += next;
            ++i;
            continue;
        }
        target += c;
    }
}

bool names_directory(const std::string& name) {
    return !name.empty() && (name.back() == ':' || name.back() == '\\');
}

std::string directory_of(const std::string& path) {
    return path.substr(0, base_name_start(path));
}

} // namespace quill
