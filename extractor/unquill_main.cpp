// unquill: turns a generated program back into a text file, and with /e into
// a source text with its pictures.
#include "common/console.h"
#include "common/host.h"
#include "common/little_endian.h"
#include "extractor/run_state.h"

#include <new>
#include <string>

namespace quill {

namespace {

// The name and version, which --version prints, open the banner.
const char version_text[] = "Unquill V4.00 standard";
const char rights_notice[] = "  (C) Quillex authors.\r\n\n";
const char* const spinner_texts[] = {"- \r", "/ \r", "| \r", "\\ \r"};

void reserve_memory(ExtractorRun& run) {
    run.input_window.reset(new (std::nothrow) uint8_t[work_block_size]);
    if (run.input_window) run.output_block.reset(new (std::nothrow) uint8_t[work_block_size]);
    if (!run.input_window || !run.output_block)
        fail_and_exit(run, "Has not enough memory(requires 128K).\n\r");
}

void create_text_file(ExtractorRun& run) {
    const std::string& text = run.names.text_file;
    // Creating the text would truncate the program it is read from (a link).
    if (same_file(text.c_str(), run.names.exe_file.c_str())) {
        print_message(text.c_str());
        fail_and_exit(run, " is the generated program itself.");
    }
    if (normal_file_exists(text.c_str())) {
        if (ask_yes_no((text + " has exist, overwrite(y/n)? ").c_str()) == 'n')
            fail_and_exit(run, "\n\r");
        // The new text replaces it, read-only or not, once complete.
        print_message("\n\r");
    }
    // Until it is complete the text is written beside its name: a failure or
    // an interrupt leaves no half-written text and keeps an old one.
    run.output_file = create_replacement(text.c_str());
    if (run.output_file == no_file) {
        print_message(text.c_str());
        fail_and_exit(run, " creat error.");
    }
}

void write_text(ExtractorRun& run) {
    UncompileState& state = run.uncompile;
    state.save_commands = run.names.save_commands;
    state.info_present = run.info.info_present;
    state.glyph_code_bytes = run.info.read_buffer.data() + signature_block_size;
    state.glyph_count = run.info.glyph_count;
    state.colour_mask = run.info.colour_mask;
    state.spinner = &run.spinner;
    if (state.save_commands && run.info.settings_loaded) {
        const uint8_t* viewer = run.info.viewer_settings.data();
        state.extras.viewer = viewer;
        unsigned entries = read_le16(viewer + picture_count_offset);
        state.extras.picture_count = entries > 0 ? entries - 1 : 0;
        if (run.info.status_size > 0) {
            state.extras.status_line = run.info.status_line.data();
            state.extras.status_size = run.info.status_size;
        }
    }

    InputWindow window{run.input_window.get()};
    OutputBlock block{run.output_block.get()};
    OutputSink sink{run.output_file};
    if (run.names.utf8) {
        if (!start_utf8_output(run.utf8_output)) {
            print_message(run.names.text_file.c_str());
            fail_and_exit(run, " cannot be written as UTF-8 here (no iconv conversion).");
        }
        sink.utf8 = &run.utf8_output;
    }
    UncompileFailure failure = UncompileFailure::none;
    // A status line with links is written where its numbers come, and the
    // pictures only replaced blocks named must come before it.
    if (state.extras.status_line != nullptr &&
        !scan_document_pictures(state, run.input, window, run.info.document_offset))
        failure = UncompileFailure::read_error;
    if (failure == UncompileFailure::none)
        failure = uncompile(state, run.input, window, block, sink);
    if (failure == UncompileFailure::none && !finish_sink(sink))
        failure = UncompileFailure::write_error;
    switch (failure) {
    case UncompileFailure::none:
        break;
    case UncompileFailure::read_error:
        print_message(run.names.exe_file.c_str());
        fail_and_exit(run, " read error.");
    case UncompileFailure::write_error:
        print_message(run.names.text_file.c_str());
        fail_and_exit(run, " write error.");
    }
    if (!finish_replacement(run.output_file)) {
        print_message(run.names.text_file.c_str());
        fail_and_exit(run, " write error.");
    }
    stop_utf8_output(run.utf8_output);
    // Glyph codes that are no GB2312 character have no UTF-8 form.
    if (uint64_t replaced = run.utf8_output.replaced) {
        print_message((run.names.text_file + ": " + std::to_string(replaced) +
                       (replaced == 1 ? " character is" : " characters are") +
                       " not in GB2312 and written as U+FFFD.\r\n")
                          .c_str());
    }
}

// --help, -h and --version are the host's: answered on standard output.
void answer_host_command(ExtractorRun& run, int argc, char** argv) {
    switch (host_command_of(argc, argv)) {
    case HostCommand::none:
        return;
    case HostCommand::help:
        fail_and_exit(run, (std::string(usage_text) + "\r\n").c_str(), exit_success);
    case HostCommand::version:
        fail_and_exit(run, (std::string(version_text) + "\r\n").c_str(), exit_success);
    }
}

void run_extractor(ExtractorRun& run, int argc, char** argv) {
    run.spinner.texts = spinner_texts;
    answer_host_command(run, argc, argv);
    print_message(version_text);
    print_message(rights_notice);
    if (!parse_command_line(command_tail_of(argc, argv), run.names)) fail_and_exit(run, usage_text);
    reserve_memory(run);
    locate_information(run);
    create_text_file(run);
    write_text(run);
    print_message((run.names.exe_file + " -> " + run.names.text_file + "\n\r\n\r").c_str());
    write_pictures(run);
    fail_and_exit(run, "\n\r", exit_success);
}

} // namespace

} // namespace quill

int main(int argc, char** argv) {
    static quill::ExtractorRun run;
    quill::run_extractor(run, argc, argv);
}
