#include "tests/support/terminal.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace quill::test_support {

Terminal open_terminal() {
    Terminal terminal;
    terminal.reader = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal.reader < 0 || grantpt(terminal.reader) != 0 || unlockpt(terminal.reader) != 0)
        throw std::runtime_error("no pseudo-terminal");
    terminal.replica = open(ptsname(terminal.reader), O_RDWR | O_NOCTTY);
    if (terminal.replica < 0) throw std::runtime_error("no pseudo-terminal");
    termios raw{};
    tcgetattr(terminal.replica, &raw);
    cfmakeraw(&raw);
    tcsetattr(terminal.replica, TCSANOW, &raw);
    return terminal;
}

void read_all(int reader, std::string& output) {
    char buffer[4096];
    for (;;) {
        ssize_t n = read(reader, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.append(buffer, static_cast<size_t>(n));
    }
}

} // namespace quill::test_support
