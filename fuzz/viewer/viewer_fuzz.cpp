// Compiles fuzzed texts into generated programs and runs them in the runner
// with fuzzed keys; aborts on the first thing a viewer must never do.
#include "fuzz/viewer/viewer_input.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quill::viewer_fuzz::enter_picture_directory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In the working directory of this process, removed with it.
    static const std::string program_path = "fuzzed.exe";
    std::string problem =
        quill::viewer_fuzz::run_case(quill::viewer_fuzz::decode_input(data, size), program_path);
    if (!problem.empty()) {
        std::fprintf(stderr, "viewer fault: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
