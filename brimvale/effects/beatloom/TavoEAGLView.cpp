/*
 * Owns a GL context, a framebuffer with one colour renderbuffer and a display link whose ticks
 * call drawView(). Each tick makes the context current, clears, lets the client draw and presents
 * the renderbuffer. If no context could be made, the link still ticks, but drawing and framebuffer
 * calls return early.
 */
#include "brimvale/effects/beatloom/TavoEAGLView.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstdio>

#include "brimvale/effects/beatloom/OpenGLView.h"
#include "platform/DisplayLink.h"
#include "platform/GLExtensions.h"
#include "platform/RunLoop.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

TavoEAGLView::TavoEAGLView(int32_t width, int32_t height) : width_(width), height_(height) {
    context_ = platform::GLContext::create(platform::GLContext::Api::ES2);
    if (context_ != nullptr) {
        platform::GLContext::makeCurrent(context_.get());
    }
    // Only the requested size; with a context, createFramebuffer() replaces it by the size the
    // renderbuffer really got.
    backingWidth_ = width;
    backingHeight_ = height;
    createFramebuffer();
    setup();
    start();
}

// The link goes first because its callback uses this view. The context has to be current for the
// deletes to reach its own objects.
TavoEAGLView::~TavoEAGLView() {
    stopAnimation();
    if (context_ != nullptr) {
        platform::GLContext::makeCurrent(context_.get());
        destroyFramebuffer();
        platform::GLContext::makeCurrent(nullptr);
    }
}

void TavoEAGLView::start() {
    // The existence of the link marks a started view, so a second call adds no second callback.
    if (displayLink_ != nullptr) {
        return;
    }
    displayLink_ =
        std::make_unique<platform::DisplayLink>(platform::RunLoop::current(), [this] { drawView(); });
    displayLink_->setFrameInterval(1);
    displayLink_->start();
}

void TavoEAGLView::stopAnimation() {
    if (displayLink_ != nullptr) {
        displayLink_->invalidate();
        displayLink_.reset();
    }
}

bool TavoEAGLView::isAnimating() const {
    return displayLink_ != nullptr && displayLink_->isRunning();
}

void TavoEAGLView::drawView() {
    if (context_ == nullptr) {
        return;
    }
    const auto& gl = platform::GLExtensions::get();
    platform::GLContext::makeCurrent(context_.get());
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, viewFramebuffer_);
    glViewport(0, 0, width_, height_);
    glClearColor(0.5f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Happens once, on the first frame drawn with a context and for the client set by then. A
    // client exchanged later gets its setup() only through a separate call of
    // TavoEAGLView::setup().
    if (!initialized_) {
        initialized_ = true;
        setup();
    }
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (client_ != nullptr) {
        client_->draw();
    }
    // The client may have bound another renderbuffer, so the view's own is bound again before
    // presenting.
    gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, viewRenderbuffer_);
    context_->present(*drawable_);
}

bool TavoEAGLView::createFramebuffer() {
    // Made even without a context, so that drawable() has an object to refer to.
    drawable_ = std::make_unique<platform::Drawable>(backingWidth_, backingHeight_);
    if (context_ == nullptr) {
        return false;
    }
    const auto& gl = platform::GLExtensions::get();
    gl.glGenFramebuffersOES(1, &viewFramebuffer_);
    gl.glGenRenderbuffersOES(1, &viewRenderbuffer_);
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, viewFramebuffer_);
    gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, viewRenderbuffer_);
    // The storage takes its size from the drawable, which is why width and height are read back
    // only after this.
    context_->renderbufferStorage(*drawable_);
    gl.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                    viewRenderbuffer_);
    GLint width = 0, height = 0;
    gl.glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &width);
    gl.glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &height);
    backingWidth_ = width;
    backingHeight_ = height;
    const GLenum status = gl.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
    if (status != GL_FRAMEBUFFER_COMPLETE_OES) {
        std::fprintf(stderr, "failed to make complete framebuffer object %x\n", status);
        return false;
    }
    return true;
}

void TavoEAGLView::destroyFramebuffer() {
    if (context_ == nullptr) {
        return;
    }
    const auto& gl = platform::GLExtensions::get();
    gl.glDeleteFramebuffersOES(1, &viewFramebuffer_);
    // GL ignores the name 0 in a delete, so calling this twice does no harm.
    viewFramebuffer_ = 0;
    gl.glDeleteRenderbuffersOES(1, &viewRenderbuffer_);
    viewRenderbuffer_ = 0;
}

void TavoEAGLView::setup() {
    if (client_ != nullptr) {
        client_->setup();
    }
}

void TavoEAGLView::setSize(int32_t width, int32_t height) {
    // The old objects go before createFramebuffer() overwrites their names, which would otherwise
    // be lost. The view's context is expected to be current, since nothing here makes it so.
    destroyFramebuffer();
    width_ = width;
    height_ = height;
    backingWidth_ = width;
    backingHeight_ = height;
    createFramebuffer();
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
