/*
 * Starts DOS programs and runs the two optional steps when their options ask for them. Both steps
 * go through start_dos_program, which looks at the file's first bytes to choose the command, so
 * the compressor and the generated program are treated alike.
 */
#include "compiler/launch.h"

#include "common/console.h"
#include "common/dos_name.h"
#include "common/mz_header.h"

#include <cstring>

namespace quill {

namespace {

bool is_mz_file(const std::string& dos_name) {
    HostFile file = open_for_reading(dos_name.c_str());
    uint8_t signature[sizeof mz_mark] = {};
    // A file shorter than the mark fails the length test and counts as not MZ.
    bool mz = read_file(file, signature, sizeof signature) == sizeof signature &&
              std::memcmp(signature, mz_mark, sizeof mz_mark) == 0;
    close_file(file);
    return mz;
}

} // namespace

void start_dos_program(const RunState& s, const std::string& program,
                       const std::vector<std::string>& arguments) {
    std::vector<std::string> command;
    if (is_mz_file(program)) {
        // quillrun gets the program's host path as its first argument; the program's own arguments
        // follow unchanged.
        command.push_back(directory_of(s.own_path) + "quillrun");
        command.push_back(host_path_of(program.c_str()));
    } else {
        command.push_back(program);
    }
    command.insert(command.end(), arguments.begin(), arguments.end());
    run_child_program(command);
}

void compress_program(const RunState& s) {
    if (!s.options.compress) return;
    std::string compressor = directory_of(s.own_path) + "pklite.exe";
    // A missing compressor only gives a message, and the program stays uncompressed.
    if (!normal_file_exists(compressor.c_str())) {
        std::string text =
            "\r\n\nCan't find " + compressor + ", " + s.exe_file + " can't be compressed.";
        print_message(text.c_str());
        return;
    }
    start_dos_program(s, compressor, {s.exe_file});
}

void launch_program(const RunState& s) {
    if (!s.options.run_after) return;
    std::string text = "\r\n\nPress ESC to return to DOS or other key to execute \a" + s.exe_file;
    print_message(text.c_str());
    if (read_key() == key_escape) return;
    start_dos_program(s, s.exe_file, {});
}

} // namespace quill
