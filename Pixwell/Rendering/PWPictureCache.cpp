#include "Pixwell/Rendering/PWPictureCache.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "Pixwell/Rendering/PWFrameClip.h"
#include "Pixwell/Rendering/PWRenderBatch.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "platform/GLExtensions.h"
#include "platform/Geometry.h"

namespace tonaro {

namespace {

/** Lines and the rasteriser's rounding reach this far beyond the vertices, in pixels. */
constexpr int kCaptureMargin = 1;
/** A picture of more parts draws as one quad. */
constexpr size_t kMaxDrawnParts = 24;
/** Frames a picture is drawn whole after its capture before its texels are read back. */
constexpr int kFramesBeforeParts = 2;

/** x' = x + t: no rotation, scale or projection in the model-view matrix. */
bool isTranslation(const GLfloat* m) {
    static constexpr int kIdentityPart[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15};
    static constexpr GLfloat kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return std::all_of(std::begin(kIdentityPart), std::end(kIdentityPart),
                       [m](int i) { return m[i] == kIdentity[i]; });
}

bool hasFrameBuffers() {
    const platform::GLExtensions& gl = platform::GLExtensions::get();
    return gl.glGenFramebuffersOES && gl.glBindFramebufferOES && gl.glFramebufferTexture2DOES &&
           gl.glCheckFramebufferStatusOES && gl.glDeleteFramebuffersOES;
}

} // namespace

// Key

PWPictureCache::Key& PWPictureCache::Key::add(double value) {
    return add(std::bit_cast<uint64_t>(value));
}

PWPictureCache::Key& PWPictureCache::Key::add(uint64_t value) {
    if (count_ < kMaxFields) {
        fields_[count_++] = value;
        return *this;
    }
    // Later values fold into the last field (the finaliser of a 64-bit mixing hash).
    uint64_t h = (fields_[kMaxFields - 1] ^ value) + 0x9e3779b97f4a7c15ull + (uint64_t(++folded_) << 1);
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    fields_[kMaxFields - 1] = h ^ (h >> 31);
    return *this;
}

PWPictureCache::Key& PWPictureCache::Key::add(const PWColor& color) {
    return add(double(color.r())).add(double(color.g())).add(double(color.b())).add(double(color.alpha()));
}

PWPictureCache::Key& PWPictureCache::Key::addTexture(const PWTexture* texture) {
    return add(texture).add(uint64_t(texture && texture->loaded()));
}

bool PWPictureCache::Key::operator==(const Key& other) const {
    return count_ == other.count_ && folded_ == other.folded_ && std::equal(fields_.begin(), fields_.begin() + ptrdiff_t(count_), other.fields_.begin());
}

// Bounds

void PWPictureCache::Bounds::include(float x, float y) {
    if (empty()) {
        left = right = x;
        bottom = top = y;
        // A single point still covers pixels: the margin of the capture takes them.
        right = std::nextafter(x, HUGE_VALF);
        top = std::nextafter(y, HUGE_VALF);
        return;
    }
    left = std::min(left, x);
    right = std::max(right, x);
    bottom = std::min(bottom, y);
    top = std::max(top, y);
}

void PWPictureCache::Bounds::include(const platform::CGRect& rect, double grow) {
    include(float(rect.origin.x - grow), float(rect.origin.y - grow));
    include(float(rect.origin.x + rect.size.width + grow), float(rect.origin.y + rect.size.height + grow));
}

void PWPictureCache::Bounds::include(const PWVBO& vbo) {
    if (!vbo.data) return;
    for (uint32_t i = 0; i < std::min(vbo.count, vbo.allocated); ++i) {
        float xy[2];
        std::memcpy(xy, vbo.data + size_t(i) * vbo.dataStructSize + vbo.dataStructOffsetP, sizeof xy);
        include(xy[0], xy[1]);
    }
}

// Cache

PWPictureCache::PWPictureCache(PWThread* thread) : thread_(thread) {}

PWPictureCache::~PWPictureCache() {
    release();
}

void PWPictureCache::release() {
    invalidate();
    if (!thread_ || (texture_ == 0 && frameBuffer_ == 0)) return;
    const GLuint texture = std::exchange(texture_, 0), frameBuffer = std::exchange(frameBuffer_, 0);
    textureWidth_ = textureHeight_ = 0;
    thread_->runBlockAfterRendering([texture, frameBuffer] {
        if (frameBuffer != 0) platform::GLExtensions::get().glDeleteFramebuffersOES(1, &frameBuffer);
        if (texture != 0) glDeleteTextures(1, &texture);
    });
}

PWPictureCache::Step PWPictureCache::prepare(const Key& nodeKey) {
    drewCached_ = false;
    PWRenderBatch* batch = PWRenderBatch::active();
    GLfloat modelView[16], projection[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    if (!thread_ || !batch || !batch->blendsPremultiplied() || !isTranslation(modelView) || !hasFrameBuffers()) {
        invalidate();
        return Step::kDirect;
    }
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    GLint viewport[4], frameBuffer = 0;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &frameBuffer);
    Key key = nodeKey;
    key.add(double(modelView[12])).add(double(modelView[13]));
    for (int i : {0, 5, 12, 13})
        key.add(double(projection[i]));
    for (GLint v : viewport)
        key.add(uint64_t(uint32_t(v)));
    key.add(uint64_t(uint32_t(frameBuffer)));
    if (!keyed_ || !(key == key_)) {
        key_ = key;
        keyed_ = true;
        valid_ = false;
        return Step::kDirect;
    }
    translation_[0] = modelView[12];
    translation_[1] = modelView[13];
    std::copy(std::begin(viewport), std::end(viewport), viewport_);
    return valid_ ? Step::kCached : Step::kCapture;
}

bool PWPictureCache::beginCapture(const Bounds& bounds) {
    const int x0 = std::max(viewport_[0], int(std::floor(translation_[0] + bounds.left)) - kCaptureMargin);
    const int y0 = std::max(viewport_[1], int(std::floor(translation_[1] + bounds.bottom)) - kCaptureMargin);
    const int x1 = std::min(viewport_[0] + viewport_[2], int(std::ceil(translation_[0] + bounds.right)) + kCaptureMargin);
    const int y1 = std::min(viewport_[1] + viewport_[3], int(std::ceil(translation_[1] + bounds.top)) + kCaptureMargin);
    if (bounds.empty() || x1 <= x0 || y1 <= y0) {
        rect_ = {}; // nothing shows: the frames at rest draw nothing
        valid_ = true;
        return false;
    }
    PWRenderBatch::prepareDirectDraw(); // what is pending goes to the frame's own buffer
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previousFrameBuffer_);
    if (!ensureTexture(x1 - x0, y1 - y0)) return false;
    rect_ = {x0, y0, x1 - x0, y1 - y0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor_);
    scissor_ = glIsEnabled(GL_SCISSOR_TEST);
    if (scissor_) {
        glGetIntegerv(GL_SCISSOR_BOX, scissorBox_);
        glDisable(GL_SCISSOR_TEST);
    }
    platform::GLExtensions::get().glBindFramebufferOES(GL_FRAMEBUFFER_OES, frameBuffer_);
    // The screen's transform stays; the viewport moves so that screen pixel (x0, y0) is texel (0, 0).
    glViewport(viewport_[0] - x0, viewport_[1] - y0, viewport_[2], viewport_[3]);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // A frame's pass clips the screen, not the picture: the whole content is captured.
    const bool frameClipped = PWFrameClip::active();
    frameClipWasAside_ = PWFrameClip::setAside(true);
    if (scissor_ && !frameClipped) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(scissorBox_[0] - x0, scissorBox_[1] - y0, scissorBox_[2], scissorBox_[3]);
    }
    return true;
}

