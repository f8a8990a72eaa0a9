#pragma once

#include <string>

#include <sys/types.h>

namespace tonaro::testing {

/** An Xvfb server of the test's own on a free display; DISPLAY points at it while it runs. */
class VirtualDisplay {
public:
    /** The Xvfb program, or empty when it is not installed. */
    static std::string serverPath();

    /** `screen` is Xvfb's screen geometry ("WxHxDepth"); displays are tried from `firstDisplay` on. */
    VirtualDisplay(std::string screen, int firstDisplay) : screen_(std::move(screen)), firstDisplay_(firstDisplay) {}
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    /** Starts the server on the first free display and waits for its socket. */
    bool start();

private:
    std::string screen_;
    int firstDisplay_;
    pid_t pid_ = 0;
};

} // namespace tonaro::testing
