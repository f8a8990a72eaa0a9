#pragma once

#include <cstdint>

#include "View/Controllers/ViewTemplate.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

/** The rack of one MIDI-effect slot of the selected MIDI track. Minimal form: the slot;
    closes on "hideMidiEffectView". */
class MidiEffectView : public ViewTemplate {
public:
    MidiEffectView();
    explicit MidiEffectView(Pixwell& pixwell);

    uint8_t slot() const { return slot_; }
    void setSlot(uint8_t slot) { slot_ = slot; }

private:
    uint8_t slot_ = 0;
    platform::ObserverToken hideObserver_;
};

} // namespace tonaro
