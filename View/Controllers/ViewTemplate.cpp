#include "View/Controllers/ViewTemplate.h"

#include <chrono>

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Controllers/MainQueueWork.h"
#include "platform/Dispatch.h"

namespace tonaro {

ViewTemplate::ViewTemplate() : ViewTemplate(Pixwell::sharedInstance()) {}

ViewTemplate::ViewTemplate(Pixwell& pixwell) : pixwell_(pixwell) {}

std::function<void()> ViewTemplate::whileAlive(std::function<void()> task) const {
    return [token = std::weak_ptr<PWNodeTemplate::AliveToken>(alive_), task = std::move(task)] {
        PWNodeTemplate::whileAlive(token, task);
    };
}

void ViewTemplate::afterOnMain(double seconds, std::function<void()> task) const {
    platform::DispatchQueue& main = platform::DispatchQueue::main();
    if (seconds > 0)
        main.after(std::chrono::duration<double>(seconds), whileAlive(std::move(task)));
    else
        main.async(whileAlive(std::move(task)));
}

void ViewTemplate::afterOnTouchQueue(platform::DispatchQueue& touchQueue, double seconds,
                                     std::function<void()> task) const {
    // Queued on the main thread from the touch queue, the task comes before the touches the queue
    // hands over later. The queue does not wait for it: a view may go, and its own touch queue with
    // it, while the main thread is busy. Its life is checked on the main thread, which ends it.
    auto handOver = [onMain = whileAlive(std::move(task))] { platform::DispatchQueue::main().async(onMain); };
    if (seconds > 0)
        touchQueue.after(std::chrono::duration<double>(seconds), std::move(handOver));
    else
        touchQueue.async(std::move(handOver));
}

void ViewTemplate::endDeferredTasks() {
    std::lock_guard guard(alive_->lock);
    alive_->alive = false;
}

ViewTemplate::~ViewTemplate() {
    if (!rootGroup_) return;
    PWNodeGroup* group = rootGroup_;
    rootGroup_ = nullptr;
    if (parentGroup_) {
        parentGroup_->removeNode(group);
        return;
    }
    Pixwell* root = &pixwell_;
    if (group->areAnimationsActive()) {
        // The scene may be gone by then (a test's own scene): its groups went with it.
        platform::DispatchQueue::global(platform::QueuePriority::Low)
            .after(std::chrono::duration<double>(kDeferredRemovalSeconds),
                   [root, group, alive = group->aliveToken()] {
                       if (!alive.expired()) root->removeGroup(group);
                   });
        return;
    }
    root->removeGroup(group);
}

void ViewTemplate::createRootGroupAtZ(uint16_t z) {
    rootGroup_ = pixwell_.addGroupAtZ(z);
    rootGroup_->setAlignment(PWNodeTemplate::kLowerLeftAlignment); // a view's frame origin is its lower-left corner
}

void ViewTemplate::createRootGroupInGroup(PWNodeGroup* parent, uint16_t z) {
    if (!parent) {
        createRootGroupAtZ(z);
        return;
    }
    parentGroup_ = parent;
    rootGroup_ = parent->addGroupAtZ(z);
    rootGroup_->setAlignment(PWNodeTemplate::kLowerLeftAlignment);
}

void ViewTemplate::setVisible(bool visible) {
    if (visible_.exchange(visible) == visible) return;
    if (rootGroup_) rootGroup_->setVisible(visible);
}

namespace {

/** Runs `step` after the render thread's frame while the view of `token` lives, then `next`
    if the step answered true (outside the view's life lock, as `next` may run a step at once).
    The render thread holds the GL lock there, which the main thread's steps may wait for: while
    another thread runs a step of the view, it tries again after the next frame instead of
    waiting. Without a render loop the step runs at once on the caller's thread, which may wait. */
void runAfterRenderingWhileAlive(PWThread& render, std::weak_ptr<PWNodeTemplate::AliveToken> token,
                                 std::function<bool()> step, std::function<void()> next = nullptr) {
    render.runBlockAfterRendering([&render, token = std::move(token), step = std::move(step),
                                   next = std::move(next)]() mutable {
        bool done = false;
        const auto run = [&] { done = step(); };
        if (!PWThread::callingThreadRenders()) {
            PWNodeTemplate::whileAlive(token, run);
        } else if (PWNodeTemplate::tryWhileAlive(token, run) == PWNodeTemplate::AliveTry::kBusy) {
            runAfterRenderingWhileAlive(render, std::move(token), std::move(step), std::move(next));
            return;
        }
        if (done && next) next();
    });
}

} // namespace

void ViewTemplate::setVisibleLoadingPictures(bool visible, std::atomic<bool>& requested, PictureSteps steps) {
    if (requested.exchange(visible) == visible) return;
    PWThread& render = pixwell_.renderThread();
    const std::weak_ptr<PWNodeTemplate::AliveToken> token = alive_;
    auto shared = std::make_shared<const PictureSteps>(std::move(steps));
    // Each step runs while the view lives, unless a later request overtook it; none runs inside
    // another, as a thread that is the caller's own runs its step at once.
    const auto load = [&requested, shared](bool load) {
        if (requested.load() != load) return false;
        if (shared->loadPictures) shared->loadPictures(load);
        return true;
    };
    const auto show = [this, token, &requested, shared](bool show) {
        bool done = false;
        PWNodeTemplate::whileAlive(token, [&] {
            if (requested.load() != show) return;
            ViewTemplate::setVisible(show);
            if (const std::function<void()>& step = show ? shared->shown : shared->hidden) step();
            done = true;
        });
        return done;
    };
    if (visible) {
        runAfterRenderingWhileAlive(
            render, token, [load] { return load(true); },
            [show] { runOnMainWithoutWaiting([show] { show(true); }); });
        return;
    }
    runOnMainWithoutWaiting([load, show, token, &render] {
        if (show(false)) runAfterRenderingWhileAlive(render, token, [load] { return load(false); });
    });
}

void ViewTemplate::setFrame(const platform::CGRect& frame) {
    if (!rootGroup_ || rootGroup_->frame() == frame) return;
    rootGroup_->setPosition(frame.origin);
    rootGroup_->setSize(frame.size);
}

void ViewTemplate::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
}

void ViewTemplate::touchMoved(const PWTouch&) {}

void ViewTemplate::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
}

bool ViewTemplate::isTouched() const {
    std::lock_guard guard(touchLock_);
    return !touchIDs_.empty();
}

bool ViewTemplate::isTouchedBy(const PWTouch& touch) const {
    std::lock_guard guard(touchLock_);
    return touchIDs_.count(touch.touchId()) != 0;
}

void ViewTemplate::clearTouches() {
    std::lock_guard guard(touchLock_);
    touchIDs_.clear();
}

void ViewTemplate::addTouchId(uint32_t id) {
    std::lock_guard guard(touchLock_);
    touchIDs_.insert(id);
}

void ViewTemplate::removeTouchId(uint32_t id) {
    std::lock_guard guard(touchLock_);
    touchIDs_.erase(id);
}

} // namespace tonaro
