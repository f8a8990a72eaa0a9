#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWSharedValue.h"
#include "Pixwell/Rendering/PWPictureCache.h"
#include "platform/Geometry.h"
#include "platform/Sync.h"

namespace tonaro {

class PWAnimation;
class PWNodeGroup;
class PWTextureManager;
class PWThread;

/** The base of every scene-graph node: parent, visibility, z order, position with an
    anchor alignment, size and the frame derived from both, colour, rotation and scale,
    a motion model stepped once per frame, scrolling within a range with touch dragging and
    fling, and a queue of animations. Coordinates are pixels, origin bottom-left, relative
    to the parent's frame origin. Changed from the main thread; read, pre-rendered and
    animated on the render thread. Position, size and the scroll range are stored whole for
    either thread (the render thread's animations move the node too). The frame cache and its
    mark belong to the render thread's pass: any other thread's frame() computes the frame from
    the geometry. An updateFrame() called elsewhere (a view laid out at once on the main thread)
    stores the cache too, whole. */
class PWNodeTemplate {
public:
    /** Positions and sizes above this on either axis are ignored. */
    static constexpr double kMaxCoordinate = 2097152.0;
    static constexpr uint8_t kMaxAlignment = 8;
    static constexpr uint8_t kCentreAlignment = 4;
    /** The position is the frame's lower-left corner. */
    static constexpr uint8_t kLowerLeftAlignment = 0;
    static constexpr double kMinScale = 0.001;
    static constexpr float kDefaultScrollDecelleration = 0.02f;

    /** Without a manager, GL requests go to the shared render thread. */
    explicit PWNodeTemplate(PWTextureManager* textureManager = nullptr);
    virtual ~PWNodeTemplate();
    PWNodeTemplate(const PWNodeTemplate&) = delete;
    PWNodeTemplate& operator=(const PWNodeTemplate&) = delete;

    PWTextureManager* textureManager() const { return textureManager_; }
    /** The manager's render thread, else the shared one. */
    PWThread& renderThread() const;
    /** -1, 0 or 1 by ascending z. */
    int compare(const PWNodeTemplate& other) const { return z_ < other.z_ ? -1 : (z_ > other.z_ ? 1 : 0); }
    /** Sorts by ascending z, equal z keeping their order. Each z is read once: another thread
        may change it during the sort. */
    template <typename Node> static void sortByZ(std::vector<std::shared_ptr<Node>>& nodes);
    virtual std::string description() const;

    // Tree and order

    PWNodeGroup* parentGroup() const { return parentGroup_; }
    void setParentGroup(PWNodeGroup* group) { parentGroup_ = group; }
    uint16_t z() const { return z_; }
    /** Does not re-sort the parent's list. */
    void setZ(uint16_t z);

    // Geometry

    platform::CGPoint position() const { return geometry_.load().position; }
    /** Above kMaxCoordinate: ignored; the same value only re-evaluates off-screen. */
    virtual void setPosition(platform::CGPoint position);
    platform::CGSize size() const { return geometry_.load().size; }
    /** As setPosition(); also scales the rotation anchor with the size. */
    virtual void setSize(const platform::CGSize& size);
    uint8_t alignment() const { return alignment_.load(); }
    /** Values above 8 become 4 (centre). */
    void setAlignment(uint8_t alignment);
    bool frameChanged() const { return frameChanged_.load(); }
    /** YES also re-evaluates off-screen, asks for a frame and marks a scrollable node
        scrolled. Any thread: a mark set while the frame is recomputed stays for the next
        update, which the change is then sure to reach. */
    virtual void setFrameChanged(bool changed);
    /** The frame relative to the parent. On the render thread the pass's cache, recomputed
        first when it changed; on any other thread computed from the geometry, leaving the
        cache and its mark to the pass. */
    virtual platform::CGRect frame();
    /** The frame moved by the frame origins of all ancestors. */
    platform::CGRect getAbsoluteFrame();
    /** The absolute bottom-left corner. */
    platform::CGPoint getAbsolutePos();
    /** Frame from position, size and alignment; takes the mark before it reads them. */
    virtual void updateFrame();
    /** offScreen = the absolute frame misses the manager's screen rectangle. */
    virtual void updateIsOffScreen();
    bool offScreen() const { return offScreen_.load(); }
    bool offScreenChanged() const { return offScreenChanged_.load(); }
    void setOffScreenChanged(bool changed) {
        offScreenChanged_.store(changed);
        if (changed) requestPreRender();
    }
    bool allowSubPx() const { return allowSubPx_; }
    void setAllowSubPx(bool allow) { allowSubPx_ = allow; }

