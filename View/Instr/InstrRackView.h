#pragma once

#include "View/Controllers/ViewTemplate.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

/** The instrument rack. Minimal form: opens and closes on "toggleInstrRack" and says
    whether it shows a hosted unit's own view; no instrument controls yet. */
class InstrRackView : public ViewTemplate {
public:
    InstrRackView();
    explicit InstrRackView(Pixwell& pixwell);

    /** A hosted unit's own view is shown in the rack. */
    bool isAUXVisible() const { return auxVisible_; }
    void setAUXVisible(bool visible) { auxVisible_ = visible; }

private:
    bool auxVisible_ = false;
    platform::ObserverToken toggleObserver_;
};

} // namespace tonaro
