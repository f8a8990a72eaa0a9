#pragma once
// The automation controls and MIDI learn of an algorithm, in the smallest form its creation needs.

#include <vector>

#include "quarvilib/foundation/utils/QuarviMidiEvent.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;

class ZCAutomationManager {
public:
    /** Binds the manager to its algorithm (not owned). */
    void Init(cALGORITHM* algorithm) { fAlgorithm = algorithm; }
    void FinishCreate() { fFinished = fAlgorithm != nullptr; }
    cALGORITHM* GetAlgorithm() const { return fAlgorithm; }
    bool IsFinished() const { return fFinished; }
    /** Tells the host a parameter's new state; this form only counts the calls. */
    void NotifyParamValue(unsigned long paramIndex, double state) {
        (void)paramIndex;
        (void)state;
        ++fNotifications;
    }
    unsigned long Notifications() const { return fNotifications; }
    /** Begin and end of a gesture on a parameter; this form records the parameters. */
    void Touch(unsigned long paramIndex) { fTouched.push_back(paramIndex); }
    void Release(unsigned long paramIndex) { fReleased.push_back(paramIndex); }
    const std::vector<unsigned long>& Touched() const { return fTouched; }
    const std::vector<unsigned long>& Released() const { return fReleased; }
    /** MIDI learn of a control change; this form records the events and answers 0. */
    int MidiProcessControlChange(const qrMIDI::QuarviMidiEvent& event) {
        fMidiEvents.push_back(event);
        return 0;
    }
    const std::vector<qrMIDI::QuarviMidiEvent>& MidiEvents() const { return fMidiEvents; }

private:
    cALGORITHM* fAlgorithm = nullptr;
    bool fFinished = false;
    unsigned long fNotifications = 0;
    std::vector<unsigned long> fTouched;
    std::vector<unsigned long> fReleased;
    std::vector<qrMIDI::QuarviMidiEvent> fMidiEvents;
};

} // namespace qrQuarviV12_6_0_140
