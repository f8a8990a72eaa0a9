#pragma once
// The main screen: size in points, scale and refresh rate.

#include <optional>
#include <string>

namespace platform {

struct ScreenInfo {
    double width = 0;  // points
    double height = 0; // points
    float scale = 1;   // pixels per point
    int maxFramesPerSecond = 60;
    bool operator==(const ScreenInfo&) const = default;
};

class Screen final {
public:
    /** Headless screen when nothing else says: an iPad-sized landscape screen. */
    static constexpr ScreenInfo kDefaultHeadless{1024, 768, 2.0f, 60};

    /** The screen a test set, else the main window's, else TONARO_SCREEN=WxH@scale
        (points; scale optional), else kDefaultHeadless. */
    static ScreenInfo main();
    /** Parses "WxH@scale" or "WxH"; nullopt when malformed or not positive. */
    static std::optional<ScreenInfo> parse(const std::string& text);
    /** Tests: the screen main() answers; nullopt restores the normal lookup. */
    static void setMainForTesting(std::optional<ScreenInfo> screen);
};

} // namespace platform
