// What one fuzz input means for the viewer: the machine, the compiler's
// options, the keys the reader presses and the source text.
//
//   byte 0:   bits 0-1 the adapter (2 = EGA, else VGA), bit 2 /p, bit 3 /s, bit 4 /e
//   byte 1:   the number of keys, modulo 17
//   keys:     one byte each: low 7 bits choose from reader_keys(), bit 7 moves
//             the clock on by a second first
//   the rest: the source text, at most max_source_size bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/viewer/generated_program.h"
#include "fuzz/viewer/viewer_check.h"

namespace quill::viewer_fuzz {

inline constexpr size_t max_source_size = 4096;

struct ViewerCase {
    run::Machine machine = run::Machine::vga;
    ProgramChoice choice;
    std::vector<KeyStep> steps;
    std::string source;
};

ViewerCase decode_input(const uint8_t* data, size_t size);

// Makes a fresh temporary directory the working directory, holding the
// pictures that texts may name: wide, tall, odd, dot, large, empty, flat and
// thin (.bmp), from 700 pixels wide to 0 by 0. Every run then finds the same
// files. The directory is removed when the process ends.
void enter_picture_directory();

// Compiles the case's source into `program_path` and runs it; empty when
// clean, else the problem. A text that the compiler refuses is clean.
std::string run_case(const ViewerCase& c, const std::string& program_path);

} // namespace quill::viewer_fuzz
