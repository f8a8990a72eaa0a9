#pragma once

#include "Pixwell/Rendering/PWThread.h"

namespace tonaro {

/** Suspends drawing for a scope, nested, so that no half-laid-out frame is drawn. */
class InputRenderPause final {
public:
    explicit InputRenderPause(PWThread& thread) : thread_(thread) { thread_.setAllowRendering(false); }
    ~InputRenderPause() { thread_.setAllowRendering(true); }
    InputRenderPause(const InputRenderPause&) = delete;
    InputRenderPause& operator=(const InputRenderPause&) = delete;

private:
    PWThread& thread_;
};

} // namespace tonaro
