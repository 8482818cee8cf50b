// quillweb's run state: the names, the web folder and its texts, the program
// being read, the bundle and the page being written; and the one exit routine.
#pragma once

#include "common/exit_codes.h"
#include "common/host.h"
#include "publisher/bundle.h"
#include "publisher/command_line.h"
#include "publisher/document_reader.h"
#include "publisher/page_output.h"
#include "publisher/web_folder.h"

#include <memory>
#include <string>

namespace quill {

inline constexpr size_t copy_buffer_size = 65536;

struct WebRun {
    WebNames names;
    WebFolder folder;
    std::string page_template;
    std::string emulators_version;
    BundleContents bundle_contents;
    Bundle bundle;
    DocumentReader reader;
    std::string title;
    HostFile page_file = no_file;
    PageOutput page;
    HostFile copied_file = no_file; // an emulator file on its way into the page
    std::unique_ptr<uint8_t[]> copy_buffer;
};

// The single way out, for errors and the normal end alike: prints the message
// (on standard error for a failure), closes every file, deletes an unfinished
// page (an old one under its name stays), frees the bundle and ends with the
// code.
[[noreturn]] void fail_and_exit(WebRun& run, const std::string& message, int code = exit_failure);

} // namespace quill
