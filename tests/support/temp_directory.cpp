/*
 * Gives a test its own directory and file operations on names relative to it. The constructor
 * creates the directory and sets path, which the other methods build on through file(), and the
 * destructor removes the tree.
 */
#include "tests/support/temp_directory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>

namespace quill::test_support {

namespace fs = std::filesystem;

TempDirectory::TempDirectory() {
    // mkdtemp replaces the X's in place, so path is taken from the pattern afterwards.
    std::string pattern = (fs::temp_directory_path() / "quill-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    path = pattern;
}

TempDirectory::~TempDirectory() {
    // Links are skipped below because chmod follows them and would change a target outside the
    // directory.
    std::error_code ignored;
    // Read-only entries must not keep the directory alive.
    for (const auto& entry : fs::recursive_directory_iterator(path, ignored))
        if (!entry.is_symlink()) chmod(entry.path().c_str(), 0755);
    fs::remove_all(path, ignored);
}

void TempDirectory::write(const std::string& name, std::string_view bytes, unsigned mode) const {
    {
        std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Set after the stream has closed; chmod gives the exact mode whatever the umask.
    chmod(file(name).c_str(), mode);
}

std::string TempDirectory::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TempDirectory::exists(const std::string& name) const {
    return fs::exists(file(name));
}

void TempDirectory::make_directory(const std::string& name) const {
    fs::create_directory(file(name));
}

void TempDirectory::link(const std::string& name, const std::string& target) const {
    // create_symlink takes the target first; it need not exist.
    fs::create_symlink(target, file(name));
}

} // namespace quill::test_support
