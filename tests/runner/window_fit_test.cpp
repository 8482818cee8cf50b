// The window's geometry: the whole scale that fits a screen, the window
// centred on it, the picture in a window of any size.
#include <gtest/gtest.h>

#include "runner/window_fit.h"

namespace {

using quill::run::Area;
using quill::run::Borders;

// Checks the window arithmetic with tables of sizes and expected results, without opening a
// window. One table gives the whole scale, one the position of the window on the usable area and
// one the picture's place inside the window. This helper turns an area into text such as
// 640x480+192+144, so a table row can hold its result as one string and a failure shows all four
// numbers.
std::string text_of(const Area& a) {
    return std::to_string(a.width) + "x" + std::to_string(a.height) + "+" + std::to_string(a.x) +
           "+" + std::to_string(a.y);
}

// The tighter direction decides: 2560x1600 holds 640x480 four times across but three times down,
// so the scale is 3. Borders come off the area first: 1000 rows less 44 and 1 leave 955, short of
// the 960 that scale 2 needs. The scale never drops below 1, even for a small or empty area.
TEST(WindowFit, TheLargestWholeScaleThatFitsTheUsableArea) {
    struct Case {
        const char* what;
        int width, height;
        Area usable;
        Borders borders;
        int scale;
    } cases[] = {
        {"VGA on 1024x768", 640, 480, {0, 0, 1024, 768}, {}, 1},
        {"VGA on 1366x768 with a panel", 640, 480, {0, 0, 1366, 740}, {}, 1},
        {"VGA on 1280x1024", 640, 480, {0, 0, 1280, 1024}, {}, 2},
        {"VGA on 1280x1024, a panel and a title bar too tall",
         640,
         480,
         {0, 24, 1280, 1000},
         {44, 1, 1, 1},
         1},
        {"VGA on 2560x1600", 640, 480, {0, 0, 2560, 1600}, {}, 3},
        {"EGA on 2560x1600", 640, 350, {0, 0, 2560, 1600}, {}, 4},
        {"text on 2560x1600", 640, 400, {0, 0, 2560, 1600}, {}, 4},
        {"EGA on 1366x768", 640, 350, {0, 0, 1366, 768}, {}, 2},
        {"a screen smaller than the picture", 640, 480, {0, 0, 320, 200}, {}, 1},
        {"no usable area", 640, 480, {0, 0, 0, 0}, {}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quill::run::fitting_scale(c.width, c.height, c.usable, c.borders), c.scale)
            << c.what;
}

// The frame is centred, but the result is the place of the contents inside it. With a title bar
// the frame is 30 + 480 + 2 = 512 high, so it starts at (768 - 512) / 2 = 128 and the contents at
// 158. A window larger than the area starts at the area's corner, which keeps its title bar in
// view.
TEST(WindowFit, TheWindowIsCentredWithItsBordersInTheUsableArea) {
    struct Case {
        const char* what;
        int width, height;
        Area usable;
        Borders borders;
        const char* inside;
    } cases[] = {
        {"no borders", 640, 480, {0, 0, 1024, 768}, {}, "640x480+192+144"},
        {"a panel at the top", 640, 480, {0, 40, 1024, 728}, {}, "640x480+192+164"},
        {"a title bar", 640, 480, {0, 0, 1024, 768}, {30, 2, 2, 2}, "640x480+192+158"},
        {"a second display", 640, 480, {1920, 0, 1024, 768}, {}, "640x480+2112+144"},
        {"larger than the area", 2560, 1920, {0, 0, 1024, 768}, {30, 2, 2, 2}, "2560x1920+2+30"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_of(quill::run::centred_window(c.width, c.height, c.usable, c.borders)),
                  c.inside)
            << c.what;
}

// Here the scale need not be whole. In a window of 1000x500 the height is the limit: 640 * 500 /
// 480 is cut down to 666, and the spare 334 columns put x at 167. A window of size zero gives an
// empty picture.
TEST(WindowFit, ThePictureKeepsItsAspectCentredInTheWindow) {
    struct Case {
        const char* what;
        int width, height, window_width, window_height;
        const char* picture;
    } cases[] = {
        {"a whole scale", 640, 480, 1280, 960, "1280x960+0+0"},
        {"a window too tall", 640, 480, 1280, 1200, "1280x960+0+120"},
        {"a window too wide", 640, 480, 1000, 500, "666x500+167+0"},
        {"EGA in a VGA window", 640, 350, 640, 480, "640x350+0+65"},
        {"smaller than the screen", 640, 480, 320, 300, "320x240+0+30"},
        {"a window of nothing", 640, 480, 0, 0, "0x0+0+0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            text_of(quill::run::picture_area(c.width, c.height, c.window_width, c.window_height)),
            c.picture)
            << c.what;
}

} // namespace
