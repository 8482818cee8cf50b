/*
 * Opens both ends of a pseudo-terminal and hands the descriptors to the caller, who has to close
 * them.
 */
#include "tests/support/terminal.h"

#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace quill::test_support {

Terminal open_terminal() {
    Terminal terminal;
    terminal.reader = posix_openpt(O_RDWR | O_NOCTTY);
    // The replica can be opened only after grantpt and unlockpt.
    if (terminal.reader < 0 || grantpt(terminal.reader) != 0 || unlockpt(terminal.reader) != 0)
        throw std::runtime_error("no pseudo-terminal");
    terminal.replica = open(ptsname(terminal.reader), O_RDWR | O_NOCTTY);
    if (terminal.replica < 0) throw std::runtime_error("no pseudo-terminal");
    // Without raw mode a newline would reach the reader as CR LF.
    termios raw{};
    tcgetattr(terminal.replica, &raw);
    cfmakeraw(&raw);
    tcsetattr(terminal.replica, TCSANOW, &raw);
    return terminal;
}

} // namespace quill::test_support
