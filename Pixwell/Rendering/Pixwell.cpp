/*
 * Owns the top-level groups and the framebuffers, and turns each display tick into a frame or a
 * skipped one. The first layer handed over leads to framebuffers built under the GL lock, while
 * setRunning() makes the render thread call render(). A tick animates, pre-renders and sorts the
 * groups first, because each of these steps can ask for a redraw, and only then decides whether to
 * draw. The group list is shared between threads under groupsLock_, which is taken after the GL
 * lock when both are needed.
 */
#include "Pixwell/Rendering/Pixwell.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <random>
#include <span>

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWDelegate.h"
#include "Pixwell/Rendering/PWFrameClip.h"
#include "Pixwell/Rendering/PWRenderBatch.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "platform/Dispatch.h"
#include "platform/GLContext.h"
#include "platform/GLExtensions.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"

namespace tonaro {

namespace {

constexpr const char* kAnimationsChangedNotification = "animationsChanged";
constexpr const char* kMultisampleExtension = "GL_APPLE_framebuffer_multisample";
constexpr GLint kMaxAntiAliasingSamples = 2;

/** Clears the bound framebuffer, inside the scissor when it is on. */
void clearUnderDriverLock() {
    const std::lock_guard<std::mutex> drawing(platform::GLContext::driverLock());
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace

Pixwell::Pixwell() : Pixwell(PWThread::sharedInstance()) {}

Pixwell::Pixwell(PWThread& renderThread)
    : textureManager_(std::make_unique<PWTextureManager>(renderThread)), renderThread_(renderThread) {
    srandom(std::random_device{}());
    const platform::ScreenInfo screen = platform::Screen::main();
    screenScale_ = screen.scale;
    const double w = screen.width * screen.scale, h = screen.height * screen.scale;
    // An estimate from the screen, used until createFramebufferOnContext() stores the size the
    // renderbuffer really got.
    screenWidth_.store(std::max(w, h)); // landscape: the longer side is the width
    screenHeight_.store(std::min(w, h));
    textureManager_->setScreenRect(platform::CGRectMake(0, 0, screenWidth_.load(), screenHeight_.load()));
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kAnimationsChangedNotification, nullptr,
        [this](const platform::Notification&) { setAnimationsChanged(); });
    touchHandler_ = std::make_unique<PWTouchHandler>();
}

Pixwell::~Pixwell() {
    // The observer goes first because its handler captures this. The thread is stopped before the
    // framebuffers and groups go, since its ticks use both.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    delegate_.store(nullptr);
    if (running_) renderThread_.stop();
    deleteFramebuffer();
    platform::SemaphoreGuard guard(groupsLock_);
    groups_.clear();
}

Pixwell& Pixwell::sharedInstance() {
    static Pixwell* instance = new Pixwell(); // lives for the process
    return *instance;
}

// Framebuffers

void Pixwell::setViewLayer(platform::Drawable* layer) {
    // The exchange lets just the first layout through, so later ones cost nothing. The GL work
    // goes to a global queue, so the calling thread does not wait here for a frame that holds the
    // GL lock.
    if (frameBufferInitialized_.exchange(true)) return;
    platform::DispatchQueue::global(platform::QueuePriority::High).async([this, layer] {
        deleteFramebuffer();
        createFramebuffer(layer);
    });
}

void Pixwell::createFramebuffer(platform::Drawable* layer) {
    // A framebuffer that already exists is kept, which is why setViewLayer() deletes before it
    // creates.
    if (frameBuffer_.load() != 0 || !layer) return;
    renderThread_.runBlock([this, layer] { createFramebufferOnContext(layer); });
}

void Pixwell::createFramebufferOnContext(platform::Drawable* layer) {
    const auto& gl = platform::GLExtensions::get();
    platform::GLContext* context = platform::GLContext::current();
    if (!context || !gl.glGenFramebuffersOES) return; // no driver: nothing is shown
    GLuint fb = 0, rb = 0;
    gl.glGenFramebuffersOES(1, &fb);
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, fb);
    gl.glGenRenderbuffersOES(1, &rb);
    gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, rb);
    context->renderbufferStorage(*layer);
    // The storage came from the layer, so its size is read back. The multisampled buffer below
    // takes the same width and height, and the projection and scene size follow it.
    GLint width = 0, height = 0;
    gl.glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &width);
    gl.glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &height);
    gl.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, rb);
    frameBuffer_.store(fb);
    renderBuffer_.store(rb);
    if (antiAliasing_.load() != 0 && gl.glRenderbufferStorageMultisampleAPPLE) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES_APPLE, &maxSamples);
        // The antialiasing setting only switches multisampling on; the sample count comes from
        // here. A driver maximum of 4 gives 2 samples, a maximum of 1 gives 1.
        const GLint samples = std::min(maxSamples, kMaxAntiAliasingSamples);
        GLuint fbAA = 0, rbAA = 0;
        gl.glGenFramebuffersOES(1, &fbAA);
        gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, fbAA);
        gl.glGenRenderbuffersOES(1, &rbAA);
        gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, rbAA);
        gl.glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER_OES, samples, GL_RGBA8_OES, width, height);
        gl.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                        rbAA);
        frameBufferAA_.store(fbAA);
        renderBufferAA_.store(rbAA);
    }
    screenWidth_.store(width);
    screenHeight_.store(height);
    layer_.store(layer);
    setFixedGlState(width, height);
    renderThread_.setRequireRendering(true); // a new framebuffer holds no frame yet
}

