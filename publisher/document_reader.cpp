/*
 * Takes three things from an open generated program: its extractor information, its title line and
 * its whole text. The work blocks must be reserved before either text is read, and
 * read_program_information must have filled the information, which both the seek and the decoder
 * use. Each text pass seeks to the document again and starts from a fresh decoding state, so
 * neither depends on where the other stopped. Both share the window, the block and the UTF-8
 * converter, so they can only run one after the other.
 */
#include "publisher/document_reader.h"

#include "common/document.h"
#include "common/program_layout.h"
#include "common/work_block.h"
#include "extractor/output_block.h"

#include <new>

namespace quill {

namespace {

// The decoding state of the plain text, as the extractor sets it up.
void start_state(DocumentReader& reader) {
    UncompileState& state = reader.state;
    state = UncompileState{};
    state.info_present = reader.info.info_present;
    // Points into the read buffer, past the signature, without a copy: the buffer must stay as it
    // is while items are decoded.
    state.glyph_code_bytes = reader.info.read_buffer.data() + signature_block_size;
    state.glyph_count = reader.info.glyph_count;
    state.colour_mask = reader.info.colour_mask;
}

// Blanks at either end of a line of the plain text.
void remove_outer_blanks(std::string& line) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // The end is trimmed first, so a line of blanks alone is already empty when the front is
    // scanned.
    while (!line.empty() && blank(line.back()))
        line.pop_back();
    size_t first = 0;
    while (first < line.size() && blank(line[first]))
        ++first;
    line.erase(0, first);
}

} // namespace

bool reserve_reader_memory(DocumentReader& reader) {
    // The non-throwing form gives null when memory runs out, which the return value then reports.
    reader.window.reset(new (std::nothrow) uint8_t[work_block_size]);
    reader.block.reset(new (std::nothrow) uint8_t[work_block_size]);
    return reader.window && reader.block;
}

ReadFailure read_program_information(DocumentReader& reader) {
    ProgramInformation& info = reader.info;
    ReadFailure failure = examine_program(reader.input, info);
    // A file too short for the header and the viewer is no generated program.
    if (failure == ReadFailure::read_error) {
        // Only a known size below the prefix changes the verdict. When the size itself cannot be
        // had (below 0), the read error stands.
        int64_t size = program_size(reader.input);
        if (size >= 0 && size < static_cast<int64_t>(image_prefix_size))
            return ReadFailure::not_generated;
    }
    if (failure != ReadFailure::none) return failure;
    // The author's permission is what the extractor takes without asking:
    // the flag (versions 5 and 6), the export site (4) or the appended block
    // found (2 and 3).
    reader.text_allowed = false;
    switch (info.place) {
    case InformationPlace::in_program:
        failure = load_program_information(reader.input, info);
        reader.text_allowed = failure == ReadFailure::none;
        return failure;
    case InformationPlace::appended:
        failure = search_appended_information(reader.input, info);
        // The search can succeed without finding a block. The program is then still accepted, but
        // its text may not be taken.
        reader.text_allowed = failure == ReadFailure::none && info.info_present;
        return failure;
    case InformationPlace::absent:
        // The glyph codes are loaded for the title while text_allowed stays false. Older versions
        // load nothing here and still succeed.
        if (info.version >= 5) return load_program_information(reader.input, info);
        return ReadFailure::none;
    }
    return ReadFailure::none;
}

bool read_title_line(DocumentReader& reader, std::string& title) {
    title.clear();
    if (seek_to_document(reader.input, reader.info) != ReadFailure::none) return false;
    uint8_t* bytes = reader.window.get();
    int64_t got = read_program(reader.input, bytes, title_read_size);
    if (got < 0) return false;
    start_state(reader);
    // The line's GB2312 text, item by item, up to its line end.
    std::string line;
    uint8_t* out = reader.block.get();
    size_t at = 0;
    size_t count = static_cast<size_t>(got);
    // The length is tested before an item is added, so the last item may carry the line a little
    // past the limit.
    while (at < count && line.size() < title_read_size) {
        // Tested before decoding, so the line end never reaches the title; a document that starts
        // with one has an empty title.
        if (bytes[at] == token_line_end) break;
        size_t written = 0;
        size_t consumed = decode_item(reader.state, bytes + at, count - at, out, written);
        // An item that consumes nothing would keep the loop turning for ever, so the title ends
        // with what has been decoded.
        if (consumed == 0) break;
        line.append(reinterpret_cast<const char*>(out), written);
        at += consumed;
    }
    remove_outer_blanks(line);

    Utf8Output& utf8 = reader.utf8;
    if (!start_utf8_output(utf8)) return false;
    const uint8_t* gb = reinterpret_cast<const uint8_t*>(line.data());
    size_t left = line.size();
    while (left > 0) {
        // The call itself moves `gb` and `left` on, which is what ends the loop. Its output must
        // be appended at once, as the next call uses the same piece.
        size_t piece = convert_to_utf8(utf8, gb, left);
        title.append(reinterpret_cast<const char*>(utf8.piece), piece);
    }
    // Adds what the converter still holds at the end; finish_utf8 returns the number of bytes it
    // left in the piece.
    title.append(reinterpret_cast<const char*>(utf8.piece), finish_utf8(utf8));
    stop_utf8_output(utf8);
    return true;
}

TextFailure write_document_text(DocumentReader& reader, TextWriter writer) {
    if (seek_to_document(reader.input, reader.info) != ReadFailure::none)
        return TextFailure::read_error;
    start_state(reader);
    if (!start_utf8_output(reader.utf8)) return TextFailure::no_conversion;
    InputWindow window{reader.window.get()};
    OutputBlock block{reader.block.get()};
    OutputSink sink;
    sink.writer = writer.write;
    sink.writer_context = writer.context;
    sink.utf8 = &reader.utf8;
    UncompileFailure failure = uncompile(reader.state, reader.input, window, block, sink);
    // The sink is finished only after a full decode, and a failure there counts as a write error.
    // The converter is stopped after this because the sink still uses it.
    if (failure == UncompileFailure::none && !finish_sink(sink))
        failure = UncompileFailure::write_error;
    stop_utf8_output(reader.utf8);
    switch (failure) {
    case UncompileFailure::none:
        return TextFailure::none;
    case UncompileFailure::read_error:
        return TextFailure::read_error;
    case UncompileFailure::write_error:
        return TextFailure::write_error;
    }
    return TextFailure::none;
}

} // namespace quill
