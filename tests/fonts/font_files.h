// Reading the built font files in the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The whole file; an empty vector when it cannot be read.
std::vector<uint8_t> file_bytes(const std::string& path);
