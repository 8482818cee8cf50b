/*
 * Adapts the shared child runner to a plain call that returns exit code and output.
 */
#include "unquill_runner.h"

#include "tests/support/child_run.h"

namespace quill::test {

RunResult run_program(const std::string& program, const std::string& directory,
                      const std::vector<std::string>& arguments, const std::string& keys) {
    test_support::ChildRun run;
    run.program = program;
    run.arguments = arguments;
    run.directory = directory;
    run.input = keys;
    // With false, the child is not made to ignore the file-size signal.
    run.ignore_size_signal = false;
    test_support::ChildResult child = test_support::run_child(run);
    return {child.exit_code, child.output};
}

} // namespace quill::test
