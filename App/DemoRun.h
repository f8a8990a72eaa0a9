#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/Image.h"

namespace tonaro {

class AppDelegate;

/** The headless run of `make demo`: once the app has loaded, adds the generated demo
    tracks, plays the song for a few seconds, writes a screenshot and a mixdown into the
    app's home, says where they are and ends the application loop. */
class DemoRun final {
public:
    static constexpr double kPlaySeconds = 3;
    /** Where the playhead is left for the screenshot (the 3 s played at 120 bpm), so that
        every run shows the same frame. */
    static constexpr int32_t kScreenshotCursorTicks = 6 * 48;
    /** The arrange view shows the whole song and a little room after it. */
    static constexpr float kSongViewFactor = 1.05f;
    static constexpr double kLoadTimeoutSeconds = 60;
    static constexpr double kMixdownTimeoutSeconds = 120;
    static constexpr const char* kScreenshotName = "demo-screenshot.png";
    static constexpr const char* kMixdownName = "demo-mixdown.wav";

    explicit DemoRun(AppDelegate& delegate) : delegate_(delegate) {}
    ~DemoRun();
    DemoRun(const DemoRun&) = delete;
    DemoRun& operator=(const DemoRun&) = delete;

    /** Starts the run on a thread of its own. */
    void start();
    /** 0 when everything was written. */
    int exitCode() const { return exitCode_; }
    /** A frame of the scene begun after the call, as drawn into the frame buffer (empty when
        there is none). */
    static platform::Image captureFrame();

private:
    void run();
    bool waitUntilLoaded() const;
    bool playForAWhile() const;
    void showWholeSong() const;
    /** Waits until the menu bar shows the transport stopped: the stop's notice reaches the
        views through a global queue and then the main one. */
    bool waitUntilStopShown() const;
    static bool writeScreenshot(const std::filesystem::path& path);
    /** The file written: `path`, or a numbered name beside it when `path` exists. */
    static std::optional<std::filesystem::path> writeMixdown(const std::filesystem::path& path);

    AppDelegate& delegate_;
    std::thread thread_;
    int exitCode_ = 0;
};

} // namespace tonaro