    platform::CGSize scale() const { return scale_.load(); }
    /** Factors below 0.001 in magnitude become ±0.001; scaling = the sum is not 2. */
    void setScale(platform::CGSize scale);
    bool scaling() const { return scaling_; }
    /** Degrees, positive turns clockwise. */
    float rotationAngle() const { return rotationAngle_; }
    void setRotationAngle(float angle);
    float rotationVelocity() const { return rotationVelocity_; }
    void setRotationVelocity(float velocity);
    float rotationAcceleration() const { return rotationAcceleration_; }
    void setRotationAcceleration(float acceleration);
    /** Relative to the frame origin; stored with the size, which scales it. */
    platform::CGPoint rotationAnchor() const { return geometry_.load().rotationAnchor; }
    void setRotationAnchor(platform::CGPoint anchor) {
        geometry_.update([anchor](Geometry& g) {
            g.rotationAnchor = anchor;
            return true;
        });
        countDrawingChange();
    }
    bool rotating() const { return rotating_; }

    // Visibility and colour (colour operations hold the colour lock)

    bool visible() const { return visible_.load(); }
    /** When changed: stores it, asks for a frame and, when the node then animates, posts
        "animationsChanged". */
    virtual void setVisible(bool visible);
    /** Visible with alpha above 0. */
    bool isVisible() const;
    /** isVisible() of the node and every ancestor. */
    bool isReallyVisible() const;
    /** Alpha is not 1. */
    bool isTranslucent() const;
    /** Not opaque white. */
    bool hasColor() const;
    PWColor getColor() const;
    /** The colour itself, without lock (render thread). */
    const PWColor& color() const { return color_; }
    const PWColor* getColorPtr() const { return &color_; }
    float getAlpha() const;
    void setAlpha(float alpha);
    void setColor(const PWColor& color);
    /** Render context. The current GL colour from the node colour, premultiplied. */
    void glColor() const;
    PWColor& parentGlColor() { return parentGlColor_; }

    // Motion and scrolling (velocities in pixels per second)

    platform::CGPoint velocity() const { return velocity_.load(); }
    /** When different: stores it and posts "animationsChanged". */
    void setVelocity(platform::CGPoint velocity);
    platform::CGPoint acceleration() const { return acceleration_.load(); }
    void setAcceleration(platform::CGPoint acceleration);
    bool isMoving() const {
        const platform::CGPoint v = velocity();
        return v.x != 0 || v.y != 0;
    }
    bool accelStopAtHalt() const { return accelStopAtHalt_; }
    void setAccelStopAtHalt(bool stop) { accelStopAtHalt_ = stop; }
    bool touched() const { return touched_; }
    void setTouched(bool touched) { touched_ = touched; }
    bool scrollable() const { return scrollable_.load(); }
    void setScrollable(bool scrollable) { scrollable_.store(scrollable); }
    /** Any thread: the render thread's frame updates mark a scrollable node. */
    bool scrolled() const { return scrolled_.load(); }
    void setScrolled(bool scrolled) { scrolled_.store(scrolled); }
    float scrollDecelleration() const { return scrollDecelleration_; }
    void setScrollDecelleration(float factor) { scrollDecelleration_ = factor; }
    platform::CGPoint scrollMinPos() const { return geometry_.load().scrollMinPos; }
    /** Raises the position on each axis below it. */
    void setScrollMinPos(platform::CGPoint pos);
    platform::CGPoint scrollMaxPos() const { return geometry_.load().scrollMaxPos; }
    /** Lowers the position on each axis above it. */
    void setScrollMaxPos(platform::CGPoint pos);
    const platform::CGPoint& touchMoveSpeed() const { return touchMoveSpeed_; }
    /** Points in the coordinates of the position. A drag starts from rest. */
    void touchBegan(platform::CGPoint point);
    void touchMovedFrom(platform::CGPoint from, platform::CGPoint to);
    /** Flings with the drag speed, braked to stop at or before the range's bounds. */
    void touchEnded(platform::CGPoint point);
    /** Decelerates uniformly onto `target` in `duration` seconds; 0 or less jumps. */
    void scrollToPos(platform::CGPoint target, float duration);

    // Animations (any thread, under the animation lock)

    /** Queues a copy; ignored (nullptr) for a type above 7 or a duration of 0 or less;
        an exponent of 0 or less becomes 1. Answers the queued record, valid until removed. */
    PWAnimation* addAnimation(const PWAnimation& animation);
    void removeAnimation(const PWAnimation* animation);
    void removeAnimations();
    bool isAnimationTypeActive(int32_t type) const;
    /** Every record applies its end state once, then all are removed (none hides). */
    void finishAnimations();
    void finishAnimationsOfType(int32_t type);

    // Per-frame passes (render thread)

    /** Render thread. One motion step, then the animation pass; the node stays marked for
        the next pass while it moves, turns or has animations. */
    virtual void animate();
    /** Render thread. Frame and off-screen updates when marked. */
    virtual void preRender();

