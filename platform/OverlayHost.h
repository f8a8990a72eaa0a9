#pragma once
// Platform views laid over the scene-graph view: a hosted unit's own view and the views
// that come with it. Headless there is no window: the host keeps the views, their order and
// a record of every change, which tests read.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Image.h"

namespace platform {

class AUViewController;
class OverlayHost;

/** A mouse button, wheel or finger over an overlay view; the point in the view's own points. */
struct OverlayPointerEvent {
    /** The id of the mouse, which moves as one finger. */
    static constexpr uint64_t kMouseId = 0x6d6f757365ull;
    enum class Phase { Down, Moved, Up, Wheel } phase;
    enum class Button { Primary, Secondary, Middle };
    uint64_t id = 0; // the finger, or kMouseId
    CGPoint point;
    double wheelX = 0, wheelY = 0;
    /** The mouse's button that went down, and is held in the moves and released in the up that follow. */
    Button button = Button::Primary;
    /** The press's click count: 1 for a single click, 2 for a double click. */
    int clicks = 1;
};

/** One overlay view: frame in points (y down), visibility, alpha, a background colour and
    a title (for a button). Readable from any thread; changed on the main thread. */
class OverlayView final {
public:
    /** `kind` names the view in records ("unit view", "button"). */
    explicit OverlayView(std::string kind = {});
    ~OverlayView();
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
    /** The host that shows the view, or its superview's; nullptr while it is in none. */
    OverlayHost* host() const;

    // Subviews: framed in their superview's points, drawn above it in order, shown only while
    // it is, and hit before it.

    /** On top of the others; a view of another superview or host leaves it first. */
    void addSubview(const std::shared_ptr<OverlayView>& view);
    /** Leaves the superview; nothing without one. */
    void removeFromSuperview();
    OverlayView* superview() const { return superview_.load(); }
    /** Bottom to top. */
    std::vector<std::shared_ptr<OverlayView>> subviews() const;
    /** The frame in window points: the own frame moved by every superview's origin. */
    CGRect frameInWindow() const;
    /** Shown, and so is every superview. */
    bool shownInHierarchy() const;

    /** Called with true when the view (or a superview) goes into a host, false when it leaves;
        null for none. Main thread. */
    using WindowHandler = std::function<void(bool inWindow)>;
    void setWindowHandler(WindowHandler handler);

    /** A picture drawn stretched over the frame above the background (a hosted renderer's latest
        frame); nullptr for none. */
    std::shared_ptr<const Image> picture() const;
    void setPicture(std::shared_ptr<const Image> picture);
    /** As setPicture for a picture of the last one's size that differs from it only inside
        `changed` (its pixels, y down). */
    void setPicture(std::shared_ptr<const Image> picture, const CGRect& changed);
    /** The picture, the number of pictures set so far, and the part of it (its pixels, y down)
        that changed since the picture numbered `since`: all of it when that is not known. */
    struct PictureChange {
        std::shared_ptr<const Image> picture;
        uint64_t serial = 0;
        CGRect changed;
    };
    PictureChange pictureChangedSince(uint64_t since) const;
    /** Pointers that go down on the shown view reach it, not the scene graph; null for none. */
    using PointerHandler = std::function<void(const OverlayPointerEvent&)>;
    void setPointerHandler(PointerHandler handler);
    PointerHandler pointerHandler() const;

private:
    friend class OverlayHost;
    /** Sets the picture; `changed` as for setPicture, none for all of it. */
    void storePicture(std::shared_ptr<const Image> picture, const std::optional<CGRect>& changed);
    /** Tells the view and its subviews that their window changed. */
    void movedToWindow(bool inWindow);
    /** The topmost shown view of this subtree under `point` (in the superview's points) that takes
        pointers, and its frame in window points. */
    static std::shared_ptr<OverlayView> hitTest(const std::shared_ptr<OverlayView>& view, CGPoint point,
                                                CGPoint origin, CGRect& windowFrame);

