// The host layer on a POSIX system.
#include "common/host.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace quill {

CommandTail command_tail_from(const std::string& joined) {
    CommandTail tail;
    // The cap of 127 leaves the last of the 128 bytes for the CR, so a 200-byte text puts it at
    // index 127.
    size_t length = joined.size() < 127 ? joined.size() : 127;
    std::memcpy(tail.text, joined.data(), length);
    tail.text[length] = '\r';
    tail.length = static_cast<int>(length);
    return tail;
}

std::string command_tail_text(int argc, const char* const* argv) {
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        joined += ' ';
        joined += argv[i];
        // Stopping here loses nothing, since only the first 127 bytes survive the cut; the
        // returned text may still be longer than that.
        if (joined.size() > 127) break;
    }
    return joined;
}

CommandTail command_tail_of(int argc, char** argv) {
    return command_tail_from(command_tail_text(argc, argv));
}

HostCommand host_command_of(int argc, const char* const* argv) {
    if (argc != 2) return HostCommand::none;
    const std::string argument = argv[1];
    if (argument == "--help" || argument == "-h") return HostCommand::help;
    if (argument == "--version") return HostCommand::version;
    return HostCommand::none;
}

std::string own_program_path() {
    std::string path(4096, '\0');
    // readlink writes no terminating zero, so the returned length alone decides where the path
    // ends.
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return {};
    path.resize(static_cast<size_t>(length));
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

namespace {

bool path_exists(const std::string& path) {
    struct stat info;
    // lstat does not follow links, so a link whose target is gone still counts as existing under
    // its written name.
    return lstat(path.c_str(), &info) == 0;
}

// The entry of `directory` whose name equals `name` without regard to case,
// or `name` itself when there is none.
std::string match_component(const std::string& directory, const std::string& name) {
    // An empty directory means the current one. If it cannot be read the name stays as written,
    // and among entries that differ only in case the first one readdir delivers wins.
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return name;
    std::string found = name;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

} // namespace

std::string host_path_of(const char* dos_name) {
    std::string name = dos_name;
    // Only a letter before the colon counts as a drive, and what follows decides the rest: "C:\A"
    // becomes "/A", while "C:A" becomes "A", relative to the current directory.
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')))
        name.erase(0, 2);
    for (char& c : name)
        if (c == '\\') c = '/';

    std::string path;
    size_t at = 0;
    if (!name.empty() && name[0] == '/') {
        path.push_back('/');
        at = 1;
    }
    // Components are resolved from left to right, because each lookup searches the directory that
    // the already corrected path names. With "SRC\A.TXT" and an existing src/a.txt, the first pass
    // yields "src/" and the second searches there. The last pass sets `at` to size + 1, which ends
    // the loop.
    while (at <= name.size()) {
        size_t end = name.find('/', at);
        if (end == std::string::npos) end = name.size();
        std::string component = name.substr(at, end - at);
        if (!component.empty()) {
            std::string exact = path + component;
            if (component != "." && component != ".." && !path_exists(exact))
                component = match_component(path, component);
            path += component;
        }
        if (end < name.size()) path += '/';
        at = end + 1;
    }
    return path;
}

namespace {

// Handles are descriptors plus one, so that descriptor 0 becomes handle 1 and stays distinct from
// no_file.
int descriptor_of(HostFile file) {
    return file - 1;
}
HostFile file_of(int descriptor) {
    return descriptor < 0 ? no_file : descriptor + 1;
}

} // namespace

bool normal_file_exists(const char* dos_name) {
    struct stat info;
    return stat(host_path_of(dos_name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

HostFile open_for_reading(const char* dos_name) {
    std::string path = host_path_of(dos_name);
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return no_file;
    struct stat info;
    // Opening a directory read-only succeeds on POSIX, so it has to be turned away here, and the
    // descriptor closed.
    if (fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(descriptor);
        return no_file;
    }
    return file_of(descriptor);
}

HostFile create_file(const char* dos_name) {
    // Past a file size limit a write then fails, and the caller's error path
    // deletes the half-written file, instead of the signal ending the process.
    signal(SIGXFSZ, SIG_IGN);
    std::string path = host_path_of(dos_name);
    return file_of(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

int64_t read_file(HostFile file, void* buffer, size_t size) {
    if (file == no_file) return -1;
    size_t got = 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    // A single read may deliver less than asked, so the loop goes on until the buffer is full or
    // the file ends. An error after some bytes still returns -1, and the partial count is lost.
    while (got < size) {
        ssize_t n = read(descriptor_of(file), bytes + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(got);
}

bool write_file(HostFile file, const void* bytes, size_t size) {
    if (file == no_file) return false;
    size_t written = 0;
    auto* data = static_cast<const uint8_t*>(bytes);
    while (written < size) {
        ssize_t n = write(descriptor_of(file), data + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 counts as failure too; retrying it could loop forever.
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

int64_t seek_file(HostFile file, int64_t offset, SeekFrom from) {
    if (file == no_file) return -1;
    int whence = from == SeekFrom::start     ? SEEK_SET
                 : from == SeekFrom::current ? SEEK_CUR
                                             : SEEK_END;
    off_t position = lseek(descriptor_of(file), static_cast<off_t>(offset), whence);
    return position < 0 ? -1 : static_cast<int64_t>(position);
}

void close_file(HostFile& file) {
    if (file != no_file) close(descriptor_of(file));
    // Clearing the caller's handle makes a second close do nothing, where it might otherwise hit a
    // descriptor reused since.
    file = no_file;
}

bool delete_file(const char* dos_name) {
    return unlink(host_path_of(dos_name).c_str()) == 0;
}

bool same_file(const char* dos_name, const char* other_dos_name) {
    struct stat first, second;
    // Device and inode together identify a file, so different spellings and links to one file
    // compare equal. If either name cannot be examined the answer is false.
    return stat(host_path_of(dos_name).c_str(), &first) == 0 &&
           stat(host_path_of(other_dos_name).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool clear_attributes(const char* dos_name) {
    std::string path = host_path_of(dos_name);
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
    // The mask drops the file type bits and keeps the permissions; 0444 becomes 0644.
    return chmod(path.c_str(), (info.st_mode & 07777) | S_IRUSR | S_IWUSR) == 0;
}

int run_child_program(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return -1;
    // Text still buffered here would otherwise appear after the child's own output.
    std::fflush(stdout);
    // Only the program's name is mapped to a host path; the child receives every argument, the
    // first included, as given.
    std::string program = host_path_of(arguments[0].c_str());
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The child gets the size-limit signal's default back (create_file ignores it).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    int spawned = posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // posix_spawn reports a failed exec as exit code 127 on some systems.
    if (!WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

namespace {

// What an interrupt must undo; the handler touches only these.
char interrupt_path[4096];
// Raised only after interrupt_path holds the whole name, so the handler does not act on a
// half-copied path.
volatile sig_atomic_t interrupt_path_set = 0;
termios terminal_before_raw;
volatile sig_atomic_t terminal_raw = 0;
bool handlers_installed = false;

// Runs in signal context, so it keeps to calls POSIX allows there. Restoring the default action
// and raising the signal again lets the process end by that signal, which its parent can then see;
// the signal is blocked until the handler returns and takes effect then.
void on_interrupt(int signal_number) {
    if (terminal_raw) tcsetattr(STDIN_FILENO, TCSANOW, &terminal_before_raw);
    if (interrupt_path_set) unlink(interrupt_path);
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

void install_interrupt_handlers() {
    if (handlers_installed) return;
    handlers_installed = true;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
        sigaction(signal_number, &action, nullptr);
}

// The replacement being written.
struct Replacement {
    HostFile file = no_file;
    std::string temporary; // host paths
    std::string target;
};
// The single slot behind create, finish and abandon; its file field tells whether a handle passed
// in is the current replacement.
Replacement replacement;
unsigned replacement_count = 0;

// The directory part of a host path, with its '/', or "" for the current one.
std::string directory_part(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void forget_replacement() {
    // The flag goes down first, so an interrupt from here on leaves files alone.
    interrupt_path_set = 0;
    replacement = Replacement{};
}

} // namespace

HostFile create_replacement(const char* dos_name) {
    // One replacement exists at a time, so an unfinished earlier one is closed and its temporary
    // file deleted before the slot is reused.
    abandon_replacement(replacement.file);
    signal(SIGXFSZ, SIG_IGN); // as create_file
    install_interrupt_handlers();
    std::string target = host_path_of(dos_name);
    // A link is replaced at the file it leads to, as writing through it would.
    struct stat info;
    bool exists = stat(target.c_str(), &info) == 0;
    // Only a file can be replaced, as only a file can be created in its place.
    if (exists && !S_ISREG(info.st_mode)) return no_file;
    if (exists) {
        char* real = realpath(target.c_str(), nullptr);
        if (real) {
            target = real;
            std::free(real);
        }
    }
    std::string base = target.substr(directory_part(target).size());
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Staying in the target's directory keeps the later rename within one file system. For
        // "out.exe" and process 1234 the first name is ".out.exe.1234-1.tmp"; the count keeps
        // rising, so each attempt tries a new name.
        std::string temporary = directory_part(target) + "." + base + "." +
                                std::to_string(getpid()) + "-" +
                                std::to_string(++replacement_count) + ".tmp";
        // A length equal to the buffer size is refused too, because the copy below needs room for
        // the terminating zero.
        if (temporary.size() >= sizeof interrupt_path) return no_file;
        // O_EXCL makes the open fail on a name already taken instead of truncating that file; only
        // this failure leads to another attempt.
        int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor < 0 && errno == EEXIST) continue;
        if (descriptor < 0) return no_file;
        // Until it is finished an interrupt deletes it.
        std::memcpy(interrupt_path, temporary.c_str(), temporary.size() + 1);
        interrupt_path_set = 1;
        // fchmod ignores the umask, so the old permissions carry over exactly, with owner read and
        // write added.
        if (exists) fchmod(descriptor, (info.st_mode & 07777) | S_IRUSR | S_IWUSR);
        replacement.file = file_of(descriptor);
        replacement.temporary = temporary;
        replacement.target = target;
        return replacement.file;
    }
    return no_file;
}

bool finish_replacement(HostFile& file) {
    // A handle that is not the current replacement is closed and reported as failure; nothing is
    // renamed for it.
    if (file == no_file || file != replacement.file) {
        close_file(file);
        return false;
    }
    // close is called directly because close_file discards its result, and a delayed write error
    // may show up only here. The old file is replaced only when closing succeeded.
    bool closed = close(descriptor_of(file)) == 0;
    file = no_file;
    bool renamed = closed && rename(replacement.temporary.c_str(), replacement.target.c_str()) == 0;
    if (!renamed) unlink(replacement.temporary.c_str());
    forget_replacement();
    return renamed;
}

void abandon_replacement(HostFile& file) {
    if (file != no_file && file == replacement.file) {
        // `file` may be replacement.file itself, as in create_replacement, so this also clears the
        // slot's handle; the names are still needed for the unlink and are forgotten last.
        close_file(file);
        unlink(replacement.temporary.c_str());
        forget_replacement();
    }
    // Reached with an ordinary file, this just closes it; after the branch above the handle is
    // already no_file and nothing happens.
    close_file(file);
}

bool enter_raw_keys() {
    if (terminal_raw) return true; // already raw: keep the settings to restore
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &terminal_before_raw) != 0) return false;
    install_interrupt_handlers();
    termios raw = terminal_before_raw;
    // Signal keys stay enabled, since ISIG is untouched, so Ctrl-C still reaches the interrupt
    // handler.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // A read waits for at least one byte, with no time limit.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Set before the settings change, so an interrupt between the two steps still restores the
    // terminal.
    terminal_raw = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    return true;
}

void leave_raw_keys() {
    if (!terminal_raw) return;
    // The settings go back before the flag is cleared, for the same reason in reverse.
    tcsetattr(STDIN_FILENO, TCSANOW, &terminal_before_raw);
    terminal_raw = 0;
}

void end_process(int code) {
    std::fflush(stdout);
    // std::exit does not unwind the callers, so destructors of their locals do not run. An
    // unfinished replacement must be abandoned beforehand, as nothing here deletes its temporary
    // file.
    std::exit(code);
}

} // namespace quill
