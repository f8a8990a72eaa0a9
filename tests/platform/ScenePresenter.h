#pragma once
// For window tests: frames of one colour presented to the window as the scene renderer
// presents them, with the overlay views drawn over them.

#include <GLES/gl.h>

#include <cstdint>
#include <memory>

#include "platform/GLContext.h"
#include "platform/Image.h"
#include "platform/Window.h"

namespace tonaro::testing {

class ScenePresenter {
public:
    ScenePresenter(platform::Window& window, const uint8_t* colour)
        : context_(platform::GLContext::create(platform::GLContext::Api::ES1)), drawable_(window), colour_(colour) {
        drawable_.setCapturesPresentedFrames(true);
    }

    bool present() {
        if (!context_ || !platform::GLContext::makeCurrent(context_.get())) return false;
        glViewport(0, 0, drawable_.pixelWidth(), drawable_.pixelHeight());
        glClearColor(colour_[0] / 255.0f, colour_[1] / 255.0f, colour_[2] / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const bool shown = context_->present(drawable_);
        platform::GLContext::makeCurrent(nullptr);
        return shown;
    }

    platform::Image lastFrame() const { return drawable_.lastPresentedFrame(); }

private:
    std::unique_ptr<platform::GLContext> context_;
    platform::Drawable drawable_;
    const uint8_t* colour_; // three bytes, not owned
};

} // namespace tonaro::testing
