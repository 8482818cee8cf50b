/*
 * Feeds 300 seeded random sources through the pass in small reads and has the output checker look
 * for malformed documents, so a failing seed can be replayed alone.
 */
#include "compile_pass_io.h"
#include "compiled_document_checker.h"
#include "tests/support/random_source.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(CompilePassProperty, RandomTextsGiveWellFormedDocuments) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        std::string source = quill::test_support::random_source(random, 50 + seed * 3);
        // Read sizes run from 1 (seed 40) to 40 (seed 39).
        quill_test::CompileRun run = quill_test::compile_text(source, 1 + seed % 40);
        std::vector<std::string> problems = quill_test::check_compiled_output(
            run.written(), run.viewer.data(), run.glyphs.codes.size());
        EXPECT_TRUE(problems.empty()) << "seed " << seed << ": " << problems.front();
        EXPECT_EQ(run.returned, run.written().size()) << "seed " << seed;
    }
}

} // namespace