    // Pass marks: a pass visits a child only while it is marked, so a frame's work follows
    // what changed. Marks are set from any thread and cleared by the parent before a visit.

    /** Any thread. The next animation pass visits the node: it and its ancestors are marked. */
    void requestAnimate() { markUp(&PWNodeTemplate::animateWanted_); }
    /** Any thread. The next pre-render pass visits the node: it and its ancestors are marked. */
    void requestPreRender() { markUp(&PWNodeTemplate::preRenderWanted_); }
    bool animateRequested() const { return animateWanted_.load(); }
    bool preRenderRequested() const { return preRenderWanted_.load(); }
    /** Render thread. Clears the mark and answers whether it was set. */
    bool takeAnimateRequest() { return animateWanted_.exchange(false); }
    bool takePreRenderRequest() { return preRenderWanted_.exchange(false); }
    /** Render thread, during or right after a visit: the node alone stays marked for the
        next pass (its parent sees it after the visit). */
    void keepAnimateRequest() { animateWanted_.store(true); }
    void keepPreRenderRequest() { preRenderWanted_.store(true); }
    /** Render thread: areAnimationsActive() for a node whose ancestors are all visible, false
        under a hidden one. The tree is walked only while the node keeps the animation pass's
        mark, which the pass clears once nothing below moves: a frame at rest walks no tree. */
    bool animationsPending() const;
    /** Render thread, GL context current. Draws nothing here. */
    virtual void render() {}
    /** Visible, with animations queued or velocity or acceleration. */
    virtual bool areAnimationsActive() const;
    /** Render thread. Adds what the node's drawing reads to a kept picture's key: here the
        visibility, frame, colour, z, rotation and scale; false (also here) when the class cannot name it all,
        so the picture is drawn directly. */
    virtual bool addPictureKey(PWPictureCache::Key& key) const;

    // Counted changes: a group keeping a picture compares one number for everything its
    // descendants' setters change, instead of reading every child's drawing each frame.

    /** Any thread, after the change is stored. Counts a change of what the node draws, on
        it and on every ancestor; every call asking for a frame counts one. */
    void countDrawingChange() const;
    /** Changes counted on the node and its descendants so far. */
    uint64_t drawingChanges() const { return drawingChanges_.load(std::memory_order_acquire); }
    /** Every change of what addPictureKey() names is counted, apart from what
        addUncountedKey() names. */
    virtual bool countsDrawingChanges() const { return false; }
    /** Render thread, for a node that counts its drawing changes: adds what its drawing
        reads that no setter of its own counts (model state, texture loading); false when
        the picture must be drawn directly. */
    virtual bool addUncountedKey(PWPictureCache::Key&) const { return true; }

    /** What deferred tasks watch, since they may run after their node is gone: the node's
        destruction waits for a task running under the token's lock, and no task runs after it. */
    struct AliveToken {
        std::mutex lock;
        bool alive = true; // guarded by lock
    };
    std::weak_ptr<AliveToken> aliveToken() const { return alive_; }
    /** Runs `task` only while the node of `token` lives, holding off its destruction meanwhile. */
    template <typename Task> static void whileAlive(const std::weak_ptr<AliveToken>& token, Task&& task) {
        const std::shared_ptr<AliveToken> held = token.lock();
        if (!held) return;
        std::lock_guard guard(held->lock);
        if (held->alive) task();
    }
    enum class AliveTry { kRan, kGone, kBusy };
    /** As whileAlive, but answers kBusy at once instead of waiting while another thread runs a
        task of the node (for a thread that must not wait on others: the GL lock's holder). */
    template <typename Task> static AliveTry tryWhileAlive(const std::weak_ptr<AliveToken>& token, Task&& task) {
        const std::shared_ptr<AliveToken> held = token.lock();
        if (!held) return AliveTry::kGone;
        std::unique_lock guard(held->lock, std::try_to_lock);
        if (!guard.owns_lock()) return AliveTry::kBusy;
        if (!held->alive) return AliveTry::kGone;
        task();
        return AliveTry::kRan;
    }

    /** On the render thread the frame as the pass last computed it, without an update; on any
        other thread as frame(). */
    platform::CGRect storedFrame() const;

protected:
    /** First step of the destructors of nodes whose deferred tasks touch their own members:
        waits for such a task running now; none runs afterwards. */
    void endAliveToken();
    void setOffScreen(bool offScreen) {
        if (offScreen_.exchange(offScreen) == offScreen) return;
        countDrawingChange();
    }
    /** The template's frame update, leaving the frame marked changed (render thread; elsewhere
        nothing is cached). */
    void updateFrameKeepingMark();
    /** An absolute rectangle lies wholly outside the manager's screen rectangle. */
    bool missesScreen(const platform::CGRect& absolute) const;
    static void postAnimationsChanged();
    /** "{{x, y}, {w, h}}" for log texts. */
    static std::string rectText(const platform::CGRect& rect);
    void requestRendering() const;

