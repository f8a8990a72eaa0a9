/*
 * Creates a layer's quick controls, holds one reference to each and routes parameter ids to them.
 * The mod wheel's control takes its value from a MIDI monitor, and pollModWheel reports its moves.
 */
#include "sonvar/voice/QuickControlComponent.h"

#include "sonvar/core/MIDIMonitor.h"

namespace Sonvar {

QuickControlComponent::QuickControlComponent() {
    for (int32_t i = 0; i < kCount; ++i)
        controls_[size_t(i)] = i == kModWheel ? new ModWheelQuickControl : new QuickControl;
}

QuickControlComponent::~QuickControlComponent() {
    for (QuickControl* control : controls_) {
        // The assignments refer back to the control, so a release alone would leave both alive.
        control->detachAssignments();
        control->release();
    }
}

void QuickControlComponent::setParameter(int32_t id, double normalized) {
    if (id >= 1 && id <= kCount) {
        controls_[size_t(id - 1)]->setValue(normalized);
    } else if (id == kBypassAllId) {
        for (QuickControl* control : controls_) control->setBypassAll(normalized >= 0.5);
    } else if (id >= kFirstBypassId && id < kFirstBypassId + kCount) {
        controls_[size_t(id - kFirstBypassId)]->setBypassOne(normalized >= 0.5);
    }
}

void QuickControlComponent::bindModWheel(const MIDIMonitor* monitor, int32_t channel) {
    // The cast holds because the constructor puts a ModWheelQuickControl at this index.
    static_cast<ModWheelQuickControl*>(controls_[kModWheel])->bind(monitor, channel);
}

bool QuickControlComponent::pollModWheel(double& out) {
    QuickControl& wheel = *controls_[kModWheel];
    const QuickControlAssignmentSet* set = wheel.assignments();
    // The stored count starts at -1, so a first poll at count 0 already reports the value.
    if (set == nullptr || set->assignments().empty() || wheel.changeCount() == lastModWheelCount_) return false;
    out = wheel.value();
    lastModWheelCount_ = wheel.changeCount();
    return true;
}

} // namespace Sonvar
