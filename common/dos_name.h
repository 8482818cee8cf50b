// DOS file names as quillex and unquill handle them: 64-byte fields, lower
// case, and the rule that drops an extension.
#pragma once

#include <cstddef>
#include <string>

namespace quill {

// A name field holds 63 characters and a terminating zero.
inline constexpr size_t dos_name_field = 64;
inline constexpr size_t dos_name_max = dos_name_field - 1;

// A to Z become a to z; other bytes stay.
void lower_case_dos(std::string& name);

// Position just after the last ':' or '\' (0 when there is none).
size_t base_name_start(const std::string& name);

// Appends `source` to `target` up to its first '.' that is followed by neither
// '.' nor '\'; such a '.' is copied together with the character behind it, so
// "." and ".." path parts survive while an extension is dropped.
void append_without_extension(std::string& target, const std::string& source);

// True when the name ends with ':' or '\' (it names a drive or a directory).
bool names_directory(const std::string& name);

// The directory part of a path, up to and including its last ':' or '\'.
std::string directory_of(const std::string& path);

} // namespace quill
