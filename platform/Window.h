#pragma once
// The app's one window, with an OpenGL ES context of its own.

#include <memory>
#include <string>

#include "platform/Screen.h"

namespace platform {

/** An SDL2 window whose drawable takes an OpenGL ES 1.1 context. Main thread for open,
    close and events; its GL context may be made current on any one thread at a time. */
class Window final {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /** Opens the window of `screen`'s size in points; nullptr (logged) when there is no
        display. It becomes main() until it is destroyed. */
    static std::unique_ptr<Window> open(const std::string& title, const ScreenInfo& screen);
    /** The open window, or nullptr. */
    static Window* main();

    /** Size in points, scale (drawable pixels per point) and refresh rate. */
    ScreenInfo screen() const;
    /** Drawable size in pixels. */
    int pixelWidth() const;
    int pixelHeight() const;

    /** The SDL window (SDL_Window*), for the platform's own GL and event code. */
    void* nativeHandle() const { return window_; }

private:
    explicit Window(void* window) : window_(window) {}
    void* window_;
};

} // namespace platform