    mutable platform::Semaphore colorLock_{1};

private:
    /** A point (a motion vector, a scroll target) the main thread sets and reads while the render
        thread steps or reads it: each axis is read and written whole. */
    struct SharedPoint {
        std::atomic<double> x{0}, y{0};
        platform::CGPoint load() const { return {x.load(std::memory_order_relaxed), y.load(std::memory_order_relaxed)}; }
        void store(platform::CGPoint p) {
            x.store(p.x, std::memory_order_relaxed);
            y.store(p.y, std::memory_order_relaxed);
        }
        bool isZero() const { return x.load(std::memory_order_relaxed) == 0 && y.load(std::memory_order_relaxed) == 0; }
    };
    struct AxisStep {
        double* position;
        std::atomic<double>* velocity;
        std::atomic<double>* acceleration;
        double target, minPos, maxPos;
    };
    double halfSizeForAlignment(double length) const;
    /** Answers whether the position in `axis` moved. */
    bool stepPosition(AxisStep axis, float fps);
    void stepVelocity(AxisStep axis, float fps);
    void stepRotation(float fps);
    double flingBraking(double v, double pos, double minPos, double maxPos, float fps) const;
    void animationPass();
    void applyAnimation(const PWAnimation& animation);
    void updateRotating();
    void markUp(std::atomic<bool> PWNodeTemplate::*mark);
    /** Motion, turning or animations left for the next frame. */
    bool keepsAnimating() const;

    PWTextureManager* textureManager_;   // not owned
    PWNodeGroup* parentGroup_ = nullptr; // not owned
    std::atomic<bool> visible_{true};
    std::atomic<bool> animateWanted_{true};
    std::atomic<bool> preRenderWanted_{true};
    mutable std::atomic<uint64_t> drawingChanges_{0};
    std::atomic<uint16_t> z_{0}; // read by the render thread as it sorts
    struct Geometry {
        platform::CGPoint position;
        platform::CGSize size;
        platform::CGPoint scrollMinPos, scrollMaxPos;
        platform::CGPoint rotationAnchor;
    };
    /** The frame that position, size and alignment give now. */
    platform::CGRect computedFrame() const;
    std::atomic<uint8_t> alignment_{kCentreAlignment};
    PWSharedValue<Geometry> geometry_;
    // The pass's cache, stored whole: a view laid out at once on the main thread (a region view
    // at a touch's begin and end) updates it while the drawing reads it.
    PWSharedValue<platform::CGRect> frame_;
    std::atomic<bool> frameChanged_{true};
    std::atomic<bool> offScreen_{false}; // read by the main thread
    std::atomic<bool> offScreenChanged_{true};
    SharedPoint velocity_;
    SharedPoint acceleration_;
    bool accelStopAtHalt_ = true;
    bool allowSubPx_ = false;
    PWColor color_;         // guarded by colorLock_
    PWColor parentGlColor_; // render thread
    // Set on the main thread, stepped by the render thread's animation.
    std::atomic<float> rotationAngle_{0};
    std::atomic<float> rotationVelocity_{0};
    std::atomic<float> rotationAcceleration_{0};
    std::atomic<bool> rotating_{false};
    PWSharedValue<platform::CGSize> scale_; // set by the main thread and by animations
    std::atomic<bool> scaling_{false}; // read by the render thread's damage pass
    bool touched_ = false;
    std::atomic<bool> scrollable_{false}; // read by the render thread's frame updates
    std::atomic<bool> scrolled_{false};
    float scrollDecelleration_ = kDefaultScrollDecelleration;
    SharedPoint scrollTarget_;
    std::atomic<bool> scrollTargetEnabled_{false};
    platform::CGPoint touchMoveSpeed_;
    platform::CGPoint touchMoveStartPos_;
    uint64_t touchMoveLastTime_ = 0;
    std::shared_ptr<AliveToken> alive_ = std::make_shared<AliveToken>();
    mutable platform::Semaphore aniLock_{1};
    std::unordered_set<std::unique_ptr<PWAnimation>> animations_; // guarded by aniLock_
};

template <typename Node> void PWNodeTemplate::sortByZ(std::vector<std::shared_ptr<Node>>& nodes) {
    std::vector<std::pair<uint16_t, std::shared_ptr<Node>>> byZ;
    byZ.reserve(nodes.size());
    for (auto& node : nodes)
        byZ.emplace_back(node->z(), std::move(node));
    std::stable_sort(byZ.begin(), byZ.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < byZ.size(); ++i)
        nodes[i] = std::move(byZ[i].second);
}

} // namespace tonaro
