// What a piece of code prints on standard output, console buffering included.
#pragma once

#include <functional>
#include <string>

namespace test_support {

// Runs `print` with standard output going to a temporary file, flushes what
// the turning indicator holds back, and returns what reached the file.
std::string captured_output(const std::function<void()>& print);

} // namespace test_support
