#include "unquill_runner.h"

#include "tests/support/child_run.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace quill::test {

RunResult run_program(const std::string& program, const std::string& directory,
                      const std::vector<std::string>& arguments, const std::string& keys) {
    test_support::ChildRun run;
    run.program = program;
    run.arguments = arguments;
    run.directory = directory;
    run.input = keys;
    run.ignore_size_signal = false;
    test_support::ChildResult child = test_support::run_child(run);
    return {child.exit_code, child.output};
}

TempDirectory::TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "unquill-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

void TempDirectory::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(file(name), std::ios::binary);
    out << bytes;
}

std::string TempDirectory::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TempDirectory::exists(const std::string& name) const {
    return std::filesystem::exists(file(name));
}

} // namespace quill::test
