// Writing the document's pictures as BMP files beside the text file.
#include "common/bmp_format.h"
#include "common/console.h"
#include "common/dos_name.h"
#include "extractor/picture_file.h"
#include "extractor/run_state.h"

#include <string>

namespace quill {

namespace {

void fail_writing(ExtractorRun& run) {
    print_message(run.names.text_file.c_str());
    fail_and_exit(run, " write error.");
}

void write_picture(ExtractorRun& run, const PictureGeometry& g, const uint8_t* rows) {
    const char* name = run.names.text_file.c_str();
    show_progress(name, "creating ...   ");
    // Written beside its name until complete, as the text is.
    run.output_file = create_replacement(name);
    if (run.output_file == no_file) fail_and_exit(run, " error.");

    show_progress(name, "uncompiling ...");
    uint8_t header[bmp_header_size];
    fill_bmp_header(header, g);
    OutputBlock block{run.output_block.get()};
    convert_rows(rows, g, block.bytes);
    block.filled = static_cast<size_t>(g.image_size());

    show_progress(name, "writing ...    ");
    OutputSink sink{run.output_file};
    if (!write_to_sink(sink, header, sizeof header) || !flush_output(block, sink))
        fail_writing(run);
    if (!finish_replacement(run.output_file)) fail_writing(run);
    show_progress(name, "OK.            ");
}

} // namespace

void write_pictures(ExtractorRun& run) {
    unsigned highest = run.uncompile.highest_picture;
    if (highest > 0 && run.info.picture_table_loaded) {
        std::string text_file = run.names.text_file;
        uint8_t* area = run.input_window.get() + picture_area_offset;
        for (unsigned k = 1; k <= highest; ++k) {
            // A picture the compiler could not read is left unwritten, so
            // that compiling the text again gives the built-in one too.
            if (picture_is_builtin(run.info, k)) continue;
            PictureGeometry g;
            PictureRead read = read_picture_block(run.input, run.info, k, area, g);
            if (read == PictureRead::pointer_error) fail_and_exit(run, " error.");
            run.names.text_file = picture_file_name(text_file, k);
            const std::string& name = run.names.text_file;
            if (read == PictureRead::invalid) {
                print_message((name + " isn't a valid picture.\n\r").c_str());
                continue;
            }
            // Creating the picture would truncate the program (a link).
            if (same_file(name.c_str(), run.names.exe_file.c_str())) {
                print_message(name.c_str());
                fail_and_exit(run, " is the generated program itself.");
            }
            if (normal_file_exists(name.c_str())) {
                if (ask_yes_no((name + " has exist, overwrite(y/n)? ").c_str()) == 'n') {
                    print_message("\n\r");
                    continue;
                }
            }
            write_picture(run, g, area + picture_head_size);
            print_message("\n\r");
        }
    }
    close_file(run.input.file);
}

} // namespace quill
