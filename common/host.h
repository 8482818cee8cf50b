// The host layer of quillex and unquill: the DOS services those programs are
// written against, provided on the host. Names stay DOS names (backslashes,
// optional drive letter); each call maps a name to a host path on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quill {

// The text that follows the program name, as COMMAND.COM builds it: a blank,
// then the arguments joined with single blanks, cut at 127 characters, then
// CR; empty without arguments. `length` excludes the CR, as DOS's length byte
// does.
struct CommandTail {
    int length = 0;
    char text[128] = {'\r'};
};
CommandTail command_tail_of(int argc, char** argv);
// The same for a tail text as given (tests and callers that build one).
CommandTail command_tail_from(const std::string& joined);
// The tail text that the arguments argv[1..argc-1] make, before the cut.
std::string command_tail_text(int argc, const char* const* argv);

// A command line that is the host's own rather than the program's: exactly
// --help or -h, or exactly --version.
enum class HostCommand { none, help, version };
HostCommand host_command_of(int argc, const char* const* argv);

// Full path of the running executable in DOS form ('/' becomes '\').
std::string own_program_path();

// The host path a DOS name stands for: '\' becomes '/', a drive prefix "X:" is
// dropped, and a component that does not exist as written is matched without
// regard to case.
std::string host_path_of(const char* dos_name);

// An open file; 0 means not open.
using HostFile = int;
inline constexpr HostFile no_file = 0;

enum class SeekFrom { start, current, end };

// True when the name is a regular file (what a DOS search with no special
// attributes finds).
bool normal_file_exists(const char* dos_name);
// Opens for reading; no_file on failure.
HostFile open_for_reading(const char* dos_name);
// Creates or truncates a file for writing; no_file on failure.
HostFile create_file(const char* dos_name);
// Bytes read (0 at the end), or -1 on a read error.
int64_t read_file(HostFile file, void* buffer, size_t size);
// False on an error and on a short write (a full disk).
bool write_file(HostFile file, const void* bytes, size_t size);
// New position, or -1 on failure.
int64_t seek_file(HostFile file, int64_t offset, SeekFrom from);
// Closes the file if it is open and sets it to no_file.
void close_file(HostFile& file);
bool delete_file(const char* dos_name);
// True when both names lead to one existing file.
bool same_file(const char* dos_name, const char* other_dos_name);
// Makes the file writable, so that a read-only file can be replaced.
bool clear_attributes(const char* dos_name);

// A new file written in place of a name, one at a time: the bytes go to a
// temporary file in the name's directory, which finish_replacement renames
// over the name once the file is complete. Until then the old file stays
// exactly as it was, also when the run fails or is interrupted (an interrupt
// deletes the temporary file). The new file gets an old file's mode, made
// writable (as clearing its attributes would), or the mode of a new file.
// Returns no_file when the temporary file cannot be created.
HostFile create_replacement(const char* dos_name);
// Closes the file and renames it over its name. False, with the temporary file
// deleted, when closing or renaming fails.
bool finish_replacement(HostFile& file);
// Closes the file and deletes it if it is an unfinished replacement; the name
// keeps its old file. Does nothing to no_file.
void abandon_replacement(HostFile& file);

// Runs a child program from an argument vector (never through a shell) and
// waits for it. Returns its exit code, or -1 when it could not be started or
// did not end normally.
int run_child_program(const std::vector<std::string>& arguments);

// Raw keys from a terminal on standard input: no line buffering, no echo.
// Returns false, changing nothing, when standard input is no terminal. An
// interrupt while raw restores the terminal.
bool enter_raw_keys();
void leave_raw_keys();

// Restores the console and ends the process with the code. Each program's one
// exit routine ends here.
[[noreturn]] void end_process(int code);

} // namespace quill
