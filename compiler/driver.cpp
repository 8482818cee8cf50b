#include "compiler/driver.h"

#include "common/console.h"
#include "common/dos_name.h"
#include "compiler/command_line.h"
#include "compiler/exit_routine.h"
#include "compiler/launch.h"
#include "compiler/messages.h"
#include "compiler/program_build.h"
#include "compiler/source_input.h"

#include <memory>

namespace quill {

namespace {

const char* const spinner_texts[4] = {"- \r", "\\ \r", "| \r", "/ \r"};

// The text file, read by the compile pass, and the turning indicator it moves.
struct SourceFile {
    RunState* state;
    Spinner spinner;
    SourceInput input;
};

size_t read_source(void* context, uint8_t* buffer, size_t size) {
    return read_source_input(static_cast<SourceFile*>(context)->input, buffer, size);
}

void source_after_pass(void* context) {
    finish_source_input(static_cast<SourceFile*>(context)->input);
}

void source_spin_steps(void* context, size_t count) {
    spin_steps(static_cast<SourceFile*>(context)->spinner, count);
}

void print_banner() {
    std::string banner = std::string(maker_notice) + "  " + rights_notice + "\r\n\n";
    print_message(banner.c_str());
}

// --help, -h and --version are the host's: answered on standard output.
void answer_host_command(RunState& s, int argc, char** argv) {
    switch (host_command_of(argc, argv)) {
    case HostCommand::none:
        return;
    case HostCommand::help:
        end_run(s, std::string(usage_text) + "\r\n", exit_success);
    case HostCommand::version:
        end_run(s, std::string(version_text) + "\r\n", exit_success);
    }
}

void read_command_line(RunState& s, int argc, char** argv) {
    CommandLine line = parse_command_line(command_tail_of(argc, argv));
    if (line.show_usage) fail_and_exit(s, usage_text);
    s.text_file = line.text_file;
    s.exe_file = line.exe_file;
    s.options = line.options;
}

void open_files(RunState& s) {
    if (!normal_file_exists(s.text_file.c_str())) fail_and_exit(s, s.text_file + " isn't exist.");
    // Creating the program would truncate the text it is compiled from.
    if (same_file(s.text_file.c_str(), s.exe_file.c_str()))
        fail_and_exit(s, s.exe_file + " is the text file itself.");
    if (normal_file_exists(s.exe_file.c_str())) {
        std::string question = "\r" + s.exe_file + " has exist, overwrite(y/n)? ";
        if (ask_yes_no(question.c_str()) == 'n') fail_and_exit(s, "\n\r");
        // The new program replaces it, read-only or not, once complete.
        print_message("\n\r\n\r");
    }
    s.source = open_for_reading(s.text_file.c_str());
    if (s.source == no_file) fail_and_exit(s, s.text_file + " open error.");
    // Until it is complete the program is written beside its name: a failure
    // or an interrupt leaves no half-written program and keeps an old one.
    s.output = create_replacement(s.exe_file.c_str());
    if (s.output == no_file) fail_and_exit(s, s.exe_file + " creat error.");
}

void build_from_source(RunState& s) {
    SourceFile source{&s, Spinner{spinner_texts, 0}, {}};
    start_source_input(source.input, s);
    SourceText text;
    text.context = &source;
    text.read = read_source;
    text.spin_steps = source_spin_steps;
    text.after_pass = source_after_pass;
    if (build_program(s, text) == CompileStatus::too_many_glyphs)
        fail_and_exit(s, s.text_file + " has too many different Chinese characters.");
}

} // namespace

void run_compiler(int argc, char** argv, bool keep_within_reach) {
    // Two 64 KB work blocks live in the run state; keep it off the stack.
    static auto state = std::make_unique<RunState>();
    RunState& s = *state;
    s.keep_within_reach = keep_within_reach;
    s.own_path = own_program_path();
    lower_case_dos(s.own_path);

    answer_host_command(s, argc, argv);
    print_banner();
    read_command_line(s, argc, argv);
    open_files(s);
    build_from_source(s);
    if (!finish_replacement(s.output)) fail_writing(s);
    std::string summary = s.text_file + " -> " + s.exe_file + "\n\r";
    print_message(summary.c_str());

    compress_program(s);
    launch_program(s);
    end_run(s, "\n\r", exit_success);
}

} // namespace quill
