#include "tests/viewer/dosbox_screens.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/viewer/viewer_program.h"

extern char** environ;

namespace quill::viewer_test {
namespace {

using std::chrono::steady_clock;

// Bounds of the waits: far above what a loaded machine needs (about a second
// for a step), only there so that a broken run ends.
constexpr auto step_bound = std::chrono::seconds(60);
constexpr auto tool_bound = std::chrono::seconds(30);
constexpr auto stop_bound = std::chrono::seconds(5);
constexpr auto poll_interval = std::chrono::milliseconds(20);

// The key feeder's script: the clock in BCD, a zero byte, then key words;
// screen_mark where a screen is to be captured.
constexpr uint16_t screen_mark = 0xFFFF;
constexpr uint16_t escape_key = 0x011B;
constexpr size_t script_capacity = 2048; // as in key_feeder.asm
constexpr size_t max_screens = 100;      // READY00 to READY99

const char* const feeder_name = "KEYFEED.COM";
const char* const script_name = "KEYS.BIN";
const char* const capture_folder = "capture";

// A descriptor closed when the object goes.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close_now(); }
    void close_now() {
        if (fd >= 0) close(fd);
        fd = -1;
    }
};

// A process started by the run; ended (TERM, then KILL) when the object goes.
struct Child {
    pid_t pid = -1;
    int status = 0;

    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { stop(); }

    // Whether it still runs; reaps it once it has ended.
    bool running() {
        if (pid < 0) return false;
        if (waitpid(pid, &status, WNOHANG) != pid) return true;
        pid = -1;
        return false;
    }

