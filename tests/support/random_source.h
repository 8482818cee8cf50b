// Random source texts for property tests: fragments that reach every command
// and its edges (status blocks, pictures, links, anchors, tabs, box drawing,
// long lines that wrap), mixed with random bytes and runs.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace quill::test_support {

std::string random_source(std::mt19937& random, size_t pieces);

} // namespace quill::test_support
