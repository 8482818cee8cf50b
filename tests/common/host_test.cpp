/*
 * Exercises the host layer against the real file system: DOS names turned into host paths, files
 * written and read back, and child programs started. The fixture builds a small tree in a
 * temporary directory, and its tests reach it through the DOS form of that path while checking the
 * result with host calls. The last two tests need no tree and use the running executable and
 * system programs.
 */
#include "common/host.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

struct HostNames : ::testing::Test {
    quill::test_support::TempDirectory directory;
    // Refers into directory, which must stay declared above it so that it is constructed first.
    const std::string& root = directory.path;
    std::string dos_root; // the same directory as a DOS name

    // The names mix capitals and small letters on purpose. Two of them differ in nothing else,
    // which needs a case-sensitive file system to give two files.
    void SetUp() override {
        fs::create_directories(root + "/Dir/Sub");
        std::ofstream(root + "/Dir/Sub/File.TXT") << "x";
        std::ofstream(root + "/Dir/both.txt") << "lower";
        std::ofstream(root + "/Dir/BOTH.TXT") << "upper";
        dos_root = root;
        for (char& c : dos_root)
            if (c == '/') c = '\\';
    }
};

TEST_F(HostNames, MapsDosNamesToHostPaths) {
    struct Case {
        std::string dos_name;
        std::string host_path;
    } cases[] = {
        {dos_root + "\\dir\\sub\\file.txt", root + "/Dir/Sub/File.TXT"},
        {"c:" + dos_root + "\\DIR\\SUB\\FILE.TXT", root + "/Dir/Sub/File.TXT"},
        {dos_root + "\\dir\\new.exe", root + "/Dir/new.exe"},
        {dos_root + "\\dir\\both.txt", root + "/Dir/both.txt"},
        {dos_root + "\\dir\\BOTH.TXT", root + "/Dir/BOTH.TXT"},
        {dos_root + "\\dir\\sub\\..\\sub\\file.txt", root + "/Dir/Sub/../Sub/File.TXT"},
        {"doc.txt", "doc.txt"},
        {"d:doc.txt", "doc.txt"},
        {"..\\doc.txt", "../doc.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quill::host_path_of(c.dos_name.c_str()), c.host_path) << c.dos_name;
}

// A directory exists but is no normal file, so it must be refused like a missing name.
TEST_F(HostNames, NormalFilesAndAttributes) {
    std::string file = dos_root + "\\dir\\sub\\file.txt";
    EXPECT_TRUE(quill::normal_file_exists(file.c_str()));
    EXPECT_FALSE(quill::normal_file_exists((dos_root + "\\dir").c_str()));
    EXPECT_FALSE(quill::normal_file_exists((dos_root + "\\missing.txt").c_str()));

    // Takes away every write permission, so that the owner's write bit seen below can only come
    // from clear_attributes.
    chmod((root + "/Dir/Sub/File.TXT").c_str(), 0444);
    EXPECT_TRUE(quill::clear_attributes(file.c_str()));
    struct stat info;
    ASSERT_EQ(stat((root + "/Dir/Sub/File.TXT").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IWUSR);
}

// Writing "X" after the seek to 0 replaces the first byte and keeps the rest, which gives "Xbcdef"
// and still six bytes.
TEST_F(HostNames, FilesWriteReadSeekAndDelete) {
    std::string name = dos_root + "\\dir\\NEW.BIN";
    quill::HostFile out = quill::create_file(name.c_str());
    ASSERT_NE(out, quill::no_file);
    EXPECT_TRUE(quill::write_file(out, "abcdef", 6));
    EXPECT_EQ(quill::seek_file(out, 0, quill::SeekFrom::start), 0);
    EXPECT_TRUE(quill::write_file(out, "X", 1));
    quill::close_file(out);
    // Closing also resets the caller's handle.
    EXPECT_EQ(out, quill::no_file);
    EXPECT_TRUE(fs::exists(root + "/Dir/NEW.BIN"));

    // The file was made as NEW.BIN; opening it in small letters shows that the lookup ignores case
    // here too.
    quill::HostFile in = quill::open_for_reading((dos_root + "\\dir\\new.bin").c_str());
    ASSERT_NE(in, quill::no_file);
    char buffer[16] = {};
    EXPECT_EQ(quill::read_file(in, buffer, sizeof buffer), 6);
    EXPECT_EQ(std::string(buffer), "Xbcdef");
    // At the end of the file a read gives 0, not an error.
    EXPECT_EQ(quill::read_file(in, buffer, sizeof buffer), 0);
    quill::close_file(in);

    EXPECT_TRUE(quill::delete_file((dos_root + "\\DIR\\new.bin").c_str()));
    EXPECT_FALSE(fs::exists(root + "/Dir/NEW.BIN"));
    EXPECT_EQ(quill::open_for_reading((dos_root + "\\dir").c_str()), quill::no_file);
}

// The expected path comes from Linux's link to the running executable. Mapping the DOS form back
// must give the same file.
TEST(HostProgram, OwnPathIsThisExecutableInDosForm) {
    std::string own = quill::own_program_path();
    std::string expected = fs::canonical("/proc/self/exe").string();
    for (char& c : expected)
        if (c == '/') c = '\\';
    EXPECT_EQ(own, expected);
    EXPECT_EQ(quill::host_path_of(own.c_str()), fs::canonical("/proc/self/exe").string());
}

// A child's own exit code is passed on, while -1 means that nothing was started, be it for a
// missing program or an empty command.
TEST(HostProgram, ChildExitCodesAndFailuresToStart) {
    EXPECT_EQ(quill::run_child_program({"/bin/sh", "-c", "exit 3"}), 3);
    EXPECT_EQ(quill::run_child_program({"/bin/true"}), 0);
    EXPECT_EQ(quill::run_child_program({"/nonexistent/program"}), -1);
    EXPECT_EQ(quill::run_child_program({}), -1);
}

} // namespace
