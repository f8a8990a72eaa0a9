/*
 * Opens an SDL window fit for OpenGL ES 1.1 and publishes it through an atomic pointer that main()
 * reads. The pointer does not own the window; the unique_ptr from open() does, and its destruction
 * withdraws the pointer before the SDL window goes. No GL context is created here, only the
 * attributes for one are set.
 */
#include "platform/Window.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdio>

namespace platform {

namespace {

std::atomic<Window*> mainWindow{nullptr};

} // namespace

std::unique_ptr<Window> Window::open(const std::string& title, const ScreenInfo& screen) {
    // Both hints steer how SDL loads its GL driver, so they have to be set before the window is
    // created.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window: no display: %s\n", SDL_GetError());
        return nullptr;
    }
    // SDL chooses the window's pixel format from these attributes, so setting them after
    // SDL_CreateWindow would be too late for this window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* w =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, int(screen.width),
                         int(screen.height), SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!w) {
        std::fprintf(stderr, "window: cannot open %s: %s\n", title.c_str(), SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window(w));
    mainWindow.store(window.get());
    return window;
}

Window::~Window() {
    // The exchange overwrites its first argument when it fails, hence the local copy. It clears
    // the pointer only if it still names this window, so a later one stays registered.
    Window* self = this;
    mainWindow.compare_exchange_strong(self, nullptr);
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO); // the one window: the video subsystem goes with it
}

Window* Window::main() {
    return mainWindow.load();
}

ScreenInfo Window::screen() const {
    auto* w = static_cast<SDL_Window*>(window_);
    int points = 0, pointsHigh = 0;
    SDL_GetWindowSize(w, &points, &pointsHigh);
    ScreenInfo info;
    info.width = points;
    info.height = pointsHigh;
    // A drawable 800 pixels wide on 400 points gives 2; a width of zero falls back to 1 instead of
    // dividing.
    info.scale = points > 0 ? float(pixelWidth()) / float(points) : 1.0f;
    SDL_DisplayMode mode{};
    // SDL reports a rate of 0 when it is unknown; ScreenInfo's own default then stands.
    if (SDL_GetWindowDisplayMode(w, &mode) == 0 && mode.refresh_rate > 0)
        info.maxFramesPerSecond = mode.refresh_rate;
    return info;
}

int Window::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return w;
}

int Window::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return h;
}

} // namespace platform
