// Hands a session's output to the host: DOS output to standard output, printer
// bytes appended to the printer file.
#pragma once

#include <string>

#include "runner/session.h"

namespace quill::run {

// Returns false with error "<file> write error." when the printer file fails.
bool pass_outputs(Session& session, const std::string& printer_file, std::string& error);

} // namespace quill::run
