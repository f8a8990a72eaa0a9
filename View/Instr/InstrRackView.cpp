#include "View/Instr/InstrRackView.h"

#include "Pixwell/Rendering/Pixwell.h"

namespace tonaro {

InstrRackView::InstrRackView() : InstrRackView(Pixwell::sharedInstance()) {}

InstrRackView::InstrRackView(Pixwell& pixwell) : ViewTemplate(pixwell) {
    toggleObserver_ = platform::NotificationCenter::defaultCenter().observe(
        "toggleInstrRack", nullptr, [this](const platform::Notification&) { setVisible(!visible()); });
}

} // namespace tonaro
