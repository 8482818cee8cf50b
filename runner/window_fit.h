// The window's geometry: the whole scale at which a screen fits the display,
// the window's place centred on it, and the picture's place in a window of any
// size, scaled with its aspect kept.
#pragma once

namespace quill::run {

struct Area {
    int x = 0, y = 0;
    int width = 0, height = 0;
};

// What the window manager draws around a window's inside.
struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The largest whole scale (at least 1) at which a screen of width x height,
// with the borders around it, fits in the usable area.
int fitting_scale(int width, int height, const Area& usable, const Borders& borders);

// The inside of a window of width x height, centred with its borders in the
// usable area; never above or left of it, so that a window larger than the
// area keeps its title bar in reach.
Area centred_window(int width, int height, const Area& usable, const Borders& borders);

// The largest area with the screen's aspect that fits a window of
// window_width x window_height, centred; the rest of the window stays black.
Area picture_area(int width, int height, int window_width, int window_height);

} // namespace quill::run
