#include "fuzz/viewer/viewer_input.h"

namespace quill::viewer_fuzz {

ViewerCase decode_input(const uint8_t* data, size_t size) {
    ViewerCase c;
    size_t at = 0;
    if (at < size) {
        const uint8_t settings = data[at++];
        c.machine = (settings & 3) == 2 ? run::Machine::ega : run::Machine::vga;
        c.choice.print = settings & 4;
        c.choice.self_export = settings & 8;
        c.choice.information = settings & 16;
    }
    size_t key_count = at < size ? data[at++] % 17u : 0;
    const std::vector<uint16_t>& keys = reader_keys();
    for (; key_count > 0 && at < size; --key_count, ++at)
        c.steps.push_back({keys[(data[at] & 0x7F) % keys.size()], (data[at] & 0x80) != 0});
    size_t left = size - at;
    c.source.assign(reinterpret_cast<const char*>(data + at),
                    left < max_source_size ? left : max_source_size);
    return c;
}

std::string run_case(const ViewerCase& c, const std::string& program_path) {
    if (!make_program(c.source, c.choice, program_path)) return "";
    return check_viewer_run(program_path, c.machine, c.steps);
}

} // namespace quill::viewer_fuzz
