#include "runner/window.h"

#include <SDL2/SDL.h>

#include <ctime>
#include <string_view>

#include "common/exit_codes.h"
#include "runner/host_outputs.h"
#include "runner/key_names.h"
#include "runner/screen.h"

namespace quill::run {

namespace {

constexpr int window_scale = 2;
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
    int width = 0, height = 0; // of the emulated screen
    uint64_t shown_changes = UINT64_MAX;
    ~Window() {
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// Copies the screen into the window surface, each pixel as a 2 x 2 block.
bool show_screen(Window& w, const Session& session) {
    const int width = screen_width(session), height = screen_height(session);
    if (width != w.width || height != w.height) {
        SDL_SetWindowSize(w.window, width * window_scale, height * window_scale);
        w.width = width;
        w.height = height;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (!surface) return false;
    if (surface->w < width * window_scale || surface->h < height * window_scale) {
        // The window manager has not resized it yet; try again next time.
        w.shown_changes = UINT64_MAX;
        return true;
    }
    uint32_t colours[16];
    for (uint8_t c = 0; c < 16; ++c) {
        const uint32_t rgb = palette_rgb(c);
        colours[c] = SDL_MapRGB(surface->format, static_cast<uint8_t>(rgb >> 16),
                                static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
    }
    if (SDL_LockSurface(surface) != 0) return false;
    const int bytes_per_pixel = surface->format->BytesPerPixel;
    for (int y = 0; y < height; ++y) {
        for (int dy = 0; dy < window_scale; ++dy) {
            uint8_t* row =
                static_cast<uint8_t*>(surface->pixels) + (y * window_scale + dy) * surface->pitch;
            for (int x = 0; x < width; ++x) {
                const uint32_t value = colours[pixel(session, x, y)];
                for (int dx = 0; dx < window_scale; ++dx) {
                    uint8_t* at = row + (x * window_scale + dx) * bytes_per_pixel;
                    if (bytes_per_pixel == 4)
                        *reinterpret_cast<uint32_t*>(at) = value;
                    else
                        SDL_memcpy(at, &value, static_cast<size_t>(bytes_per_pixel));
                }
            }
        }
    }
    SDL_UnlockSurface(surface);
    return SDL_UpdateWindowSurface(w.window) == 0;
}

// Passes one event on; returns false when the window was closed.
bool handle_event(const SDL_Event& event, Session& session) {
    if (event.type == SDL_QUIT) return false;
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
    const std::string title = "quillrun " + options.program;
    w.width = screen_width(*session);
    w.height = screen_height(*session);
    w.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                w.width * window_scale, w.height * window_scale, SDL_WINDOW_HIDDEN);
    // SDL may replace the window when its surface is first taken (to draw
    // through the graphics card); that happens before anyone can see it.
    if (!w.window || !SDL_GetWindowSurface(w.window)) {
        message = std::string("quillrun: no window: ") + SDL_GetError();
        return exit_failure;
    }
    SDL_ShowWindow(w.window);
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (!handle_event(event, *session)) {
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
        if (stop == StopReason::idle && SDL_WaitEventTimeout(&event, idle_wait_ms) &&
            !handle_event(event, *session)) {
            message = options.program + " stopped: the window was closed.";
            return exit_failure;
        }
    }
}

} // namespace quill::run