    bool wait_end(steady_clock::duration bound) {
        const auto deadline = steady_clock::now() + bound;
        while (running()) {
            if (steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(poll_interval);
        }
        return true;
    }

    void stop() {
        if (!running()) return;
        kill(pid, SIGTERM);
        if (wait_end(stop_bound)) return;
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        pid = -1;
    }
};

// The environment of this process with the given NAME=value entries in place
// of any of the same names.
std::vector<std::string> environment_with(const std::vector<std::string>& entries) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        const bool replaced = std::any_of(entries.begin(), entries.end(), [&](const auto& e) {
            return e.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (!replaced) result.push_back(text);
    }
    result.insert(result.end(), entries.begin(), entries.end());
    return result;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// Starts argv[0] (a full path) in directory with the environment, standard
// input from /dev/null, standard output and error to output_fd, and extra_fd
// (when not -1) as descriptor 3. The child ends with this process.
bool start_child(Child& child, std::vector<std::string> argv, std::vector<std::string> environment,
                 const std::string& directory, int output_fd, int extra_fd = -1) {
    std::vector<char*> args = pointers(argv);
    std::vector<char*> env = pointers(environment);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(125);
        const int input = open("/dev/null", O_RDONLY);
        if (input < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(output_fd, STDOUT_FILENO) < 0 ||
            dup2(output_fd, STDERR_FILENO) < 0)
            _exit(126);
        // dup2 onto itself would keep the close-on-exec flag.
        if (extra_fd == 3 && fcntl(3, F_SETFD, 0) < 0) _exit(126);
        if (extra_fd >= 0 && extra_fd != 3 && dup2(extra_fd, 3) < 0) _exit(126);
        close_range(extra_fd >= 0 ? 4 : 3, ~0u, 0);
        if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
        execve(args[0], args.data(), env.data());
        _exit(127);
    }
    child.pid = pid;
    return true;
}

// Reads what the child writes to read_fd until the child closes it, for at
// most bound; false when the bound passes first.
bool read_all(int read_fd, std::string& text, steady_clock::duration bound) {
    const auto deadline = steady_clock::now() + bound;
    char buffer[512];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd ready{read_fd, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = read(read_fd, buffer, sizeof buffer);
        if (n <= 0) return true;
        text.append(buffer, static_cast<size_t>(n));
    }
}

struct ToolResult {
    bool ok = false; // ended by itself with exit code 0
    std::string output;
};

// Runs a short-lived tool such as xdotool and returns what it printed.
ToolResult run_tool(std::vector<std::string> argv, const std::vector<std::string>& environment) {
    ToolResult result;
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) return result;
    Child child;
    const bool started = start_child(child, std::move(argv), environment, "", output[1]);
    close(output[1]);
    const bool finished = started && read_all(output[0], result.output, tool_bound);
    close(output[0]);
    if (!finished) return result;
    child.wait_end(tool_bound);
    result.ok = child.pid < 0 && WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0;
    return result;
}

// Waits until ready() holds; false when the bound passes or gone() holds first.
template <class Ready, class Gone> bool wait_until(Ready ready, Gone gone) {
    const auto deadline = steady_clock::now() + step_bound;
    while (!ready()) {
        if (gone() || steady_clock::now() > deadline) return ready();
        std::this_thread::sleep_for(poll_interval);
    }
    return true;
}

uint8_t bcd(uint8_t value) {
    return static_cast<uint8_t>((value / 10) << 4 | value % 10);
}

std::string key_script(const DosBoxRun& request) {
    std::string bytes;
    for (uint8_t value :
         {bcd(request.clock.hours), bcd(request.clock.minutes), bcd(request.clock.seconds)})
        bytes += static_cast<char>(value);
    bytes += '\0';
    auto put = [&bytes](uint16_t word) {
        bytes += static_cast<char>(word & 0xFF);
        bytes += static_cast<char>(word >> 8);
    };
    for (const std::vector<uint16_t>& keys : request.keys) {
        for (uint16_t key : keys)
            put(key);
        put(screen_mark);
    }
    put(escape_key);
    return bytes;
}

// DOSBox's settings: the machine, the captures in their folder, no sound, as
// fast as the host allows; C: is the directory, the feeder stays resident,
// the program runs, and DOSBox ends with it.
std::string dosbox_config(const DosBoxRun& request) {
    const std::string directory = request.directory.string();
    return "[sdl]\noutput=surface\n"
           "[dosbox]\nmachine=" +
           request.machine + "\ncaptures=" + (request.directory / capture_folder).string() +
           "\n"
           "[render]\nframeskip=0\naspect=false\nscaler=none\n"
           "[cpu]\ncycles=max\n"
           "[mixer]\nnosound=true\n"
           "[speaker]\npcspeaker=false\n"
           "[autoexec]\n"
           "mount c \"" +
           directory + "\"\nc:\n" + feeder_name + "\nif errorlevel 1 exit\n" + request.program +
           "\nexit\n";
}

// READYnn, which the key feeder creates when screen nn (below 100) has settled.
std::string ready_name(size_t screen) {
    return "READY" + std::string{static_cast<char>('0' + screen / 10 % 10),
                                 static_cast<char>('0' + screen % 10)};
}

std::vector<std::filesystem::path> captures(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (entry.path().extension() == ".png") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool read_png(const std::filesystem::path& path, CapturedScreen& screen) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    screen.width = static_cast<int>(image.width);
    screen.height = static_cast<int>(image.height);
    screen.rgb.resize(static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height));
    for (size_t i = 0; i < screen.rgb.size(); ++i)
        screen.rgb[i] =
            static_cast<uint32_t>(bytes[3 * i] << 16 | bytes[3 * i + 1] << 8 | bytes[3 * i + 2]);
    return true;
}

// The X server: picks a free display and writes its number to descriptor 3.
// It must not reset when its last client goes: DOSBox opens the display,
// closes it and opens it again at once, and a server in the middle of its
// reset drops that connection. Gives the display (":N"), or "" when none could
// be had.
std::string start_x_server(Child& x_server, int log) {
    int display_pipe[2];
    if (pipe2(display_pipe, O_CLOEXEC) != 0) return "";
    const bool started = start_child(x_server,
                                     {XVFB_PATH, "-displayfd", "3", "-screen", "0", "800x600x24",
                                      "-nolisten", "tcp", "-noreset"},
                                     environment_with({}), "", log, display_pipe[1]);
    close(display_pipe[1]);
    std::string number;
    const auto deadline = steady_clock::now() + step_bound;
    while (started && number.find('\n') == std::string::npos && steady_clock::now() < deadline) {
        pollfd ready{display_pipe[0], POLLIN, 0};
        char byte = 0;
        if (poll(&ready, 1, 20) > 0 && read(display_pipe[0], &byte, 1) == 1)
            number += byte;
        else if (!x_server.running())
            break;
    }
    close(display_pipe[0]);
    if (number.find('\n') == std::string::npos) return "";
    return ":" + number.substr(0, number.find('\n'));
}

} // namespace

