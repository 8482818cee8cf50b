// A whole compiler run, from the banner to the exit.
#pragma once

namespace quill {

[[noreturn]] void run_compiler(int argc, char** argv);

} // namespace quill
