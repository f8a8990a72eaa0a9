#pragma once
// For tests of a real window on a virtual X server: its events are pumped by hand, and keys
// are sent with xdotool.

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/Application.h"
#include "platform/RunLoop.h"

namespace tonaro::testing {

inline bool hasXdotool() {
    return std::filesystem::exists("/usr/bin/xdotool") || std::filesystem::exists("/usr/local/bin/xdotool");
}

/** Pumps the window's events and the main queue until `done()`; false after `limit`. */
inline bool pumpWindowUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        platform::Application::shared().pumpEvents();
        platform::MainLoop::drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace tonaro::testing