// Sets the state that drawing relies on and that is not set again per frame, so code that changes
// any of it has to put it back, as drawFrame() does with the scissor test.
void Pixwell::setFixedGlState(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, GLfloat(width), 0, GLfloat(height), -1, 1); // one unit per pixel, origin bottom-left
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glEnable(GL_BLEND);
    // Half-transparent red is stored as (0.5, 0, 0, 0.5); over white it gives 0.5 + 0.5 * 1 = 1
    // for red and 0 + 0.5 * 1 = 0.5 for green and blue.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // colours are premultiplied
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Returns before runBlock() when there is nothing to delete, so no GL context is needed for that
// case. Otherwise each name is exchanged for 0 before its object is deleted, so a repeated call
// cannot delete the same name twice, and createFramebuffer() may build again.
void Pixwell::deleteFramebuffer() {
    if (!frameBuffer_.load() && !frameBufferAA_.load() && !renderBuffer_.load() && !renderBufferAA_.load())
        return;
    renderThread_.runBlock([this] {
        const auto& gl = platform::GLExtensions::get();
        if (!gl.glDeleteFramebuffersOES) return;
        for (auto* name : {&frameBuffer_, &frameBufferAA_}) {
            const GLuint fb = name->exchange(0);
            if (fb) gl.glDeleteFramebuffersOES(1, &fb);
        }
        for (auto* name : {&renderBuffer_, &renderBufferAA_}) {
            const GLuint rb = name->exchange(0);
            if (rb) gl.glDeleteRenderbuffersOES(1, &rb);
        }
    });
}

// The extension can only be asked for with a context current, hence the runBlock(); switching off
// needs no GL. An unsupported request is stored as 0. The multisampled buffers are made along with
// the framebuffer, so a non-zero value has to be set before that.
void Pixwell::setAntiAliasing(uint32_t antiAliasing) {
    if (antiAliasing == antiAliasing_.load()) return;
    bool supported = false;
    if (antiAliasing != 0)
        renderThread_.runBlock(
            [&supported] { supported = platform::GLExtensions::supports(kMultisampleExtension); });
    antiAliasing_.store(supported ? antiAliasing : 0);
}

// Running

void Pixwell::setRunning(bool running) {
    // Held across both the flag and the start or stop, so that two callers cannot leave running_
    // saying one thing and the thread doing another. Repeating the current value does nothing.
    const std::lock_guard<std::mutex> turn(runningLock_);
    if (running == running_.load()) return;
    running_.store(running);
    if (running)
        renderThread_.startWithTarget(this);
    else
        renderThread_.stop();
}

