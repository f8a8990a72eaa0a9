#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "Pixwell/Nodes/PWNodeTemplate.h"
#include "platform/Geometry.h"

namespace platform {
class DispatchQueue;
}

namespace tonaro {

class Pixwell;
class PWNodeGroup;
class PWTouch;

/** The base of every top-level view: one group of scene-graph nodes at the view's depth,
    its visibility and frame, and the touches it holds.

    Threads: the main thread owns a view. It lays the view out; the view's notices reach it
    there (NotificationCenter::observeOnMain: at once for a notice posted on the main thread,
    else through the main queue) and its deferred work runs on the main queue (afterOnMain).
    Touches come in on the touch queue, which hands each to the main thread and waits for it
    (GuiController); a hold timer fires on the touch queue, in its place among the touches, and
    likewise hands its work to the main thread (afterOnTouchQueue). A touch handler shows what
    it changed at once rather than through its notices. The render thread only draws the nodes
    and steps their animations; the layout that follows a sliding panel runs on the main thread
    (GuiController::frameStep, which GuiController::preRender queues). Slow work (disk, audio,
    loading) may run on other queues; what it changes in a view is handed to the main thread. A
    panel's pictures load and unload on the render thread (setVisibleLoadingPictures). */
class ViewTemplate {
public:
    /** Seconds a view released while its group animates keeps the group on screen. */
    static constexpr double kDeferredRemovalSeconds = 0.4;

    /** Takes the shared scene-graph root; no group yet. */
    ViewTemplate();
    /** With a root of the caller's (tests). */
    explicit ViewTemplate(Pixwell& pixwell);
    virtual ~ViewTemplate();
    ViewTemplate(const ViewTemplate&) = delete;
    ViewTemplate& operator=(const ViewTemplate&) = delete;

    /** Any thread may ask (the app scripts wait for a view to show). */
    bool visible() const { return visible_.load(); }
    /** A changed value is stored and passed on to the root group. */
    virtual void setVisible(bool visible);
    /** A rectangle other than the root group's frame becomes its position and size. */
    virtual void setFrame(const platform::CGRect& frame);
    PWNodeGroup* rootGroup() const { return rootGroup_; }

    /** Views that scroll lists answer true while they scroll. */
    virtual bool isScrolling() const { return false; }
    virtual void updateScrollbars() {}

    // Touches; a subclass that overrides began or ended keeps the held set itself

    virtual void touchBegan(const PWTouch& touch);
    virtual void touchMoved(const PWTouch& touch);
    virtual void touchEnded(const PWTouch& touch);
    bool isTouched() const;
    bool isTouchedBy(const PWTouch& touch) const;
    void clearTouches();

    /** `task`, to run later on another thread: it runs only while the view lives, and the view's
        destruction waits for it while it runs. */
    std::function<void()> whileAlive(std::function<void()> task) const;
    /** Runs `task` on the main queue after `seconds` (0: at the main loop's next turn), while the
        view lives: the deferred work of a view runs on the thread that owns it. */
    void afterOnMain(double seconds, std::function<void()> task) const;
    /** Runs `task` on the main thread after `seconds`, in its place among the touches that
        `touchQueue` hands to the main thread after it (a hold timer; 0: after the touches queued
        now), while the view lives. */
    void afterOnTouchQueue(platform::DispatchQueue& touchQueue, double seconds,
                           std::function<void()> task) const;

protected:
    /** Creates the root group at depth `z` of the scene-graph root. */
    void createRootGroupAtZ(uint16_t z);
    /** Creates the root group at depth `z` of `parent`, or of the scene-graph root without one. */
    void createRootGroupInGroup(PWNodeGroup* parent, uint16_t z);
    void addTouchId(uint32_t id);
    void removeTouchId(uint32_t id);
    /** First step of the destructors of views whose deferred tasks touch their members: waits for
        such a task running now; none runs afterwards. */
    void endDeferredTasks();

    /** What a view whose pictures load and unload on the render thread does as it shows or hides. */
    struct PictureSteps {
        /** Render thread, after its frame: true before the view shows, false once it hid. */
        std::function<void(bool load)> loadPictures;
        /** Main thread: once the root group shows, and once it hid. */
        std::function<void()> shown, hidden;
    };
    /** Asks for `visible`, noted in `requested` (nothing when it holds it already). Showing, the
        pictures load after the render thread's frame, then the root group shows on the main
        thread, which owns the views; hiding, the root group hides on the main thread, then the
        pictures unload after the next frame. A step that a later request overtook does nothing,
        and none runs once the view's destructor ended its deferred tasks. */
    void setVisibleLoadingPictures(bool visible, std::atomic<bool>& requested, PictureSteps steps);

    Pixwell& pixwell_;

private:
    std::atomic<bool> visible_{false};
    PWNodeGroup* rootGroup_ = nullptr; // owned by the scene-graph root or parentGroup_
    PWNodeGroup* parentGroup_ = nullptr; // nullptr: the scene-graph root
    mutable std::mutex touchLock_;
    std::set<uint32_t> touchIDs_; // guarded by touchLock_
    std::shared_ptr<PWNodeTemplate::AliveToken> alive_ = std::make_shared<PWNodeTemplate::AliveToken>();
};

} // namespace tonaro
