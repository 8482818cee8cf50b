// The symbols of the viewer's map file, which the assembler writes beside the
// image: each label's offset and each constant's value, by name.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace quill::test_support {

using ViewerSymbols = std::map<std::string, uint32_t>;

// Every symbol of the map file at `path`; empty when it cannot be read.
ViewerSymbols read_viewer_map(const std::string& path);

} // namespace quill::test_support
