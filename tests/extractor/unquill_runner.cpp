#include "unquill_runner.h"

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
    int to_child[2];
    int from_child[2];
    RunResult result;
    // A program that ends before it reads its keys must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    if (pipe(to_child) != 0) return result;
    if (pipe(from_child) != 0) return result;
    pid_t child = fork();
    if (child == 0) {
        dup2(to_child[0], STDIN_FILENO);
        dup2(from_child[1], STDOUT_FILENO);
        close(to_child[0]);
        close(to_child[1]);
        close(from_child[0]);
        close(from_child[1]);
        if (chdir(directory.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    // The keys are few; the pipe holds them all before the child reads.
    if (!keys.empty() && write(to_child[1], keys.data(), keys.size()) < 0) {
    }
    close(to_child[1]);
    char buffer[4096];
    for (;;) {
        ssize_t n = read(from_child[0], buffer, sizeof buffer);
        if (n <= 0) break;
        result.output.append(buffer, static_cast<size_t>(n));
    }
    close(from_child[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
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
