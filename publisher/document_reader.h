// Reading the generated program for its page: the extractor's information
// (found as the extractor finds it), the title line, and the plain text that
// the extractor writes with /u, streamed to a writer function.
#pragma once

#include "extractor/information.h"
#include "extractor/program_input.h"
#include "extractor/uncompiler.h"
#include "extractor/utf8_output.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quill {

// The title line is looked for in the document's first bytes, and kept to a
// length that no screen line comes near.
inline constexpr size_t title_read_size = 4096;

struct DocumentReader {
    ProgramInput input;
    ProgramInformation info;
    // The author lets the text be taken: the extractor information is there.
    bool text_allowed = false;
    std::unique_ptr<uint8_t[]> window; // work_block_size bytes
    std::unique_ptr<uint8_t[]> block;  // work_block_size bytes
    UncompileState state;
    Utf8Output utf8;
};

// False when the work blocks cannot be had.
bool reserve_reader_memory(DocumentReader& reader);

// Checks the open program and loads its glyph code list: where the extractor
// would find it, and for format 5 and 6 also when the flag is 0, since the
// title shows on the screen anyway.
ReadFailure read_program_information(DocumentReader& reader);

// The document's first line in UTF-8: the extractor's plain text of it,
// without its line end and the blanks around it. False on a read error or when the
// C library cannot convert GB2312.
bool read_title_line(DocumentReader& reader, std::string& title);

// Writes the extractor's plain UTF-8 text of the whole document, its closing
// 0x1A included, through `writer` in pieces. `utf8_missing` tells a failure
// to convert apart from the others.
struct TextWriter {
    bool (*write)(void* context, const uint8_t* bytes, size_t size) = nullptr;
    void* context = nullptr;
};
enum class TextFailure { none, read_error, write_error, no_conversion };
TextFailure write_document_text(DocumentReader& reader, TextWriter writer);

} // namespace quill
