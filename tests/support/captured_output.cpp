/*
 * Captures at descriptor level, so writes that go round stdio are caught too.
 */
#include "tests/support/captured_output.h"

#include "common/console.h"

#include <cstdio>
#include <unistd.h>

namespace test_support {

std::string captured_output(const std::function<void()>& print) {
    // Text buffered earlier must leave now, or it would land in the file.
    std::fflush(stdout);
    std::FILE* file = std::tmpfile();
    int saved = dup(STDOUT_FILENO);
    dup2(fileno(file), STDOUT_FILENO);
    print();
    quill::print_bytes("", 0); // flushes what the indicator holds back
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string text;
    // The duplicated descriptor shares the file's offset, which printing has moved.
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
        text.push_back(static_cast<char>(c));
    std::fclose(file);
    return text;
}

} // namespace test_support
