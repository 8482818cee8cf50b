#include "runner/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <vector>

#include "common/exit_codes.h"
#include "runner/host_outputs.h"
#include "runner/key_names.h"
#include "runner/screen.h"
#include "runner/window_fit.h"

namespace quill::run {

namespace {

// Instructions between two looks at the window's events.
constexpr uint64_t run_slice = 2'000'000;
constexpr uint32_t idle_wait_ms = 20;
// Keys beyond this wait nowhere, as with the BIOS keyboard buffer.
constexpr size_t key_buffer_size = 15;

// Shifted characters of the US keyboard, as pairs of plain and shifted.
constexpr std::string_view shift_pairs = "1!2@3#4$5%6^7&8*9(0)-_=+[{]}\\|;:'\"`~,<.>/?";

struct SdlKeyName {
    SDL_Keycode key;
    const char* name;
};

constexpr SdlKeyName named_sdl_keys[] = {
    {SDLK_UP, "Up"},         {SDLK_DOWN, "Down"},   {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},   {SDLK_PAGEUP, "PgUp"}, {SDLK_PAGEDOWN, "PgDn"},
    {SDLK_HOME, "Home"},     {SDLK_END, "End"},     {SDLK_INSERT, "Insert"},
    {SDLK_DELETE, "Delete"}, {SDLK_ESCAPE, "Esc"},  {SDLK_BACKSPACE, "Backspace"},
    {SDLK_F1, "F1"},         {SDLK_F2, "F2"},       {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},         {SDLK_F5, "F5"},       {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},         {SDLK_F8, "F8"},       {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},
};

Clock host_clock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Clock{static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                 static_cast<uint8_t>(local.tm_sec), true};
}

struct Window {
    SDL_Window* window = nullptr;
    std::optional<int> scale;  // as chosen; unset: the largest that fits the display
    int width = 0, height = 0; // of the emulated screen
    uint64_t shown_changes = UINT64_MAX;
    std::vector<int> columns; // the screen column of each picture column
    ~Window() {
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// Where the window's inside goes for the screen on a display: at the chosen
// scale or the largest that fits the display's usable area, centred there.
Area window_place(const Window& w, int display) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(display, &bounds) != 0) SDL_GetDisplayBounds(display, &bounds);
    const Area usable{bounds.x, bounds.y, bounds.w, bounds.h};
    // Known only once a window manager has framed the window; none before.
    Borders borders;
    if (!w.window || SDL_GetWindowBordersSize(w.window, &borders.top, &borders.left,
                                              &borders.bottom, &borders.right) != 0)
        borders = Borders{};
    const int scale = w.scale.value_or(fitting_scale(w.width, w.height, usable, borders));
    return centred_window(w.width * scale, w.height * scale, usable, borders);
}

// Sizes and centres the window again on the display it is on.
void place_window(Window& w) {
    const Area inside = window_place(w, std::max(0, SDL_GetWindowDisplayIndex(w.window)));
    SDL_SetWindowSize(w.window, inside.width, inside.height);
    SDL_SetWindowPosition(w.window, inside.x, inside.y);
}

// Writes one pixel value of the surface's format.
void put_pixel(uint8_t* at, uint32_t value, int bytes_per_pixel) {
    if (bytes_per_pixel == 4)
        *reinterpret_cast<uint32_t*>(at) = value;
    else
        SDL_memcpy(at, &value, static_cast<size_t>(bytes_per_pixel));
}

// Copies the screen into the window surface, scaled to the largest area with
// its aspect (nearest pixel) and centred; the rest of the window is black. A
// new video mode sizes and centres the window again first.
bool show_screen(Window& w, const Session& session) {
    const int width = screen_width(session), height = screen_height(session);
    if (width != w.width || height != w.height) {
        w.width = width;
        w.height = height;
        place_window(w);
    }
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (!surface) return false;
    const Area picture = picture_area(width, height, surface->w, surface->h);
    if (picture.width != surface->w || picture.height != surface->h)
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (picture.width <= 0 || picture.height <= 0) return SDL_UpdateWindowSurface(w.window) == 0;
    uint32_t colours[16];
    for (uint8_t c = 0; c < 16; ++c) {
        const uint32_t rgb = palette_rgb(c);
        colours[c] = SDL_MapRGB(surface->format, static_cast<uint8_t>(rgb >> 16),
                                static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
    }
    // Each pixel of the picture shows the screen pixel under its centre.
    w.columns.resize(static_cast<size_t>(picture.width));
    for (int x = 0; x < picture.width; ++x)
        w.columns[static_cast<size_t>(x)] = (2 * x + 1) * width / (2 * picture.width);
    const std::vector<uint8_t> screen = screen_colours(session);
    if (SDL_LockSurface(surface) != 0) return false;
    const int bytes_per_pixel = surface->format->BytesPerPixel;
    for (int y = 0; y < picture.height; ++y) {
        const int screen_row = (2 * y + 1) * height / (2 * picture.height);
        const uint8_t* source =
            screen.data() + static_cast<size_t>(screen_row) * static_cast<size_t>(width);
        uint8_t* row = static_cast<uint8_t*>(surface->pixels) + (picture.y + y) * surface->pitch +
                       picture.x * bytes_per_pixel;
        for (int x = 0; x < picture.width; ++x)
            put_pixel(row + x * bytes_per_pixel,
                      colours[source[w.columns[static_cast<size_t>(x)]] & 0x0F], bytes_per_pixel);
    }
    SDL_UnlockSurface(surface);
    return SDL_UpdateWindowSurface(w.window) == 0;
}

// Passes one event on; returns false when the window was closed.
bool handle_event(const SDL_Event& event, Window& w, Session& session) {
    if (event.type == SDL_QUIT) return false;
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          event.window.event == SDL_WINDOWEVENT_EXPOSED))
        w.shown_changes = UINT64_MAX; // drawn again, at the window's new size
    if (event.type == SDL_KEYDOWN) {
        const std::optional<uint16_t> key =
            bios_key_of(event.key.keysym.sym, static_cast<uint16_t>(event.key.keysym.mod));
        if (key && pending_keys(session) < key_buffer_size) push_key(session, *key);
    }
    return true;
}

} // namespace