void PWPictureCache::endCapture() {
    PWRenderBatch::prepareDirectDraw(); // the content's pending draws go into the texture
    // Until its texels are read back, frames later, the picture draws whole.
    parts_.setWhole(rect_.width, rect_.height);
    partsKnown_ = false;
    framesCached_ = 0;
    platform::GLExtensions::get().glBindFramebufferOES(GL_FRAMEBUFFER_OES, GLuint(previousFrameBuffer_));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    glClearColor(clearColor_[0], clearColor_[1], clearColor_[2], clearColor_[3]);
    if (scissor_) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(scissorBox_[0], scissorBox_[1], scissorBox_[2], scissorBox_[3]);
    }
    PWFrameClip::setAside(frameClipWasAside_);
    valid_ = true;
}

void PWPictureCache::findParts() {
    partsKnown_ = true;
    PWRenderBatch::prepareDirectDraw(); // what is pending goes to the frame's own buffer
    const platform::GLExtensions& gl = platform::GLExtensions::get();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, frameBuffer_);
    // One buffer for every picture of the thread: the texels are needed only here.
    thread_local std::vector<uint8_t> texels;
    texels.resize(size_t(rect_.width) * size_t(rect_.height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, rect_.width, rect_.height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    const bool read = glGetError() == GL_NO_ERROR;
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, GLuint(previous));
    if (read) parts_.find(texels.data(), rect_.width, rect_.height); // else it stays whole
}

