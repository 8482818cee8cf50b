/*
 * Whole-number geometry for placing a screen on a display and inside a resized window. The first
 * two functions serve the opening of a window, scale before place, and the last one its later
 * sizes. They share no state.
 */
#include "runner/window_fit.h"

#include <algorithm>
#include <cstdint>

namespace quill::run {

int fitting_scale(int width, int height, const Area& usable, const Borders& borders) {
    if (width <= 0 || height <= 0) return 1;
    // The division rounds down: a 640 x 350 screen in 1920 x 1080 with a 30-high top border gives
    // 3 across and 1050 / 350 = 3 down.
    const int across = (usable.width - borders.left - borders.right) / width;
    const int down = (usable.height - borders.top - borders.bottom) / height;
    return std::max(1, std::min(across, down));
}

Area centred_window(int width, int height, const Area& usable, const Borders& borders) {
    const int outer_width = width + borders.left + borders.right;
    const int outer_height = height + borders.top + borders.bottom;
    Area window{0, 0, width, height};
    window.x = usable.x + std::max(0, (usable.width - outer_width) / 2) + borders.left;
    window.y = usable.y + std::max(0, (usable.height - outer_height) / 2) + borders.top;
    return window;
}

Area picture_area(int width, int height, int window_width, int window_height) {
    Area picture{0, 0, window_width, window_height};
    // A screen without a size would divide by zero below, so the whole window is returned.
    if (width <= 0 || height <= 0) return picture;
    // The side that limits the picture keeps the window's length; the other
    // follows the screen's aspect, rounded down so it never spills over.
    if (int64_t{window_width} * height <= int64_t{window_height} * width)
        picture.height = static_cast<int>(int64_t{window_width} * height / width);
    else
        picture.width = static_cast<int>(int64_t{window_height} * width / height);
    picture.x = (window_width - picture.width) / 2;
    picture.y = (window_height - picture.height) / 2;
    return picture;
}

} // namespace quill::run
