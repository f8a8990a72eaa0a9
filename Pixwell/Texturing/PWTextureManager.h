#pragma once

#include "platform/Geometry.h"

namespace tonaro {

/** Registers textures by name and builds vertex buffers. Minimal form: the screen
    rectangle the scene root hands it; textures and vertex buffers come later. */
class PWTextureManager {
public:
    PWTextureManager() = default;
    virtual ~PWTextureManager() = default;
    PWTextureManager(const PWTextureManager&) = delete;
    PWTextureManager& operator=(const PWTextureManager&) = delete;

    /** The drawable's rectangle in pixels, origin bottom-left. */
    const platform::CGRect& screenRect() const { return screenRect_; }
    void setScreenRect(const platform::CGRect& rect) { screenRect_ = rect; }

private:
    platform::CGRect screenRect_;
};

} // namespace tonaro
