#pragma once
// Platform views laid over the scene-graph view: a hosted unit's own view and the views
// that come with it. Headless there is no window: the host keeps the views, their order and
// a record of every change, which tests read.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

class AUViewController;
class OverlayHost;

/** One overlay view: frame in points (y down), visibility, alpha, a background colour and
    a title (for a button). Readable from any thread; changed on the main thread. */
class OverlayView final {
public:
    /** `kind` names the view in records ("unit view", "button"). */
    explicit OverlayView(std::string kind = {});
    OverlayView(const OverlayView&) = delete;
    OverlayView& operator=(const OverlayView&) = delete;

    const std::string& kind() const { return kind_; }
    CGRect frame() const;
    void setFrame(const CGRect& frame);
    bool hidden() const { return hidden_.load(); }
    void setHidden(bool hidden);
    float alpha() const { return alpha_.load(); }
    void setAlpha(float alpha) { alpha_.store(alpha); }
    /** 0xRRGGBBAA. */
    uint32_t backgroundColor() const { return backgroundColor_.load(); }
    void setBackgroundColor(uint32_t rgba) { backgroundColor_.store(rgba); }
    std::string title() const;
    void setTitle(const std::string& title);
    /** The host that shows the view; nullptr while it is in none. */
    OverlayHost* host() const { return host_.load(); }

private:
    friend class OverlayHost;
    const std::string kind_;
    mutable std::mutex lock_;
    CGRect frame_;       // guarded by lock_
    std::string title_;  // guarded by lock_
    std::atomic<bool> hidden_{false};
    std::atomic<float> alpha_{1.0f};
    std::atomic<uint32_t> backgroundColor_{0};
    std::atomic<OverlayHost*> host_{nullptr};
};

/** The window's overlay layer above the scene graph, its views from bottom to top. Adding,
    removing, framing and hiding are meant for the main thread; the lists may be read from
    any thread. */
class OverlayHost final {
public:
    enum class Change { Added, Removed, Framed, Shown, Hidden };
    struct Record {
        Change change;
        const OverlayView* view;
        CGRect frame;
    };

    /** The window's layer. */
    static OverlayHost& shared();
    OverlayHost() = default;
    ~OverlayHost();
    OverlayHost(const OverlayHost&) = delete;
    OverlayHost& operator=(const OverlayHost&) = delete;

    /** On top of the others; a view of another host leaves that one first; a view already
        here moves to the top. */
    void addSubview(const std::shared_ptr<OverlayView>& view);
    /** Nothing for a view that is not here. */
    void removeSubview(const OverlayView* view);
    bool contains(const OverlayView* view) const;
    /** Bottom to top. */
    std::vector<std::shared_ptr<OverlayView>> subviews() const;

    /** The view controller the window presents now; none on the desktop unless one is
        set (a peer that presents one sets it, and clears it when it goes). */
    std::shared_ptr<AUViewController> presentedViewController() const;
    void setPresentedViewController(std::shared_ptr<AUViewController> controller);

    // Records (tests)

    std::vector<Record> records() const;
    /** Removes every view and forgets the records. */
    void resetForTesting();

private:
    friend class OverlayView;
    void note(Change change, const OverlayView* view, const CGRect& frame);

    mutable std::mutex lock_;
    std::vector<std::shared_ptr<OverlayView>> views_; // guarded by lock_
    std::vector<Record> records_;                     // guarded by lock_
    std::shared_ptr<AUViewController> presented_;     // guarded by lock_
};

} // namespace platform
