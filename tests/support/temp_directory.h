// A fresh directory for a test's files under the system's temporary directory,
// removed with everything in it when the object goes.
#pragma once

#include <string>
#include <string_view>

namespace quill::test_support {

struct TempDirectory {
    std::string path;
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }
    // Writes the file whole and gives it the mode.
    void write(const std::string& name, std::string_view bytes, unsigned mode = 0644) const;
    // The file's bytes; empty when it cannot be read.
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    void make_directory(const std::string& name) const;
    // A symbolic link `name` that points at `target`.
    void link(const std::string& name, const std::string& target) const;
};

} // namespace quill::test_support
