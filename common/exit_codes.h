// The exit codes of quillex, unquill and quillrun: 0 for a run that ends
// normally, 255 for one that fails.
#pragma once

namespace quill {

inline constexpr int exit_success = 0;
inline constexpr int exit_failure = 255;

} // namespace quill
