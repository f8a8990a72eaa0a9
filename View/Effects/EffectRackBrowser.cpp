// The effect rack's touch routing between its menu, its preset browser and its panel.

#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Effects/EffectRackView.h"
#include "View/Effects/EffectTemplateView.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;


} // namespace

bool EffectRackView::isScrolling() const {
    return browser_->isScrolling();
}

void EffectRackView::updateScrollbars() {
    browser_->updateScrollbars();
}

// Leaves the button alone; its state is set in browserToggled.
void EffectRackView::toggleBrowser() {
    browser_->toggle();
}

void EffectRackView::browserToggled(bool open) {
    btnPresets_->setState(open);
}

// Touches

CGPoint EffectRackView::rackPoint(CGPoint scene) const {
    // With the rack's origin at (100, 50), a scene point (130, 70) becomes (30, 20).
    return platform::CGPointMinus(scene, rootGroup()->frame().origin);
}

// Shifts the absolute frame by the same origin as rackPoint, so the two can be compared.
CGRect EffectRackView::rackFrameOf(PWNode& node) const {
    CGRect f = node.getAbsoluteFrame();
    f.origin = platform::CGPointMinus(f.origin, rootGroup()->frame().origin);
    return f;
}

// Requires press and release on the same node, so sliding off a button before lifting cancels it.
bool EffectRackView::bothPointsIn(PWNode& node, const PWTouch& touch) const {
    const CGRect f = rackFrameOf(node);
    return platform::CGRectContainsPoint(f, rackPoint(touch.pos())) &&
           platform::CGRectContainsPoint(f, rackPoint(touch.posStart()));
}

// The browser is asked first, and a touch it takes never reaches the panel. The panel gets a copy
// shifted by the rack's origin; the local shared_ptr keeps it alive during the call.
void EffectRackView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    if (browser_->touchBegan(rackPoint(touch.pos()))) return;
    if (const std::shared_ptr<EffectTemplateView> panel = effectView())
        panel->touchBegan(PWTouch(touch, rootGroup()->frame().origin));
}

void EffectRackView::touchMoved(const PWTouch& touch) {
    if (browser_->touchMoved(rackPoint(touch.pos()), rackPoint(touch.posStart()), rackPoint(touch.posPrev())))
        return;
    if (const std::shared_ptr<EffectTemplateView> panel = effectView())
        panel->touchMoved(PWTouch(touch, rootGroup()->frame().origin));
}

// The order decides who wins: a browser drag, the close button, the browser's list, the menu
// buttons, then the panel. A drag that ends over the close button therefore does not hide the
// rack.
void EffectRackView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    const CGPoint p = rackPoint(touch.pos()), start = rackPoint(touch.posStart());
    if (browser_->touchEndedDrag(p, start)) return;
    if (bothPointsIn(*btnClose_, touch)) {
        hide();
        return;
    }
    if (browser_->touchEndedInList(touch, p, start)) return;
    const std::shared_ptr<EffectTemplateView> panel = effectView();
    // Without a panel the menu buttons are not even tested, while the close button above still
    // works.
    if (!panel || menuButtonTouched(touch)) return;
    panel->touchEnded(PWTouch(touch, rootGroup()->frame().origin));
}

// Returns true when a button took the touch, which keeps it from the panel. A hidden power or
// fullscreen button is passed over, and a disabled fullscreen button is too. The browser's own
// buttons come last and decide the result.
bool EffectRackView::menuButtonTouched(const PWTouch& touch) {
    const auto acts = [&](PWNode* button) { return bothPointsIn(*button, touch); };
    const auto enabled = [&](PWNode* button) { return button->state() != kStateDisabled && acts(button); };
    if (btnPower_->visible() && acts(btnPower_)) {
        powerBtnTouched();
    } else if (btnFullscreen_->visible() && enabled(btnFullscreen_)) {
        setFullscreen(!fullscreen_.load());
    } else if (acts(btnRead_)) {
        readWriteBtnTouched(false);
    } else if (acts(btnWrite_)) {
        readWriteBtnTouched(true);
    } else if (acts(btnAutomator_)) {
        automatorBtnTouched();
    } else if (acts(btnPresets_)) {
        toggleBrowser();
    } else {
        return browser_->buttonTouched([&](PWNode& button) { return bothPointsIn(button, touch); });
    }
    return true;
}

void EffectRackView::browserMoved() {
    // Passes the current frame back in, so the rectangle itself does not change.
    setFrame(rootGroup()->frame());
}

} // namespace tonaro
