#pragma once

namespace platform {
class Drawable;
}

namespace tonaro {

/** Receives the scene view's drawable layer at each layout (the scene root). */
class PWViewDelegate {
public:
    virtual ~PWViewDelegate() = default;
    /** Main thread. The layer outlives the receiver's use of it. */
    virtual void setViewLayer(platform::Drawable* layer) = 0;
};

} // namespace tonaro
