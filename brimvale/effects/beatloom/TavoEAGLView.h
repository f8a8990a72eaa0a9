#pragma once

#include <cstdint>
#include <memory>

#include "brimvale/effects/beatloom/Beatloom.h"
#include "platform/GLContext.h"

namespace platform {
class DisplayLink;
}

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

class OpenGLView;

/** An OpenGL ES 2 drawing surface that renders through an exchangeable client once per display
    refresh; without a client each refresh clears it to opaque red. The client is not owned.
    Main thread (which also runs the display link). */
class TavoEAGLView final {
public:
    /** Makes the context and framebuffer for a surface of this size and starts drawing. */
    TavoEAGLView(int32_t width, int32_t height);
    ~TavoEAGLView();
    TavoEAGLView(const TavoEAGLView&) = delete;
    TavoEAGLView& operator=(const TavoEAGLView&) = delete;

    /** Starts the display link unless it runs. */
    void start();
    void stopAnimation();
    /** One refresh: clears, sets the client up on the first call, lets it draw, presents. */
    void drawView();
    /** False (logged) when the framebuffer is incomplete. */
    bool createFramebuffer();
    void destroyFramebuffer();
    void setClient(OpenGLView* client) { client_ = client; }
    void setup();
    /** Rebuilds the framebuffer for the new size. */
    void setSize(int32_t width, int32_t height);

    int32_t backingWidth() const { return backingWidth_; }
    int32_t backingHeight() const { return backingHeight_; }
    bool isAnimating() const;
    platform::GLContext* context() const { return context_.get(); }
    const platform::Drawable& drawable() const { return *drawable_; }
    bool initialized() const { return initialized_; }

private:
    std::unique_ptr<platform::GLContext> context_;
    std::unique_ptr<platform::DisplayLink> displayLink_;
    std::unique_ptr<platform::Drawable> drawable_;
    int32_t width_;
    int32_t height_;
    int32_t backingWidth_ = 0;
    int32_t backingHeight_ = 0;
    uint32_t viewRenderbuffer_ = 0;
    uint32_t viewFramebuffer_ = 0;
    OpenGLView* client_ = nullptr;
    bool initialized_ = false;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
