// The folder of web files that every page is made from: the page template,
// the bundle's DOSBox configuration, and the emulator's files from its npm
// package. It is QUILLWEB_DATA when that is set, else share/quillex/web beside
// the directory of the quillweb executable (the install tree, and the build
// tree, which the build lays out the same way).
#pragma once

#include <cstddef>
#include <string>

namespace quill {

inline constexpr char web_folder_variable[] = "QUILLWEB_DATA";
inline constexpr char installed_web_folder[] = "/../share/quillex/web";

// The files, by their place in the folder.
enum class WebFile {
    page,
    dosbox_conf,
    jsdos_json,
    emulators_package,
    emulators_licence,
    emulators_js,
    wdosbox_js,
    wdosbox_wasm,
};
inline constexpr int web_file_count = 8;

struct WebFolder {
    std::string path; // host path, no '/' at the end
};

// The folder quillweb reads, by the rule above.
WebFolder locate_web_folder();

// The host path of one of its files.
std::string web_file_path(const WebFolder& folder, WebFile file);

// The first of the files that is not a readable file, or "" when all are.
std::string missing_web_file(const WebFolder& folder);

// The templates and the package description are small: a file larger than
// this is no file of the folder.
inline constexpr size_t web_text_limit = 4 << 20;

// Reads one of the folder's texts whole; false when it cannot be read or is
// larger than the limit.
bool read_web_text(const std::string& path, std::string& text);

} // namespace quill
