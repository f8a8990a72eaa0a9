#include "View/Effects/MidiEffectView.h"

#include "Pixwell/Rendering/Pixwell.h"

namespace tonaro {

MidiEffectView::MidiEffectView() : MidiEffectView(Pixwell::sharedInstance()) {}

MidiEffectView::MidiEffectView(Pixwell& pixwell) : ViewTemplate(pixwell) {
    hideObserver_ = platform::NotificationCenter::defaultCenter().observe(
        "hideMidiEffectView", nullptr, [this](const platform::Notification&) { setVisible(false); });
}

} // namespace tonaro
