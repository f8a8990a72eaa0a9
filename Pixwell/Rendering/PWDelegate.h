#pragma once

namespace tonaro {

/** The scene root's delegate (the app's GUI controller). */
class PWDelegate {
public:
    virtual ~PWDelegate() = default;
    /** Render thread. Once per frame, after the animation pass and before the groups'
        pre-render pass, with the root's monitor held. */
    virtual void preRender() = 0;
};

} // namespace tonaro