    const std::string kind_;
    mutable std::mutex lock_;
    CGRect frame_;       // guarded by lock_
    std::string title_;  // guarded by lock_
    std::shared_ptr<const Image> picture_; // guarded by lock_
    /** What the last pictures changed, by serial; a whole picture is an unknown change. */
    struct PictureDamage {
        uint64_t serial = 0;
        CGRect changed;
        bool known = false;
    };
    static constexpr size_t kPictureDamages = 8;
    uint64_t pictureSerial_ = 0;                           // guarded by lock_
    std::array<PictureDamage, kPictureDamages> damages_{}; // guarded by lock_, by serial % size
    PointerHandler pointerHandler_;        // guarded by lock_
    WindowHandler windowHandler_;          // guarded by lock_
    std::vector<std::shared_ptr<OverlayView>> subviews_; // guarded by lock_
    std::atomic<OverlayView*> superview_{nullptr};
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

    /** Hands a pointer in window points to the topmost shown view (or subview) under it that takes pointers:
        a down (or wheel) there, and the moves and the up of a pointer that went down on one.
        true when a view took it (the scene graph then does not see it). While a press's handling
        runs (a modal menu it opened takes input), that pointer's moves are dropped and its release
        reaches the view when the handling ends. Main thread. */
    bool dispatchPointer(OverlayPointerEvent::Phase phase, uint64_t id, CGPoint windowPoint, double wheelX = 0,
                         double wheelY = 0);
    /** As dispatchPointer for a mouse button going down with its click count; the moves and the up
        that follow carry that button and count. Main thread. */
    bool dispatchMouseDown(OverlayPointerEvent::Button button, int clicks, CGPoint windowPoint);
    /** A mouse button going up: the release of the press of that button on a view; false for
        another button's (the view keeps its press). Main thread. */
    bool dispatchMouseUp(OverlayPointerEvent::Button button, CGPoint windowPoint);

    /** Called on the thread that changes it whenever what the views shown here (or their
        subviews) look like changes: a picture or a title, a view added, removed, moved, hidden
        or shown; so that the window presents it. Answers a token for removing it. */
    using PictureObserver = std::function<void()>;
    uint64_t addPictureObserver(PictureObserver observer);
    void removePictureObserver(uint64_t token);
    /** Counts those changes: a present that saw this count shows all changes made before it. Any thread. */
    uint64_t pictureChanges() const { return changes_.load(); }

    // Records (tests)

    std::vector<Record> records() const;
    /** Removes every view and forgets the records. */
    void resetForTesting();

private:
    friend class OverlayView;
    void note(Change change, const OverlayView* view, const CGRect& frame);
    void pictureChanged();
    /** Hands `event` (its point in window points) to its view; with `ownButtonOnly` an up ends
        only a press of its button. */
    bool dispatch(OverlayPointerEvent event, bool ownButtonOnly = false);
    /** A press on `target` (at `origin` in the window); a release held back while it was handled follows it. */
    bool press(const std::shared_ptr<OverlayView>& target, CGPoint origin, const OverlayPointerEvent& event);
    /** `event` in the view's own points to its handler. */
    static void deliver(OverlayView& target, CGPoint origin, OverlayPointerEvent event);

    /** A pointer that went down on a view, and the button and click count of its press. */
    struct Capture {
        std::weak_ptr<OverlayView> view;
        OverlayPointerEvent::Button button;
        int clicks;
        uint64_t press; // the press's number
    };

    mutable std::mutex lock_;
    std::vector<std::shared_ptr<OverlayView>> views_; // guarded by lock_
    std::vector<Record> records_;                     // guarded by lock_
    std::shared_ptr<AUViewController> presented_;     // guarded by lock_
    std::map<uint64_t, PictureObserver> pictureObservers_; // guarded by lock_
    uint64_t nextObserver_ = 1;                             // guarded by lock_
    std::atomic<uint64_t> changes_{0};
    std::map<uint64_t, Capture> captured_; // pointers down on a view; main thread
    /** The presses whose handling runs, and the release each got meanwhile (window points); main thread. */
    std::map<uint64_t, std::optional<CGPoint>> pressing_;
    uint64_t nextPress_ = 1; // main thread
};

} // namespace platform
