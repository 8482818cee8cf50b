#include "compiler/output_writer.h"

#include "compiler/exit_routine.h"
#include "compiler/program_size.h"

namespace quill {

void append_output(RunState& s, const uint8_t* bytes, size_t size) {
    if (size == 0) return;
    // Past the far pointers' reach the run will be refused: only count.
    if (!within_reach(s, size)) {
        s.output_position += static_cast<uint32_t>(size);
        return;
    }
    if (!write_file(s.output, bytes, size)) fail_and_exit(s, s.exe_file + " write error.");
    s.output_position += static_cast<uint32_t>(size);
}

} // namespace quill
