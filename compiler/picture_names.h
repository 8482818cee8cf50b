// Picture names collected by the compile pass, in picture order, each ending in
// ".bmp"; they share a store of fixed size.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quill {

inline constexpr size_t picture_name_store_size = 16000;

struct PictureNames {
    std::vector<std::string> names; // DOS names, already ending in ".bmp"
    size_t store_used = 0;          // bytes the names take, each with its terminating zero
};

// Adds a raw name from a brace command: cuts it at its first dot that is not
// followed by a dot or a backslash and appends ".bmp". Returns false, adding
// nothing, when the store would overflow or max_pictures names exist.
bool add_picture_name(PictureNames& names, const std::string& raw_name);

} // namespace quill
