#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Pixwell/Rendering/PWFrameDamage.h"
#include "Pixwell/Rendering/PWRenderTarget.h"
#include "Pixwell/Rendering/PWViewDelegate.h"
#include "platform/Geometry.h"
#include "platform/Sync.h"

namespace platform {
class Drawable;
}

namespace tonaro {

class PWDelegate;
class PWNodeGroup;
class PWTextureManager;
class PWThread;
class PWTouchHandler;

/** The scene graph's root: owns the top-level node groups, the texture manager and the
    touch handler, creates the framebuffers on the view's layer and draws one frame per
    display tick when a node asked for one. */
class Pixwell final : public PWRenderTarget, public PWViewDelegate {
public:
    /** With the shared render thread. */
    Pixwell();
    /** With a render thread of the caller's (tests); it must outlive the root. */
    explicit Pixwell(PWThread& renderThread);
    ~Pixwell() override;
    Pixwell(const Pixwell&) = delete;
    Pixwell& operator=(const Pixwell&) = delete;

    static Pixwell& sharedInstance();

    // Framebuffers

    /** Main thread. The first call creates the framebuffers on the layer, from the
        high-priority global queue; later calls do nothing. */
    void setViewLayer(platform::Drawable* layer) override;
    /** Nothing when they exist; otherwise creates them on the render context (blocking). */
    void createFramebuffer(platform::Drawable* layer);
    /** Deletes the framebuffers and renderbuffers that exist (on the render context). */
    void deleteFramebuffer();
    /** 0: draw into the layer's framebuffer; non-zero: a multisampled one (2 samples at
        most), when the driver has the extension, else 0 is kept. Choose before the first
        layout. */
    void setAntiAliasing(uint32_t antiAliasing);
    uint32_t antiAliasing() const { return antiAliasing_.load(); }

    // Running

    /** true starts the render thread with this root as its target, false stops it. Calls on
        several threads at once take turns, so the last one's state holds. */
    void setRunning(bool running);
    bool running() const { return running_.load(); }
    /** Observer of "animationsChanged": recompute animationsAreActive next frame. */
    void setAnimationsChanged();
    /** Render thread. One frame. */
    void render() override;
    platform::MonitorLock& monitor() override { return monitor_; }

    // Top-level groups

    /** A new group of the screen's size at depth z, owned by the root. */
    PWNodeGroup* addGroupAtZ(uint16_t z);
    /** nullptr: nothing; else empties the group and removes it. */
    void removeGroup(PWNodeGroup* group);
    /** Sorts the groups by ascending z and asks for a frame. */
    void sortGroups();

    // Accessors

    PWDelegate* delegate() const { return delegate_.load(); }
    void setDelegate(PWDelegate* delegate) { delegate_.store(delegate); }
    PWTextureManager& textureManager() const { return *textureManager_; }
    PWThread& renderThread() const { return renderThread_; }
    PWTouchHandler& touchHandler() const { return *touchHandler_; }
    float screenScale() const { return screenScale_; }
    /** Drawable size in pixels; the longer side is the width until the framebuffers exist. */
    platform::CGSize screenSize() const { return {screenWidth_.load(), screenHeight_.load()}; }
    /** GL names of the display framebuffer and its colour renderbuffer; 0 = none. */
    uint32_t frameBuffer() const { return frameBuffer_.load(); }
    /** Render thread: what the last drawn frame drew again (the whole screen, or rectangles). */
    const PWFrameDamage& frameDamage() const { return damage_; }
    uint32_t renderBuffer() const { return renderBuffer_.load(); }

private:
    void createFramebufferOnContext(platform::Drawable* layer);
    void setFixedGlState(int width, int height);
    void animateGroups();
    /** A shown group waits for its pre-render pass. */
    bool groupAsksForPreRender();
    /** Render thread, under the GL lock. */
    void preRenderGroups();
    /** Draws what changed and presents it; false when the layer's picture stayed as it was, so
        that nothing was presented. */
    bool drawFrame();
    /** Draws the visible groups into the bound framebuffer (clipped by the scissor box when on). */
    void drawGroups();

    platform::MonitorLock monitor_; // held for a whole frame
    std::atomic<PWDelegate*> delegate_{nullptr};
    std::mutex runningLock_;           // held through a start or stop of the render thread
    std::atomic<bool> running_{false}; // changed under runningLock_
    std::unique_ptr<PWTextureManager> textureManager_;
    PWThread& renderThread_;
    std::atomic<uint32_t> antiAliasing_{0};
    std::atomic<uint32_t> frameBuffer_{0};
    std::atomic<uint32_t> frameBufferAA_{0};
    std::atomic<uint32_t> renderBuffer_{0};
    std::atomic<uint32_t> renderBufferAA_{0};
    std::atomic<platform::Drawable*> layer_{nullptr}; // not owned; presented to

    platform::Semaphore groupsLock_{1, platform::LockKind::kGroupList};
    std::vector<std::shared_ptr<PWNodeGroup>> groups_; // guarded by groupsLock_
    bool requireGroupSorting_ = false;                 // guarded by groupsLock_
    bool animationsAreActive_ = false;                 // render thread
    PWFrameDamage damage_;                             // render thread, under groupsLock_
    std::atomic<bool> animationsChanged_{false};

    float screenScale_;
    std::atomic<double> screenWidth_{0};
    std::atomic<double> screenHeight_{0};
    std::unique_ptr<PWTouchHandler> touchHandler_;
    std::atomic<bool> frameBufferInitialized_{false};
};

} // namespace tonaro