void PWPictureCache::drawCached() {
    drewCached_ = true;
    if (rect_.width <= 0 || rect_.height <= 0) return;
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    glColor4f(1, 1, 1, 1);
    glPushMatrix();
    glLoadIdentity();
    // Read back once the picture held for a few frames, so the capture's own frame waits for
    // nothing and a picture that keeps changing never pays.
    PWRenderBatch* active = PWRenderBatch::active();
    if (!partsKnown_ && ++framesCached_ > kFramesBeforeParts && active &&
        active->takeReadback(size_t(rect_.width) * size_t(rect_.height)))
        findParts();
    PWRenderBatch::bindTexture(texture_);
    const std::vector<PWPictureParts::Part>& parts = parts_.parts();
    if (parts.size() <= kMaxDrawnParts) {
        // Opaque texels replace what is below them, blended or not.
        for (const PWPictureParts::Part& part : parts) {
            if (part.opaque) PWRenderBatch::setBlending(false);
            drawPart(part);
            if (part.opaque) PWRenderBatch::setBlending(true);
        }
    } else if (!parts.empty()) {
        // Many small parts cost more to draw than their blending saves: one quad around them,
        // whose opaque parts still hide what was drawn before.
        drawPart(parts_.around());
        if (PWRenderBatch* batch = PWRenderBatch::active())
            for (const PWPictureParts::Part& part : parts)
                if (part.opaque)
                    batch->addOpaqueArea(GLfloat(rect_.x + part.x), GLfloat(rect_.y + part.y),
                                         GLfloat(rect_.x + part.x + part.width), GLfloat(rect_.y + part.y + part.height));
    }
    PWRenderBatch::bindTexture(0);
    glPopMatrix();
    glColor4f(color[0], color[1], color[2], color[3]);
}

void PWPictureCache::drawPart(const PWPictureParts::Part& part) {
    const auto x0 = GLfloat(rect_.x + part.x), y0 = GLfloat(rect_.y + part.y);
    const auto x1 = x0 + GLfloat(part.width), y1 = y0 + GLfloat(part.height);
    const GLfloat u0 = GLfloat(part.x) / GLfloat(rect_.width), v0 = GLfloat(part.y) / GLfloat(rect_.height);
    const GLfloat u1 = GLfloat(part.x + part.width) / GLfloat(rect_.width);
    const GLfloat v1 = GLfloat(part.y + part.height) / GLfloat(rect_.height);
    // x, y, u, v: bottom-left, bottom-right, top-left, top-right; texel rows run upward.
    const GLfloat quad[16] = {x0, y0, u0, v0, x1, y0, u1, v0, x0, y1, u0, v1, x1, y1, u1, v1};
    PWRenderBatch* batch = PWRenderBatch::active();
    if (batch && batch->addQuad(quad, PWRenderBatch::Texels::kAsTheyAre)) return;
    PWRenderBatch::beginDirectDraw();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 4 * sizeof(GLfloat), quad);
    glTexCoordPointer(2, GL_FLOAT, 4 * sizeof(GLfloat), quad + 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

bool PWPictureCache::ensureTexture(int width, int height) {
    if (texture_ != 0 && width == textureWidth_ && height == textureHeight_) return true;
    const platform::GLExtensions& gl = platform::GLExtensions::get();
    if (texture_ == 0) glGenTextures(1, &texture_);
    if (frameBuffer_ == 0) gl.glGenFramebuffersOES(1, &frameBuffer_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    PWRenderBatch::invalidateGlState(); // the binding above is not the frame's
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, frameBuffer_);
    gl.glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture_, 0);
    const bool complete = gl.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, GLuint(previousFrameBuffer_));
    textureWidth_ = complete ? width : 0;
    textureHeight_ = complete ? height : 0;
    return complete;
}

} // namespace tonaro
