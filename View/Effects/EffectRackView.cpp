#include "View/Effects/EffectRackView.h"

#include "Pixwell/Rendering/Pixwell.h"

namespace tonaro {

EffectRackView::EffectRackView() : EffectRackView(Pixwell::sharedInstance()) {}

EffectRackView::EffectRackView(Pixwell& pixwell) : ViewTemplate(pixwell) {
    hideObserver_ = platform::NotificationCenter::defaultCenter().observe(
        "hideEffectRack", nullptr, [this](const platform::Notification&) { setVisible(false); });
}

} // namespace tonaro
