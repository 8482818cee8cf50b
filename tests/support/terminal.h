// A pseudo-terminal for a child's standard output, so that a test sees what a
// terminal gets. It is raw: the bytes pass without any translation.
#pragma once

#include <string>

namespace quill::test_support {

struct Terminal {
    int reader = -1;  // the test reads the child's output here
    int replica = -1; // the child's standard output
};

// Opens a raw pseudo-terminal; throws when the system has none.
Terminal open_terminal();

// Reads from the reader until the child's side is closed. A terminal reports
// that as an error (EIO), not as the end of a file.
void read_all(int reader, std::string& output);

} // namespace quill::test_support
