// A whole compiler run, from the banner to the exit.
#pragma once

namespace quill {

// `keep_within_reach` false lets programs grow past their far pointers'
// reach: only for benchmarks of large sources.
[[noreturn]] void run_compiler(int argc, char** argv, bool keep_within_reach = true);

} // namespace quill
