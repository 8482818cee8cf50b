// Paths of the assembled test programs and a session helper for the tests.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "runner/session.h"

namespace quill::run::test {

inline std::string program_path(const std::string& name) {
    return std::string(RUNNER_TEST_PROGRAMS) + "/" + name + ".exe";
}

// A scratch folder of this test process, so parallel runs never share files.
inline std::filesystem::path scratch_dir() {
    const auto dir =
        std::filesystem::temp_directory_path() / ("quill_runner_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Removes the scratch folder when the test process ends.
struct ScratchRemover {
    ~ScratchRemover() {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                        ("quill_runner_test_" + std::to_string(getpid())),
                                    ignored);
    }
};
inline const ScratchRemover scratch_remover;

// Enough for every test program to reach its next stop.
inline constexpr uint64_t test_budget = 10'000'000;

// A session with the named test program loaded.
inline SessionPtr start_program(const std::string& name, Machine machine = Machine::vga,
                                const std::string& tail = "") {
    SessionPtr session = make_session(machine);
    std::string error;
    EXPECT_TRUE(load_program(*session, program_path(name), tail, error)) << error;
    return session;
}

} // namespace quill::run::test
