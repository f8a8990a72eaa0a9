/*
 * Puts a plug-in's view into the window's overlay host and takes it out again, whichever thread
 * asks. attach stores the controller and inserts its view hidden, place or placeLater positions
 * and shows it, and detach removes it. lock_ covers only the two pointers and is released before
 * the host is called, while detaching_ lets one detach run at a time.
 */
#include "View/Effects/HostedViewOverlay.h"

#include <algorithm>

#include "platform/AudioUnit.h"
#include "platform/Dispatch.h"
#include "platform/OverlayHost.h"

namespace tonaro {
namespace {

constexpr uint32_t kHelperButtonColor = 0xFFFFFF03; // white at alpha 0.01

} // namespace

HostedViewOverlay::HostedViewOverlay(platform::OverlayHost* host)
    : host_(host ? *host : platform::OverlayHost::shared()) {}

HostedViewOverlay::~HostedViewOverlay() {
    detach();
}

platform::CGRect HostedViewOverlay::fittedFrame(const platform::CGRect& panel, double height,
                                                double screenHeight, double scale, bool hiDpi) {
    // The floor of 0.01 keeps a zero or negative scale out of the divisions.
    const double s = std::max(0.01, scale);
    const double h = height / s;
    double x = panel.origin.x, w = panel.size.width / s;
    if (hiDpi) {
        w = std::min(w, h * kHiDpiMaxAspect);
        // Takes up the width lost to the cap half on each side. Panel x 0, y 100, 1000 x 300,
        // height 200, screen height 800 and scale 2 give h = 100 and w = 305.67 instead of 500, so
        // x is 194.33 pixels or 97.16 points, and y is (800 - 300 - 100) / 2 = 200.
        x = panel.origin.x + (panel.size.width - s * w) * 0.5;
    }
    return {{x / s, (screenHeight - panel.size.height - panel.origin.y) / s}, {w, h}};
}

std::shared_ptr<platform::AUViewController> HostedViewOverlay::controller() const {
    // The returned copy keeps the controller alive after the lock is released, even if a detach
    // clears the field meanwhile.
    std::lock_guard guard(lock_);
    return controller_;
}

std::shared_ptr<platform::OverlayView> HostedViewOverlay::workaroundView() const {
    std::lock_guard guard(lock_);
    return button_;
}

void HostedViewOverlay::attach(const std::shared_ptr<platform::AUViewController>& controller,
                               const platform::CGRect& frame) {
    // A null controller changes nothing. An earlier controller's view is not removed here, so a
    // caller that switches controllers has to detach first.
    if (!controller) return;
    platform::runOnMainWithoutDeadlocking([&] {
        {
            std::lock_guard guard(lock_);
            controller_ = controller;
        }
        const std::shared_ptr<platform::OverlayView> view = controller->view();
        // A view already in the host keeps its frame, its visibility and the present button.
        if (host_.contains(view.get())) return;
        view->setHidden(true);
        view->setFrame(frame);
        auto button = std::make_shared<platform::OverlayView>("button");
        button->setFrame({{0, 0}, {2, 2}});
        button->setBackgroundColor(kHelperButtonColor);
        button->setTitle(" ");
        std::shared_ptr<platform::OverlayView> previous;
        {
            std::lock_guard guard(lock_);
            previous = std::exchange(button_, button);
        }
        if (previous) host_.removeSubview(previous.get());
        // The button goes in before the view so that the view lies above it.
        host_.addSubview(button);
        host_.addSubview(view);
    });
}

void HostedViewOverlay::place(const platform::CGRect& frame) {
    const std::shared_ptr<platform::AUViewController> kept = controller();
    if (!kept) return;
    platform::runOnMainWithoutDeadlocking([&] {
        const std::shared_ptr<platform::OverlayView> view = kept->view();
        view->setFrame(frame);
        view->setHidden(false);
    });
}

void HostedViewOverlay::placeLater(const platform::CGRect& frame) {
    const std::shared_ptr<platform::AUViewController> kept = controller();
    if (!kept) return;
    // Captures the view and a copy of the frame, never this.
    platform::DispatchQueue::main().async([view = kept->view(), frame] {
        view->setFrame(frame);
        view->setHidden(false);
    });
}

void HostedViewOverlay::hideView() {
    const std::shared_ptr<platform::AUViewController> kept = controller();
    if (!kept || detaching_.load()) return;
    platform::runOnMainWithoutDeadlocking([&] { kept->view()->setHidden(true); });
}

bool HostedViewOverlay::detach(const std::function<void()>& whileGuarded) {
    // The exchange tests and takes the guard in one step, so of two simultaneous callers exactly
    // one goes on.
    if (detaching_.exchange(true)) return false;
    platform::runOnMainWithoutDeadlocking([this] {
        std::shared_ptr<platform::AUViewController> controller;
        std::shared_ptr<platform::OverlayView> button;
        {
            std::lock_guard guard(lock_);
            // Moving the pointers out empties the fields at once, so attached() is false before
            // the views leave the host.
            controller = std::move(controller_);
            button = std::move(button_);
        }
        if (controller) host_.removeSubview(controller->view().get());
        if (button) host_.removeSubview(button.get());
    });
    // Runs on the calling thread, also when nothing was attached. A detach called from inside it
    // returns false, as the guard is still held.
    if (whileGuarded) whileGuarded();
    detaching_.store(false);
    return true;
}

} // namespace tonaro
