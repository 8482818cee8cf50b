// quillex for benchmarks: the same compiler run, but programs may grow past
// their far pointers' reach, so that the cost of sources of any size can be
// measured, and the extractor and the runner tested on such programs (quillex
// itself refuses them).
#include "compiler/driver.h"

int main(int argc, char** argv) {
    quill::run_compiler(argc, argv, false);
}
