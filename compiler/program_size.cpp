/*
 * Compares the finished size of a program with two limits: passing the far-pointer reach ends the
 * run, while passing what DOS can load only prints a warning. The second limit depends on the
 * header in RunState, so its minimum extra memory must be set before the check.
 */
#include "compiler/program_size.h"

#include "common/console.h"
#include "common/dos_memory.h"
#include "common/little_endian.h"
#include "compiler/exit_routine.h"

#include <string>

namespace quill {

namespace {

constexpr uint32_t header_minimum_extra = 0x0A;

} // namespace

uint32_t largest_loadable_program(const uint8_t* header) {
    // The load module and the minimum extra memory that the header asks for.
    uint32_t extra = read_le16(header + header_minimum_extra);
    // Each extra paragraph asked for takes 16 bytes from the largest program; the header itself is
    // not loaded, so its size is added back.
    return header_size + 16 * (loadable_paragraphs - extra);
}

void check_program_size(RunState& s) {
    // Added in 64 bits, so a position near the 32-bit limit cannot wrap to a small size.
    uint64_t program = uint64_t{header_size} + s.output_position;
    // output_position leaves out the header, so exactly 0x100000 still passes, a file of 1048576 +
    // 144 = 1048720 bytes.
    if (s.keep_within_reach && s.output_position > far_pointer_reach)
        fail_and_exit(s, s.text_file + " would make a program of " + std::to_string(program) +
                             " bytes, more than the " +
                             std::to_string(header_size + far_pointer_reach) +
                             " that its far pointers reach.");
    uint32_t loadable = largest_loadable_program(s.header);
    if (program > loadable) {
        std::string warning = "\r" + s.exe_file + " is " + std::to_string(program) +
                              " bytes, more than the " + std::to_string(loadable) +
                              " that a DOS with 640 KB loads.\r\n";
        print_message(warning.c_str());
    }
}

} // namespace quill
