// The extractor's run state: names, open files, the two work blocks and what
// the steps learn from the generated program; and the one exit routine.
#pragma once

#include "common/console.h"
#include "common/exit_codes.h"
#include "common/host.h"
#include "extractor/command_line.h"
#include "extractor/information.h"
#include "extractor/program_input.h"
#include "extractor/uncompiler.h"
#include "extractor/utf8_output.h"

#include <cstdint>
#include <memory>

namespace quill {

struct ExtractorRun {
    Spinner spinner;
    // text_file is later reused for each picture file's name.
    ExtractorNames names;
    std::unique_ptr<uint8_t[]> input_window; // sliding window, later the picture area
    std::unique_ptr<uint8_t[]> output_block;
    HostFile output_file = no_file;
    ProgramInput input;
    ProgramInformation info;
    UncompileState uncompile;
    Utf8Output utf8_output; // with /u
};

// The single way out, for errors and the normal end alike: prints the message,
// releases the work blocks, closes both files, deletes an unfinished output
// file (an old one under its name stays), and ends with the exit code.
[[noreturn]] void fail_and_exit(ExtractorRun& run, const char* message, int code = exit_failure);

// Steps of the main sequence.
void locate_information(ExtractorRun& run);
void write_pictures(ExtractorRun& run);

} // namespace quill
