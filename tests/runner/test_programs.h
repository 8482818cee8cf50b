// Paths of the assembled test programs and a session helper for the tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runner/session.h"
#include "tests/support/temp_directory.h"

namespace quill::run::test {

inline std::string program_path(const std::string& name) {
    return std::string(RUNNER_TEST_PROGRAMS) + "/" + name + ".exe";
}

// A scratch folder of this test process, so parallel runs never share files;
// removed when the process ends.
inline const test_support::TempDirectory& scratch() {
    static const test_support::TempDirectory directory;
    return directory;
}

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
