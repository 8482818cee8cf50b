/*
 * Turns quillrun's arguments into Options. parse_command_line takes options up to the first
 * argument that is not one, then the program's name, and makes the command tail from what follows.
 * Values go through small parsers for machines, numbers, clock times and key scripts. It returns
 * false with a text in error, which is the bare word "help" or "usage" when there is no faulty
 * value to report. Options are filled in as they are met, so they are complete only when it
 * returns true.
 */
#include "runner/command_line.h"

#include <cstdlib>

#include "common/host.h"
#include "runner/key_names.h"

namespace quill::run {

// The machine names, clock forms and scale limits told here are repeated by hand from the parsers
// below, so a change on one side needs the same change on the other.
const char* usage_text() {
    return "Usage: quillrun [options] PROGRAM [ARGS...]\n"
           "Runs a DOS program (an MZ .exe, such as a document made by quillex) on this\n"
           "machine. ARGS make its command tail as COMMAND.COM builds it: a blank before\n"
           "each (at most 126 characters, then CR, its length at offset 0x80).\n"
           "\n"
           "In a window (the default) the program is shown at the largest whole scale\n"
           "that fits the screen, centred again when it changes its video mode; the\n"
           "window can be resized, the picture keeps its aspect. The program reads the\n"
           "PC keys: cursor keys, PgUp, PgDn, Home, End, Esc, F1..F10, Tab, Shift+Tab,\n"
           "Enter, Ctrl+Enter, letters, digits and punctuation; its clock is the\n"
           "host's. Closing the window stops the program (exit code 255). Without a\n"
           "display quillrun says so and ends (exit code 255): use --headless.\n"
           "\n"
           "Options:\n"
           "  --headless          run without a window, for scripts and tests\n"
           "  --machine M         adapter: vga (default), ega (no display combination\n"
           "                      call: mode 0x10), mono (monochrome, mode 7) or none\n"
           "                      (no EGA)\n"
           "  --clock T           the time the program reads, HH:MM:SS, or none for no\n"
           "                      reading; headless default 00:00:00\n"
           "  --keys \"SCRIPT\"     headless: keys separated by blanks, each given once the\n"
           "                      program waits for a key: Up Down Left Right PgUp PgDn\n"
           "                      Home End Esc Tab Shift+Tab Enter Ctrl+Enter Space\n"
           "                      Backspace F1..F10 or a single character (A is Shift+a);\n"
           "                      @HH:MM:SS sets the clock, @none takes it away\n"
           "  --screenshot FILE   headless: writes the screen as PNG when the script is\n"
           "                      done or the program has ended\n"
           "  --scale N           pixel size, 1 to 8, of the screenshot (default 1) or of\n"
           "                      the window (default: the largest that fits)\n"
           "  --budget N          headless: at most N instructions in all\n"
           "                      (default 2000000000)\n"
           "  --printer FILE      appends printer output to FILE (default quillrun.prn in\n"
           "                      the current directory)\n"
           "  --help, -h          this text\n"
           "\n"
           "Example:\n"
           "  quillrun --headless --machine ega --clock 09:05:00 --keys \"Down Down F1\" \\\n"
           "           --screenshot out.png doc.exe\n"
           "\n"
           "The program's DOS output goes to standard output. quillrun ends with the\n"
           "program's exit code; with 0 when a headless script is done while the program\n"
           "still runs; with 255 when the program cannot be loaded, stops on an\n"
           "unsupported call or a CPU fault, or spends the budget.\n";
}

namespace {

// The caller makes sure that text has characters at both at and at + 1. limit is the largest
// number allowed, so "23" passes with 23 and "24" does not; value is set only on success.
bool two_digits(const std::string& text, size_t at, int limit, uint8_t& value) {
    const char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    const int number = (a - '0') * 10 + (b - '0');
    if (number > limit) return false;
    value = static_cast<uint8_t>(number);
    return true;
}

// Names are matched exactly, in lower case; an empty result means an unknown name.
std::optional<Machine> parse_machine(const std::string& text) {
    if (text == "vga") return Machine::vga;
    if (text == "ega") return Machine::ega;
    if (text == "mono") return Machine::mono;
    if (text == "none") return Machine::none;
    return std::nullopt;
}

bool parse_number(const std::string& text, uint64_t& value) {
    // Any number of 19 digits fits in 64 bits, so the conversion cannot overflow. Leading zeros
    // count towards the 19.
    if (text.empty() || text.size() > 19) return false;
    // strtoull would accept leading blanks and a sign; only digits get as far as that.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

} // namespace

std::optional<Clock> parse_clock(const std::string& text) {
    // "none" is a valid answer, a Clock whose last member is false, and so differs from the empty
    // result that reports a bad text.
    if (text == "none") return Clock{0, 0, 0, false};
    Clock clock;
    // The length comes first because two_digits does not check its positions. In "09:05:00" the
    // pairs start at 0, 3 and 6, and the latest time is 23:59:59.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':' ||
        !two_digits(text, 0, 23, clock.hours) || !two_digits(text, 3, 59, clock.minutes) ||
        !two_digits(text, 6, 59, clock.seconds))
        return std::nullopt;
    return clock;
}

// Steps are added behind those already in the list, and the ones read before a bad token stay
// there when this returns false.
bool parse_script(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        // The last token has no blank behind it, and min turns the failed search into the end of
        // the text. In "Down F1" the second token runs from 5 to 7.
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string token = text.substr(at, end - at);
        at = end;
        ScriptStep step;
        // A lone "@" is looked up as a key, so a clock step needs at least one character more.
        if (token.size() > 1 && token[0] == '@') {
            const std::optional<Clock> clock = parse_clock(token.substr(1));
            if (!clock) {
                error = "bad clock step \"" + token + "\" (use @HH:MM:SS or @none)";
                return false;
            }
            step.sets_clock = true;
            step.clock = *clock;
        } else {
            const std::optional<uint16_t> key = key_word_of(token);
            if (!key) {
                error = "unknown key \"" + token + "\"";
                return false;
            }
            step.key = *key;
        }
        steps.push_back(step);
    }
    return true;
}

