// Moving up from a window that starts just behind an anchor on the first body
// line: the line must not be shown twice.
#include "tests/viewer/viewer_fixture.h"

namespace quill::viewer_test {
namespace {

using run::StopReason;

struct FirstLineCase {
    const char* name;
    const char* keys;
};

class AnchorOnFirstLine : public ViewerTest, public ::testing::WithParamInterface<FirstLineCase> {};

TEST_P(AnchorOnFirstLine, UpShowsEveryLineOnce) {
    const FirstLineCase& c = GetParam();
    build("Title\n`tf`#01First `kfF `\\Go\\\n" + numbered_lines(2, 40));
    ASSERT_EQ(start(), StopReason::idle);
    press(c.keys);
    tick();
    EXPECT_EQ(text(1), "First F Go");
    for (int r = 2; r <= 24; ++r)
        EXPECT_EQ(text(r), line_label(r)) << "window row " << r;
    EXPECT_EQ(row(25)[indicator_column], indicator_at_top);
}

INSTANTIATE_TEST_SUITE_P(Keys, AnchorOnFirstLine,
                         ::testing::Values(FirstLineCase{"hot_key_then_up", "f Up"},
                                           FirstLineCase{"link_then_up", "Tab Enter Up"},
                                           FirstLineCase{"down_up", "Down Up"}),
                         CaseName());

} // namespace
} // namespace quill::viewer_test
