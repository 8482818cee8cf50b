// A pseudo-terminal for a child's standard output, so that a test sees what a
// terminal gets. It is raw: the bytes pass without any translation.
#pragma once

namespace quill::test_support {

struct Terminal {
    int reader = -1;  // the test reads the child's output here
    int replica = -1; // the child's standard output
};

// Opens a raw pseudo-terminal; throws when the system has none.
Terminal open_terminal();

} // namespace quill::test_support
