#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/Geometry.h"

namespace platform {
class AUViewController;
class OverlayHost;
class OverlayView;
} // namespace platform

namespace tonaro {

/** A hosted unit's own view laid over the scene graph through the window's overlay host,
    with the tiny, almost transparent button that goes in with it. Attaching, placing and
    detaching run on the main thread (callers on other threads wait for it). A detach is
    taken by an atomic exchange, so the render thread, background queues and the main thread
    never detach twice at once: a detach arriving meanwhile does nothing. */
class HostedViewOverlay final {
public:
    /** Widest view for its height with the high-resolution setting on. */
    static constexpr double kHiDpiMaxAspect = 3.0567164;

    /** `host`: the window's for none. */
    explicit HostedViewOverlay(platform::OverlayHost* host = nullptr);
    ~HostedViewOverlay();
    HostedViewOverlay(const HostedViewOverlay&) = delete;
    HostedViewOverlay& operator=(const HostedViewOverlay&) = delete;

    /** A view over a panel's absolute pixel frame (y up) in points (y down): the panel's
        width, `height` pixels high; with `hiDpi` no wider than kHiDpiMaxAspect x its height,
        centred in the panel. */
    static platform::CGRect fittedFrame(const platform::CGRect& panel, double height, double screenHeight,
                                        double scale, bool hiDpi);

    platform::OverlayHost& host() const { return host_; }
    std::shared_ptr<platform::AUViewController> controller() const;
    std::shared_ptr<platform::OverlayView> workaroundView() const;
    bool attached() const { return controller() != nullptr; }
    /** A detach is running. */
    bool detaching() const { return detaching_.load(); }

    /** Keeps `controller`; when its view is not in the host yet it goes in hidden at
        `frame`, above a new helper button. */
    void attach(const std::shared_ptr<platform::AUViewController>& controller, const platform::CGRect& frame);
    /** The attached view at `frame`, shown. */
    void place(const platform::CGRect& frame);
    /** The same, queued on the main queue; the queued work holds the view only, so the
        owner may be gone by then. */
    void placeLater(const platform::CGRect& frame);
    /** Hides the attached view, leaving it attached; nothing during a detach. */
    void hideView();
    /** Removes the view and the button; then `whileGuarded` runs before the guard is
        released. False (nothing done) when another detach is running. */
    bool detach(const std::function<void()>& whileGuarded = {});

private:
    platform::OverlayHost& host_;
    mutable std::mutex lock_;
    std::shared_ptr<platform::AUViewController> controller_; // guarded by lock_
    std::shared_ptr<platform::OverlayView> button_;          // guarded by lock_
    std::atomic<bool> detaching_{false};
};

} // namespace tonaro
