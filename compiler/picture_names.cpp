#include "compiler/picture_names.h"

#include "common/document.h"

#include <algorithm>

namespace quill {

namespace {

// Where the extension starts: the first dot not followed by a dot or a
// backslash, so that a leading "..\" path part survives.
size_t cut_place(const std::string& raw) {
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '.') continue;
        bool keeps = i + 1 < raw.size() && (raw[i + 1] == '.' || raw[i + 1] == '\\');
        if (!keeps) return i;
    }
    return raw.size();
}

constexpr char picture_extension[] = ".bmp";
constexpr size_t extension_and_zero = sizeof picture_extension; // ".bmp" and its zero byte

} // namespace

bool add_picture_name(PictureNames& names, const std::string& raw_name) {
    if (raw_name.empty()) return false;
    if (names.names.size() >= static_cast<size_t>(max_pictures)) return false;
    size_t cut = cut_place(raw_name);
    // The raw name is copied into the store before it is cut, so it must fit
    // as well as the finished name does.
    size_t stored = cut + extension_and_zero;
    size_t needed = std::max(raw_name.size(), stored);
    if (names.store_used + needed > picture_name_store_size) return false;
    names.names.push_back(raw_name.substr(0, cut) + picture_extension);
    names.store_used += stored;
    return true;
}

} // namespace quill
