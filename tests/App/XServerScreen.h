#pragma once

#include <optional>
#include <string>

#include "platform/Image.h"

namespace tonaro::testing {

/** Reads pixels back from an X server (the display in DISPLAY), as a person would see them.
    Loads the X client library at run time, so test programs need not link it. */
class XServerScreen {
public:
    /** Connects to the display; connected() tells whether that worked. */
    XServerScreen();
    ~XServerScreen();
    XServerScreen(const XServerScreen&) = delete;
    XServerScreen& operator=(const XServerScreen&) = delete;

    bool connected() const { return display_ != nullptr; }
    /** The rectangle of the root window (origin top-left), rows top first, opaque RGBA;
        nothing when it cannot be read. */
    std::optional<platform::Image> capture(int x, int y, int width, int height) const;

private:
    void* library_ = nullptr;
    void* display_ = nullptr;
};

} // namespace tonaro::testing
