#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Image.h"

namespace tonaro::testing {

/** Reads pixels back from an X server (the display in DISPLAY), as a person would see them.
    Loads the X client libraries at run time, so test programs need not link them. Where the
    server shares memory with its clients (MIT-SHM), the pixels come through one segment that
    is kept from capture to capture, not through the connection. */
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
    struct SharedImage;
    /** An image in a shared segment of the last capture's size, made on the first capture of that size; none
        where the server cannot share one. */
    SharedImage* sharedImage(int width, int height) const;

    void* library_ = nullptr;
    void* extensionLibrary_ = nullptr;
    void* display_ = nullptr;
    mutable std::unique_ptr<SharedImage> shared_;
    mutable bool sharingFailed_ = false;
};

} // namespace tonaro::testing