void Pixwell::render() {
    animateGroups();
    // Animations change nodes through their setters, which count the changes.
    if (animationsAreActive_ && !renderThread_.requireRendering())
        renderThread_.requireRenderingOfCountedChange();
    if (PWDelegate* delegate = delegate_.load()) delegate->preRender();
    // The flag is copied under the lock and the lock released, because sortGroups() takes
    // groupsLock_ itself.
    bool sort;
    {
        platform::SemaphoreGuard guard(groupsLock_);
        sort = requireGroupSorting_;
    }
    if (sort) sortGroups();
    preRenderGroups();
    // Read last, after the animations, the delegate, the sorting and the pre-render pass have had
    // their chance to ask for a frame.
    if (!renderThread_.requireRendering()) {
        renderThread_.setFrameSkipped(true);
        return;
    }
    renderThread_.setRequireRendering(false); // a request made while drawing asks for the next frame
    if (drawFrame())
        renderThread_.measureFps();
    else
        renderThread_.setFrameSkipped(true); // nothing to show: the link may rest
}

void Pixwell::setAnimationsChanged() {
    // Set before the wake, so that the tick it brings finds the flag.
    animationsChanged_.store(true);
    renderThread_.wake();
}

// The answer to whether animations are active is kept between ticks and worked out again only
// after setAnimationsChanged(). The flag is cleared before the groups are asked, so a change
// reported meanwhile is seen at the next tick. A hidden group's animate request is not taken here.
// groupsLock_ is held during animate(), and addGroupAtZ() and removeGroup() take it too, so
// neither may be called from there.
void Pixwell::animateGroups() {
    platform::SemaphoreGuard guard(groupsLock_);
    if (animationsChanged_.exchange(false)) {
        animationsAreActive_ = std::any_of(groups_.begin(), groups_.end(), [](const auto& group) {
            return group->visible() && group->areAnimationsActive();
        });
    }
    for (const auto& group : groups_)
        if (group->visible() && group->takeAnimateRequest()) group->animate();
}

bool Pixwell::groupAsksForPreRender() {
    platform::SemaphoreGuard guard(groupsLock_);
    return std::any_of(groups_.begin(), groups_.end(),
                       [](const auto& group) { return group->visible() && group->preRenderRequested(); });
}

void Pixwell::preRenderGroups() {
    // Spares a tick without requests the GL lock. groupsLock_ is free again before runBlock(),
    // which keeps the lock order, and the pass tests each group anew because requests may have
    // changed in between.
    if (!groupAsksForPreRender()) return;
    // Under the GL lock, as the drawing: the pass takes the groups', the nodes' and the models'
    // locks after it (PWThread::openGlLock()), so the GL work it nests (a grown buffer, an
    // upload) waits for no thread that holds the GL lock and waits for one of those.
    renderThread_.runBlock([this] {
        platform::SemaphoreGuard guard(groupsLock_);
        for (const auto& group : groups_)
            if (group->visible() && group->takePreRenderRequest()) group->preRender();
    });
}

