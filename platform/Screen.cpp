/*
 * Works out the main screen afresh on every call, so a window that appears or an override that is
 * set counts from the next call on. The override is the only state kept here, reached under its
 * lock.
 */
#include "platform/Screen.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/Window.h"

namespace platform {

namespace {

std::mutex& overrideLock() {
    static std::mutex lock;
    return lock;
}

std::optional<ScreenInfo>& screenOverride() { // guarded by overrideLock
    static std::optional<ScreenInfo> screen;
    return screen;
}

} // namespace

std::optional<ScreenInfo> Screen::parse(const std::string& text) {
    double w = 0, h = 0;
    float scale = 1;
    int used = 0;
    // %n does not add to the result, so 2 means both sizes were read. For "800x600@2", `used` is 7
    // and `rest` starts at "@2".
    if (std::sscanf(text.c_str(), "%lfx%lf%n", &w, &h, &used) != 2) return std::nullopt;
    const char* rest = text.c_str() + used;
    if (*rest == '@') {
        int scaleUsed = 0;
        if (std::sscanf(rest + 1, "%f%n", &scale, &scaleUsed) != 1) return std::nullopt;
        rest += 1 + scaleUsed;
    }
    if (*rest != '\0') return std::nullopt;
    // Written as negations so that a NaN, which sscanf can read, fails too.
    if (!(w > 0) || !(h > 0) || !(scale > 0)) return std::nullopt;
    ScreenInfo info = kDefaultHeadless;
    info.width = w;
    info.height = h;
    info.scale = scale;
    return info;
}

ScreenInfo Screen::main() {
    {
        std::lock_guard<std::mutex> guard(overrideLock());
        if (screenOverride()) return *screenOverride();
    }
    if (Window* window = Window::main()) return window->screen();
    if (const char* env = std::getenv("TONARO_SCREEN")) {
        if (auto parsed = parse(env)) return *parsed;
        std::fprintf(stderr, "screen: TONARO_SCREEN=%s is not WxH@scale; using the default\n", env);
    }
    return kDefaultHeadless;
}

void Screen::setMainForTesting(std::optional<ScreenInfo> screen) {
    std::lock_guard<std::mutex> guard(overrideLock());
    screenOverride() = screen;
}

} // namespace platform