CaptureResult capture_dosbox_screens(const DosBoxRun& request) {
    CaptureResult result;
    const std::string script = key_script(request);
    if (script.size() > script_capacity || request.keys.size() > max_screens) {
        result.error = "the key script is too long for the key feeder";
        return result;
    }
    std::error_code copy_error;
    std::filesystem::copy_file(KEY_FEEDER_PATH, request.directory / feeder_name,
                               std::filesystem::copy_options::overwrite_existing, copy_error);
    std::filesystem::create_directories(request.directory / capture_folder);
    if (copy_error || !write_file(request.directory / script_name, script) ||
        !write_file(request.directory / "dosbox.conf", dosbox_config(request))) {
        result.error = "cannot prepare " + request.directory.string();
        return result;
    }
    const std::string log_path = (request.directory / "dosbox.log").string();
    Descriptor log{open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    auto fail = [&](const std::string& message) {
        result.error = message + "\n" + read_file(log_path);
        result.screens.clear();
        return result;
    };
    if (log.fd < 0) return fail("cannot create " + log_path);

    Child x_server;
    const std::string display = start_x_server(x_server, log.fd);
    if (display.empty()) return fail("Xvfb gave no display");
    const std::vector<std::string> x_environment = environment_with({"DISPLAY=" + display});

    Child dosbox;
    if (!start_child(dosbox, {DOSBOX_PATH, "-conf", "dosbox.conf"},
                     environment_with({"DISPLAY=" + display, "HOME=" + request.directory.string(),
                                       "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"}),
                     request.directory.string(), log.fd))
        return fail("DOSBox cannot be started");
    log.close_now();

    auto gone = [&dosbox] { return !dosbox.running(); };
    const std::filesystem::path folder = request.directory / capture_folder;
    std::string window;
    for (size_t screen = 0; screen < request.keys.size(); ++screen) {
        const std::filesystem::path ready = request.directory / ready_name(screen);
        if (!wait_until([&] { return std::filesystem::exists(ready); }, gone))
            return fail("screen " + std::to_string(screen) + " was never ready");
        if (window.empty()) {
            wait_until(
                [&] {
                    const ToolResult found =
                        run_tool({XDOTOOL_PATH, "search", "--name", "^DOSBox"}, x_environment);
                    window = found.output.substr(0, found.output.find('\n'));
                    return !window.empty();
                },
                gone);
            if (window.empty()) return fail("no DOSBox window");
        }
        if (!run_tool({XDOTOOL_PATH, "windowfocus", "--sync", window}, x_environment).ok ||
            !run_tool({XDOTOOL_PATH, "key", "ctrl+F5"}, x_environment).ok)
            return fail("xdotool cannot send Ctrl+F5");
        // DOSBox creates the file once it holds the frame: the key may follow.
        if (!wait_until([&] { return captures(folder).size() > screen; }, gone))
            return fail("DOSBox captured no screen " + std::to_string(screen));
        if (!run_tool({XDOTOOL_PATH, "key", "space"}, x_environment).ok)
            return fail("xdotool cannot send a key");
    }
    // Its files are complete once DOSBox has ended.
    if (!dosbox.wait_end(step_bound)) return fail("DOSBox did not end after Esc");

    const std::vector<std::filesystem::path> files = captures(folder);
    if (files.size() != request.keys.size())
        return fail(std::to_string(files.size()) + " captures for " +
                    std::to_string(request.keys.size()) + " screens");
    for (const std::filesystem::path& file : files) {
        CapturedScreen screen;
        screen.file = file;
        if (!read_png(file, screen)) return fail(file.string() + " is no PNG file");
        result.screens.push_back(std::move(screen));
    }
    return result;
}

} // namespace quill::viewer_test
