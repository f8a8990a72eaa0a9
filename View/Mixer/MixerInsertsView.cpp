/*
 * Drives the inserts panel by overriding the inherited show and fold calls. The constructor leaves
 * it unfolded, transparent and hidden, and each real change of visibility starts a fade on the
 * root group. The inherited flag changes at once, so visible() answers the new state while the
 * fade still runs.
 */
#include "View/Mixer/MixerInsertsView.h"

#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"

namespace tonaro {

MixerInsertsView::MixerInsertsView(PWNodeGroup* parent, uint16_t z)
    : MixerInsertsView(Pixwell::sharedInstance(), parent, z) {}

MixerInsertsView::MixerInsertsView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : InspectorInserts(pixwell, parent, z) {
    PWNodeGroup& root = *rootGroup();
    root.setRenderOffScreenNodes(true);
    root.setAlpha(0);
    ViewTemplate::setVisible(false);
    storeExtended(true);
    headerBg()->setState(1);
    groupContent()->setScale({1, 1});
    groupContent()->setVisible(true);
    // Keeps the edge at origin.y + height in place: a frame 300 high with h = 200 moves its origin
    // by 100.
    const platform::CGRect r = root.frame();
    const auto h = float(headerHeight() * 0.5 + contentHeight());
    setFrame({{r.origin.x, r.origin.y + (r.size.height - h)}, {r.size.width, h}});
}

void MixerInsertsView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    PWNodeGroup& root = *rootGroup();
    // Earlier fades end before the root is shown, so a fade-out still running can't hide a
    // reopened panel.
    root.finishAnimations();
    if (visible) {
        ViewTemplate::setVisible(true);
        update();
        root.addAnimation(PWAnimation::fade(kFadeSeconds, 0, 1));
        root.setVisible(true);
    } else {
        // The root stays shown until the fade ends and hides it.
        ViewTemplate::setVisible(false);
        root.setVisible(true);
        PWAnimation fade = PWAnimation::fade(kFadeSeconds, 1, 0);
        fade.setHideWhenFinished(true);
        root.addAnimation(fade);
    }
}

void MixerInsertsView::setExtended(bool) {
    storeExtended(true);
}

} // namespace tonaro