std::optional<uint16_t> bios_key_of(int32_t sdl_key, uint16_t modifiers) {
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    if (sdl_key == SDLK_RETURN || sdl_key == SDLK_KP_ENTER)
        return static_cast<uint16_t>(ctrl ? 0x1C0A : 0x1C0D);
    if (sdl_key == SDLK_TAB) return static_cast<uint16_t>(shift ? 0x0F00 : 0x0F09);
    for (const SdlKeyName& named : named_sdl_keys)
        if (named.key == sdl_key) return key_word_of(named.name);
    if (sdl_key < 0x20 || sdl_key > 0x7E) return std::nullopt;
    char c = static_cast<char>(sdl_key);
    if (ctrl && c >= 'a' && c <= 'z') {
        const std::optional<uint16_t> plain = key_word_of(std::string_view(&c, 1));
        if (!plain) return std::nullopt;
        return static_cast<uint16_t>((*plain & 0xFF00) | (c - 'a' + 1));
    }
    if (shift) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else {
            for (size_t i = 0; i + 1 < shift_pairs.size(); i += 2)
                if (shift_pairs[i] == c) {
                    c = shift_pairs[i + 1];
                    break;
                }
        }
    }
    return key_word_of(std::string_view(&c, 1));
}

int run_window(const Options& options, std::string& message) {
    SessionPtr session = make_session(options.machine);
    if (!load_program(*session, options.program, options.command_tail, message))
        return exit_failure;
    // Without a display SDL falls back to drivers that show nothing; the run
    // would go on unseen until killed.
    const std::string no_display = "quillrun: no display for a window (use --headless)";
    // The pixels are drawn here, scaled already: the plain framebuffer of the
    // window system shows them as they are, where drawing them through the
    // graphics card has shown a resized window's picture at its old size.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        message = no_display + ": " + SDL_GetError();
        return exit_failure;
    }
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver.empty() || driver == "offscreen" || driver == "dummy" || driver == "evdev") {
        message = no_display + ".";
        return exit_failure;
    }
    Window w;
    w.scale = options.scale;
    w.width = screen_width(*session);
    w.height = screen_height(*session);
    const std::string title =
        std::filesystem::path(options.program).filename().string() + " - quillrun";
    // Made at its size and place at once: its surface is then taken at that size.
    const Area inside = window_place(w, 0);
    w.window = SDL_CreateWindow(title.c_str(), inside.x, inside.y, inside.width, inside.height,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    // Shown only once its surface is taken: should SDL replace the window
    // then, that happens before anyone can see it.
    if (!w.window || !SDL_GetWindowSurface(w.window)) {
        message = std::string("quillrun: no window: ") + SDL_GetError();
        return exit_failure;
    }
    SDL_ShowWindow(w.window);
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (!handle_event(event, w, *session)) {
                message = options.program + " stopped: the window was closed.";
                return exit_failure;
            }
        set_clock(*session, options.clock.value_or(host_clock()));
        const StopReason stop = run(*session, run_slice);
        if (!pass_outputs(*session, options.printer_file, message)) return exit_failure;
        if (stop == StopReason::exited) return exit_code(*session);
        if (stop == StopReason::error) {
            message = options.program + " stopped: " + error_message(*session) + ".";
            return exit_failure;
        }
        if (screen_changes(*session) != w.shown_changes) {
            w.shown_changes = screen_changes(*session);
            if (!show_screen(w, *session)) {
                message = std::string("quillrun: the window cannot be drawn: ") + SDL_GetError();
                return exit_failure;
            }
        }
        // Idle: a short sleep unless the reader did something. Not through
        // SDL_WaitEventTimeout: that leaves SDL waking itself with events sent
        // over a second connection, and one that reaches the X server after
        // the window is gone ends the process with BadWindow at exit.
        if (stop == StopReason::idle && !SDL_PollEvent(nullptr)) SDL_Delay(idle_wait_ms);
    }
}

} // namespace quill::run
