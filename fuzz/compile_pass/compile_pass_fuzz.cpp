// Runs the compile pass on arbitrary bytes and aborts when its output breaks a
// rule of the compiled document format.
#include "compile_pass_io.h"
#include "compiled_document_checker.h"

#include "common/work_block.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses how many bytes each read hands out.
    size_t read_size = data[0] < 0x80 ? 1u + data[0] % 32u : quill::largest_read;
    std::string source(reinterpret_cast<const char*>(data + 1), size - 1);
    quill_test::CompileRun run = quill_test::compile_text(source, read_size);
    // Too many different characters: the compiler ends with a message.
    if (run.status == quill::CompileStatus::too_many_glyphs) return 0;
    std::vector<uint8_t> written = run.written();
    std::vector<std::string> problems =
        quill_test::check_compiled_output(written, run.viewer.data(), run.glyphs.codes.size());
    if (run.returned != written.size()) problems.push_back("returned size differs from the output");
    if (!problems.empty()) {
        for (const std::string& p : problems)
            std::fprintf(stderr, "%s\n", p.c_str());
        std::abort();
    }
    return 0;
}
