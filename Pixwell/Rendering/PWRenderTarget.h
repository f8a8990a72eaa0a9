#pragma once

#include "platform/Sync.h"

namespace tonaro {

/** What the render thread calls once per display tick (the scene root). */
class PWRenderTarget {
public:
    virtual ~PWRenderTarget() = default;
    /** Render thread. One frame; called with monitor() held. */
    virtual void render() = 0;
    /** The target's monitor lock, held for a whole frame. */
    virtual platform::MonitorLock& monitor() = 0;
};

} // namespace tonaro
