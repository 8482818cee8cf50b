// Feeds untrusted program files to the extractor's reading code: locating the
// information, uncompiling with commands (and into UTF-8), and reading and
// converting pictures.
#include "common/bmp_format.h"
#include "extractor/information.h"
#include "extractor/output_block.h"
#include "extractor/picture_file.h"
#include "extractor/uncompiler.h"
#include "extractor/utf8_output.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Work memory that the static instance in the fuzz target keeps from one input to the next.
// Uncompiling uses window and block for the document and its text; write_pictures then reuses both
// for picture data and converted rows, so it may run only once the text is finished.
struct Buffers {
    std::unique_ptr<uint8_t[]> window{new uint8_t[quill::work_block_size]};
    std::unique_ptr<uint8_t[]> block{new uint8_t[quill::work_block_size]};
    std::unique_ptr<quill::ProgramInformation> info{new quill::ProgramInformation};
};

void write_pictures(quill::ProgramInput& input, const quill::ProgramInformation& info,
                    unsigned highest, Buffers& b) {
    // Without a loaded table there is nothing to find the pictures by.
    if (!info.picture_table_loaded) return;
    // Picture numbers start at 1, so a highest number of 0 reads none.
    for (unsigned k = 1; k <= highest; ++k) {
        quill::PictureGeometry g;
        uint8_t* area = b.window.get() + quill::picture_area_offset;
        quill::PictureRead read = quill::read_picture_block(input, info, k, area, g);
        // A pointer error ends the whole loop, while an invalid picture is only skipped and the
        // next number is tried.
        if (read == quill::PictureRead::pointer_error) return;
        if (read == quill::PictureRead::invalid) continue;
        uint8_t header[quill::bmp_header_size];
        // The header and the rows are built from the geometry that read_picture_block filled in,
        // and both are then dropped.
        quill::fill_bmp_header(header, g);
        quill::convert_rows(area + quill::picture_head_size, g, b.block.get());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Buffers b;
    *b.info = quill::ProgramInformation{};
    quill::ProgramInformation& info = *b.info;
    quill::ProgramInput input = quill::program_in_memory(data, size);
    // The reading steps run in a fixed order: examine_program sets the place that chooses the
    // loader below, and seek_to_document puts the input where uncompile starts. An input that
    // fails a step ends its run there.
    if (quill::examine_program(input, info) != quill::ReadFailure::none) return 0;
    // Stays none when the place matches neither branch, and the run then goes on without loading
    // any information.
    quill::ReadFailure loaded = quill::ReadFailure::none;
    if (info.place == quill::InformationPlace::in_program)
        loaded = quill::load_program_information(input, info);
    else if (info.place == quill::InformationPlace::appended)
        loaded = quill::search_appended_information(input, info);
    if (loaded != quill::ReadFailure::none) return 0;
    if (quill::seek_to_document(input, info) != quill::ReadFailure::none) return 0;

    quill::UncompileState state;
    state.save_commands = true;
    state.info_present = info.info_present;
    // Points into info's own buffer, so info must stay unchanged until uncompile returns.
    state.glyph_code_bytes = info.read_buffer.data() + quill::signature_block_size;
    state.glyph_count = info.glyph_count;
    state.colour_mask = info.colour_mask;
    quill::InputWindow window{b.window.get()};
    quill::OutputBlock output{b.block.get()};
    // The text is converted to UTF-8 as with /u, then dropped.
    static quill::Utf8Output& utf8 = *new quill::Utf8Output;
    // Opened once for the process. Where iconv lacks the conversion, the text is still uncompiled
    // but not converted.
    static const bool converts = quill::start_utf8_output(utf8);
    quill::OutputSink discard;
    // A discarding sink also keeps uncompile from starting its writing thread.
    discard.discard = true;
    if (converts) discard.utf8 = &utf8;
    if (quill::uncompile(state, input, window, output, discard) != quill::UncompileFailure::none)
        return 0;
    quill::finish_sink(discard);
    write_pictures(input, info, state.highest_picture, b);
    return 0;
}