// Draws under the GL lock in one of three ways: the whole screen, each damaged rectangle, or
// nothing when no damage was found. It then resolves multisampling if used and presents. The
// result is false only when presenting fails, which makes render() mark the frame as skipped.
bool Pixwell::drawFrame() {
    bool presented = true; // without a layer the frame counts as shown
    renderThread_.runBlock([this, &presented] {
        const auto& gl = platform::GLExtensions::get();
        // The buffer is tested as well as the setting, since the setting can be on while no
        // multisampled buffer exists.
        const bool aa = antiAliasing_.load() != 0 && frameBufferAA_.load() != 0;
        if (gl.glBindFramebufferOES)
            gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, aa ? frameBufferAA_.load() : frameBuffer_.load());
        // Taken before the groups are compared: a request made meanwhile is for the next frame.
        const bool wholeRequested = renderThread_.takeWholeFrameRequest();
        {
            platform::SemaphoreGuard guard(groupsLock_);
            // The multisampled buffer is discarded after each resolve: nothing of it is kept.
            damage_.collect(groups_, screenSize(), wholeRequested || aa);
        }
        if (damage_.whole()) {
            clearUnderDriverLock();
            drawGroups();
        } else if (!damage_.rects().empty()) {
            // The framebuffer keeps the last frame: only the damaged rectangles are drawn again.
            glEnable(GL_SCISSOR_TEST);
            for (const PWFrameDamage::Rect& rect : damage_.rects()) {
                // Stays in scope until drawGroups() has returned, so the clip tests there belong
                // to this rectangle.
                const PWFrameClip::Pass pass(damage_, rect);
                // Damage holds corners while glScissor takes a size: corners (10, 20) and (110,
                // 70) become origin (10, 20), width 100, height 50. The scissor is set before the
                // clear, which would otherwise wipe pixels outside the rectangle.
                glScissor(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
                clearUnderDriverLock();
                drawGroups();
            }
            glDisable(GL_SCISSOR_TEST);
        }
        if (aa) {
            const std::lock_guard<std::mutex> drawing(platform::GLContext::driverLock());
            glDisable(GL_SCISSOR_TEST);
            // The multisampled buffer is the source of the resolve and the plain one its target;
            // afterwards the plain one is bound for both again.
            gl.glBindFramebufferOES(GL_READ_FRAMEBUFFER_APPLE, frameBufferAA_.load());
            gl.glBindFramebufferOES(GL_DRAW_FRAMEBUFFER_APPLE, frameBuffer_.load());
            gl.glResolveMultisampleFramebufferAPPLE();
            const GLenum attachments[] = {GL_COLOR_ATTACHMENT0_OES};
            if (gl.glDiscardFramebufferEXT)
                gl.glDiscardFramebufferEXT(GL_READ_FRAMEBUFFER_APPLE, 1, attachments);
            gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, frameBuffer_.load());
        }
        // The plain colour buffer is the one with the layer's storage, so it is bound for
        // presenting even after a multisampled frame.
        if (gl.glBindRenderbufferOES) gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderBuffer_.load());
        platform::GLContext* context = platform::GLContext::current();
        platform::Drawable* layer = layer_.load();
        if (!context || !layer) return;
        if (damage_.whole()) {
            presented = context->present(*layer);
            return;
        }
        // The window is given what changed: a frame that drew nothing shows only overlay changes.
        std::array<platform::GLContext::PixelRect, PWFrameDamage::kMaxRects> rects;
        size_t count = 0;
        for (const PWFrameDamage::Rect& r : damage_.rects())
            if (count < rects.size()) rects[count++] = {r.x0, r.y0, r.x1, r.y1};
        presented = context->presentChanged(*layer, std::span(rects.data(), count));
    });
    return presented;
}

// Runs once per damaged rectangle, so possibly several times in a frame. The batch begins and ends
// within each call, before the caller moves the scissor. The white colour leaves textures
// unchanged under the modulate mode. The caller must hold the GL lock, which guards the batch.
void Pixwell::drawGroups() {
    glColor4f(1, 1, 1, 1);
    glPushMatrix();
    PWRenderBatch& batch = renderThread_.renderBatch();
    batch.beginFrame();
    {
        platform::SemaphoreGuard guard(groupsLock_);
        for (const auto& group : groups_)
            if (group->isVisible() && !PWFrameClip::leavesOut(*group)) group->render();
    }
    batch.endFrame();
    glPopMatrix();
}

// Top-level groups

PWNodeGroup* Pixwell::addGroupAtZ(uint16_t z) {
    // Built before the lock is taken, which keeps the hold short. The list shares ownership, and
    // the returned plain pointer does not keep the group alive after removal.
    auto group = std::make_shared<PWNodeGroup>(textureManager_.get());
    group->setZ(z);
    group->setSize(screenSize());
    platform::SemaphoreGuard guard(groupsLock_);
    groups_.push_back(group);
    requireGroupSorting_ = true;
    return group.get();
}

void Pixwell::removeGroup(PWNodeGroup* group) {
    if (!group) return;
    platform::SemaphoreGuard guard(groupsLock_);
    // Runs before the list is searched, so the pointer must still refer to a live group; one that
    // is not in the list is emptied too.
    group->removeAllNodes();
    auto it =
        std::find_if(groups_.begin(), groups_.end(), [group](const auto& g) { return g.get() == group; });
    if (it != groups_.end()) groups_.erase(it);
    // Removal leaves the order intact, but sortGroups() is also what asks for the whole redraw
    // that takes the group off the screen.
    requireGroupSorting_ = true;
}

void Pixwell::sortGroups() {
    platform::SemaphoreGuard guard(groupsLock_);
    PWNodeTemplate::sortByZ(groups_); // equal z: the order they were added in
    requireGroupSorting_ = false;
    // A new order is no change that a node counted, so the whole screen is asked for.
    renderThread_.setRequireRendering(true);
}

} // namespace tonaro