bool parse_command_line(int argc, const char* const* argv, Options& options, std::string& error) {
    int i = 1;
    // Moves i on to the value, and the loop's own step then passes it: with "--scale 2" the next
    // round starts behind the 2. The value is taken as it stands, even when it begins with dashes.
    auto value_of = [&](const std::string& option, std::string& value) {
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        value = argv[++i];
        return true;
    };
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        // Has to come before the next test, which would take "-h" for the program's name.
        if (arg == "-h") {
            error = "help";
            return false;
        }
        // The first argument without two leading dashes is the program, even one such as "-x".
        // Whatever follows it goes to the program, also words that look like options of quillrun.
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) break;
        std::string value;
        if (arg == "--") {
            // The loop's step does not run after a break, so "--" is passed here. The next
            // argument is then the program, even if its name begins with dashes.
            ++i;
            break;
        } else if (arg == "--help") {
            error = "help";
            return false;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--machine") {
            if (!value_of(arg, value)) return false;
            const std::optional<Machine> machine = parse_machine(value);
            if (!machine) {
                error = "unknown machine \"" + value + "\" (use vga, ega, mono or none)";
                return false;
            }
            options.machine = *machine;
        } else if (arg == "--clock") {
            if (!value_of(arg, value)) return false;
            options.clock = parse_clock(value);
            // "none" passes this test, since it gives a Clock without a reading and not an empty
            // optional.
            if (!options.clock) {
                error = "bad clock \"" + value + "\" (use HH:MM:SS or none)";
                return false;
            }
        } else if (arg == "--keys") {
            // parse_script sets error itself. A second --keys adds its steps to those of the
            // first.
            if (!value_of(arg, value) || !parse_script(value, options.script, error)) return false;
        } else if (arg == "--screenshot") {
            if (!value_of(arg, options.screenshot)) return false;
        } else if (arg == "--scale") {
            uint64_t scale = 0;
            if (!value_of(arg, value)) return false;
            // The range is tested on the 64-bit number, so the cast to int below cannot lose
            // digits.
            if (!parse_number(value, scale) || scale < 1 || scale > 8) {
                error = "bad scale \"" + value + "\" (use 1 to 8)";
                return false;
            }
            options.scale = static_cast<int>(scale);
        } else if (arg == "--budget") {
            if (!value_of(arg, value)) return false;
            if (!parse_number(value, options.budget)) {
                error = "bad budget \"" + value + "\"";
                return false;
            }
        } else if (arg == "--printer") {
            if (!value_of(arg, options.printer_file)) return false;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // Reached with no arguments at all, or with options and no program after them.
    if (i >= argc) {
        error = "usage";
        return false;
    }
    options.program = argv[i];
    // The program's arguments: argv[i + 1..], as COMMAND.COM passes them.
    options.command_tail = command_tail_text(argc - i, argv + i);
    // The area at offset 0x80 has 128 bytes and the first holds the length, which leaves 127 for
    // the tail.
    if (options.command_tail.size() > 127) options.command_tail.resize(127);
    // Tested after the loop because --headless may stand behind the options that need it. --scale
    // is not tested, as it also applies to the window.
    if (!options.headless && (!options.script.empty() || !options.screenshot.empty())) {
        error = "--keys and --screenshot need --headless";
        return false;
    }
    return true;
}

} // namespace quill::run
