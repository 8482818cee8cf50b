/*
 * Starts a program as a child under chosen limits and reports what it did to its directory. A test
 * builds an Invocation, takes a snapshot, runs the program, takes a second snapshot and passes
 * both to differences. Snapshots hold copies of names, modes and contents, so the first stays
 * valid while the child changes the files.
 */
#include "fault_run.h"

#include "tests/support/child_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace quill::fault_test {

namespace fs = std::filesystem;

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
    // Filled by position, so the order here must follow the members of ChildRun; a swap of two
    // numeric limits would still compile.
    test_support::ChildRun child_run{program,
                                     run.arguments,
                                     directory,
                                     run.keys,
                                     run.file_size_limit,
                                     run.ignore_size_signal,
                                     run.open_file_limit,
                                     run.limit_after};
    child_run.terminal = run.terminal;
    test_support::ChildResult child = test_support::run_child(child_run);
    return {child.exit_code, child.output};
}

Snapshot snapshot(const std::string& directory) {
    Snapshot entries;
    for (const auto& item : fs::recursive_directory_iterator(directory)) {
        struct stat info;
        // lstat describes a link itself, so a dangling link is recorded too. An entry that cannot
        // be examined is left out of the snapshot.
        if (lstat(item.path().c_str(), &info) != 0) continue;
        Entry entry;
        entry.mode = info.st_mode & 07777;
        if (S_ISLNK(info.st_mode)) {
            entry.kind = 'l';
            // Only the target's name is stored; the link is not followed, so a link to
            // /proc/self/mem causes no read of it.
            entry.contents = fs::read_symlink(item.path()).string();
        } else if (S_ISDIR(info.st_mode)) {
            entry.kind = 'd';
        } else {
            // A file that cannot be opened is recorded with empty contents.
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
        // Listed names are exempt from the comparison: with doc.exe in present, it may be new or
        // rewritten and only its existence counts.
        if (listed(expected.absent, name) || listed(expected.present, name)) continue;
        // At most one sentence is added per entry, and a change of kind or contents hides a change
        // of mode.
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

// The array reference makes the compiler insist on exactly four texts, which the modulo relies on.
// A count of 6 gives texts 0, 1, 2, 3, 0, 1; zero gives an empty string.
std::string indicator_steps(const char* const (&texts)[4], int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += texts[i % 4];
    return out;
}

} // namespace quill::fault_test
