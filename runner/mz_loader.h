// Loads a DOS MZ program into the session's memory the way DOS does: program
// prefix with the command tail, load module behind it, relocations, registers.
#pragma once

#include <string>

#include "runner/session_state.h"

namespace quill::run {

// The longest command tail: its CR must stay inside the 256-byte prefix.
inline constexpr size_t command_tail_limit = 126;

// Fields of the 28-byte MZ header that the loader uses.
struct MzHeader {
    uint16_t last_page_bytes = 0;
    uint16_t pages = 0;
    uint16_t relocation_count = 0;
    uint16_t header_paragraphs = 0;
    uint16_t min_extra_paragraphs = 0;
    uint16_t max_extra_paragraphs = 0;
    uint16_t initial_ss = 0;
    uint16_t initial_sp = 0;
    uint16_t initial_ip = 0;
    uint16_t initial_cs = 0;
    uint16_t relocation_offset = 0;
};

// Returns false with error "<path> <problem>".
bool load_mz_program(Session& session, const std::string& path, const std::string& command_tail,
                     std::string& error);

} // namespace quill::run
