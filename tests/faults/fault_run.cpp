#include "fault_run.h"

#include "tests/support/terminal.h"

#include "tests/support/child_run.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quill::fault_test {

namespace fs = std::filesystem;

WorkDirectory::WorkDirectory() {
    std::string pattern = (fs::temp_directory_path() / "quill-faults-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    path = pattern;
}

WorkDirectory::~WorkDirectory() {
    std::error_code ignored;
    // Read-only entries must not keep the directory alive.
    for (const auto& entry : fs::recursive_directory_iterator(path, ignored))
        if (!entry.is_symlink()) chmod(entry.path().c_str(), 0755);
    fs::remove_all(path, ignored);
}

void WorkDirectory::write(const std::string& name, const std::string& bytes, unsigned mode) const {
    {
        std::ofstream out(file(name), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    chmod(file(name).c_str(), mode);
}

void WorkDirectory::make_directory(const std::string& name) const {
    fs::create_directory(file(name));
}

void WorkDirectory::link(const std::string& name, const std::string& target) const {
    fs::create_symlink(target, file(name));
}

Invocation with(std::vector<std::string> arguments, std::string keys, uint64_t file_size_limit) {
    Invocation invocation;
    invocation.arguments = std::move(arguments);
    invocation.keys = std::move(keys);
    invocation.file_size_limit = file_size_limit;
    return invocation;
}

Invocation with_open_files(std::vector<std::string> arguments, uint64_t limit) {
    Invocation run = with(std::move(arguments));
    run.open_file_limit = limit;
    return run;
}

RunResult run_program(const std::string& program, const std::string& directory,
                      const Invocation& run) {
    test_support::ChildResult child = test_support::run_child(
        {program, run.arguments, directory, run.keys, run.file_size_limit, run.ignore_size_signal,
         run.open_file_limit, run.limit_after, run.terminal});
    return {child.exit_code, child.output};
}

Started start_program(const std::string& program, const std::string& directory,
                      const std::vector<std::string>& arguments) {
    // A terminal, which shows the turning indicator.
    test_support::Terminal terminal = test_support::open_terminal();
    int output_pipe[2] = {terminal.reader, terminal.replica};
    pid_t child = fork();
    if (child == 0) {
        dup2(output_pipe[1], STDOUT_FILENO);
        close(output_pipe[0]);
        close(output_pipe[1]);
        if (chdir(directory.c_str()) != 0) _exit(120);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(121);
    }
    close(output_pipe[1]);
    return {child, output_pipe[0]};
}

bool read_until(Started& started, const std::string& text) {
    std::string seen;
    char byte = 0;
    while (seen.size() < text.size() ||
           seen.compare(seen.size() - text.size(), text.size(), text)) {
        if (read(started.output, &byte, 1) != 1) return false;
        seen += byte;
    }
    return true;
}

int signal_and_wait(Started& started, int signal_number) {
    kill(started.child, signal_number);
    char buffer[4096];
    while (read(started.output, buffer, sizeof buffer) > 0) {
    }
    close(started.output);
    int status = 0;
    waitpid(started.child, &status, 0);
    return status;
}

Snapshot snapshot(const std::string& directory) {
    Snapshot entries;
    for (const auto& item : fs::recursive_directory_iterator(directory)) {
        struct stat info;
        if (lstat(item.path().c_str(), &info) != 0) continue;
        Entry entry;
        entry.mode = info.st_mode & 07777;
        if (S_ISLNK(info.st_mode)) {
            entry.kind = 'l';
            entry.contents = fs::read_symlink(item.path()).string();
        } else if (S_ISDIR(info.st_mode)) {
            entry.kind = 'd';
        } else {
            std::ifstream in(item.path(), std::ios::binary);
            entry.contents.assign(std::istreambuf_iterator<char>(in), {});
        }
        entries[fs::relative(item.path(), directory).string()] = entry;
    }
    return entries;
}

std::string differences(const Snapshot& before, const Snapshot& after, const Expected& expected) {
    auto listed = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    std::string found;
    for (const std::string& name : expected.absent)
        if (after.count(name)) found += name + " is left behind. ";
    for (const std::string& name : expected.present)
        if (!after.count(name)) found += name + " is missing. ";
    for (const auto& [name, entry] : before) {
        if (listed(expected.absent, name) || listed(expected.present, name)) continue;
        auto now = after.find(name);
        if (now == after.end())
            found += name + " was removed. ";
        else if (now->second.kind != entry.kind || now->second.contents != entry.contents)
            found += name + " was changed. ";
        else if (now->second.mode != entry.mode)
            found += name + " changed its mode. ";
    }
    for (const auto& [name, entry] : after)
        if (!before.count(name) && !listed(expected.present, name))
            found += name + " was created. ";
    return found;
}

namespace {

void put_word(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put_long(std::string& out, uint32_t value) {
    put_word(out, value & 0xFFFF);
    put_word(out, value >> 16);
}

} // namespace

std::string bmp_file(int width, int height, uint8_t index) {
    const uint32_t row = (static_cast<uint32_t>(width) + 1) / 2;
    const uint32_t stored_row = (row + 3) / 4 * 4;
    const uint32_t image = stored_row * static_cast<uint32_t>(height);
    std::string out = "BM";
    put_long(out, 118 + image);
    put_long(out, 0);
    put_long(out, 118);
    put_long(out, 40);
    put_long(out, static_cast<uint32_t>(width));
    put_long(out, static_cast<uint32_t>(height));
    put_word(out, 1);
    put_word(out, 4);
    put_long(out, 0);
    put_long(out, image);
    for (int i = 0; i < 4; ++i)
        put_long(out, 0);
    for (int i = 0; i < 16; ++i)
        put_long(out, static_cast<uint32_t>(i * 0x111111 & 0xFFFFFF));
    const char pixels = static_cast<char>((index & 15) << 4 | (index & 15));
    out.append(image, pixels);
    return out;
}

std::string indicator_steps(const char* const (&texts)[4], int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += texts[i % 4];
    return out;
}

} // namespace quill::fault_test
