#pragma once

#include "Pixwell/Rendering/PWThread.h"
#include "platform/Dispatch.h"

namespace tonaro {

/** Suspends drawing and waits for the frame in progress, for as long as it lives, so a
    view's nodes never show half-changed; every way out of the scope allows drawing again.
    On the render thread, inside the frame it draws (the touches of the app reach the sections
    there), nothing can draw the nodes meanwhile and waiting for the frame would wait for
    itself: there it does nothing. On the main thread it suspends without waiting: the frame in
    progress may itself be waiting for the main thread (labels draw their texts there). */
class RenderPause final {
public:
    explicit RenderPause(PWThread& thread) : thread_(thread), active_(!thread.isDrawingOnCallingThread()) {
        if (!active_) return;
        thread_.setAllowRendering(false);
        if (!platform::isMainThread()) thread_.waitUntilAfterRendering();
    }
    ~RenderPause() {
        if (active_) thread_.setAllowRendering(true);
    }
    RenderPause(const RenderPause&) = delete;
    RenderPause& operator=(const RenderPause&) = delete;

private:
    PWThread& thread_;
    const bool active_;
};

} // namespace tonaro
