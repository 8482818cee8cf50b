/*
 * Passes DOS output to standard output and appends printer bytes to a file that is opened only
 * when there are some.
 */
#include "runner/host_outputs.h"

#include <cstdio>

namespace quill::run {

bool pass_outputs(Session& session, const std::string& printer_file, std::string& error) {
    const std::string output = take_dos_output(session);
    if (!output.empty()) {
        std::fwrite(output.data(), 1, output.size(), stdout);
        std::fflush(stdout);
    }
    const std::string printed = take_printer_bytes(session);
    if (printed.empty()) return true;
    std::FILE* file = std::fopen(printer_file.c_str(), "ab");
    bool written = file && std::fwrite(printed.data(), 1, printed.size(), file) == printed.size();
    // Buffered bytes may reach the disk only at the close, so its failure counts as a write error
    // too.
    if (file && std::fclose(file) != 0) written = false;
    if (!written) error = printer_file + " write error.";
    return written;
}

} // namespace quill::run
