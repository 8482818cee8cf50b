/*
 * Settles where the web files are, joins their names to that folder and reads the small texts
 * among them. The path is worked out once, in locate_web_folder, and the other functions take it
 * from the WebFolder.
 */
#include "publisher/web_folder.h"

#include "common/host.h"

#include <cstdlib>
#include <unistd.h>

namespace quill {

namespace {

// In the order of WebFile, whose values index this table.
const char* const web_file_names[web_file_count] = {
    "page.html",
    "dosbox.conf",
    "jsdos.json",
    "emulators/package.json",
    "emulators/LICENSE",
    "emulators/emulators.js",
    "emulators/wdosbox.js",
    "emulators/wdosbox.wasm",
};

} // namespace

WebFolder locate_web_folder() {
    WebFolder folder;
    const char* named = std::getenv(web_folder_variable);
    // A variable that is set but empty counts as not set.
    if (named != nullptr && named[0] != '\0') {
        folder.path = named;
    } else {
        std::string executable = host_path_of(own_program_path().c_str());
        size_t slash = executable.rfind('/');
        // For /opt/bin/quillweb this gives /opt/bin/../share/quillex/web.
        folder.path =
            (slash == std::string::npos ? "." : executable.substr(0, slash)) + installed_web_folder;
    }
    // The size test keeps a lone "/" from becoming an empty path.
    while (folder.path.size() > 1 && folder.path.back() == '/')
        folder.path.pop_back();
    return folder;
}

std::string web_file_path(const WebFolder& folder, WebFile file) {
    return folder.path + "/" + web_file_names[static_cast<int>(file)];
}

std::string missing_web_file(const WebFolder& folder) {
    for (int i = 0; i < web_file_count; ++i) {
        std::string path = web_file_path(folder, static_cast<WebFile>(i));
        if (!normal_file_exists(path.c_str()) || access(path.c_str(), R_OK) != 0) return path;
    }
    return {};
}

bool read_web_text(const std::string& path, std::string& text) {
    text.clear();
    HostFile file = open_for_reading(path.c_str());
    if (file == no_file) return false;
    char piece[8192];
    bool read = true;
    for (;;) {
        int64_t got = read_file(file, piece, sizeof piece);
        // The size is tested before the piece is appended, so the text never grows past the limit.
        // After a failure it may still hold the earlier pieces.
        if (got < 0 || text.size() + static_cast<size_t>(got) > web_text_limit) read = false;
        if (got <= 0 || !read) break;
        text.append(piece, static_cast<size_t>(got));
    }
    close_file(file);
    return read;
}

} // namespace quill
