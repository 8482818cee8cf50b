#include "compiler/output_writer.h"

#include "compiler/exit_routine.h"

namespace quill {

void append_output(RunState& s, const uint8_t* bytes, size_t size) {
    if (size == 0) return;
    if (!write_file(s.output, bytes, size)) fail_and_exit(s, s.exe_file + " write error.");
    s.output_position += static_cast<uint32_t>(size);
}

} // namespace quill
