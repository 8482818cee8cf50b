/*
 * Points the glyph code slot at the current output position, then fills the output block from its
 * start with the codes and flushes it. The list is written with or without the option, which
 * controls only flag and message.
 */
#include "compiler/extractor_information.h"

#include "common/console.h"
#include "common/far_pointer.h"
#include "compiler/output_writer.h"

namespace quill {

void save_extractor_information(RunState& s) {
    write_far_pointer(s.viewer + slot_glyph_codes, to_far_pointer(s.output_position));
    if (s.options.save_information) {
        s.header[header_info_flag] = 1;
        print_message("\rSaving UNQUILL information ... \r\n\r\n");
    }
    // Little-endian words: the second GB2312 byte comes first.
    size_t used = 0;
    // Code 0xB0A1 is stored as A1 B0.
    for (uint16_t code : s.glyphs.codes) {
        s.output_block[used++] = static_cast<uint8_t>(code);
        s.output_block[used++] = static_cast<uint8_t>(code >> 8);
    }
    flush_output(s, used);
}

} // namespace quill
