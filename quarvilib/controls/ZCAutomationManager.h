#pragma once
// The automation controls and MIDI learn of an algorithm, in the smallest form its creation needs.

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

private:
    cALGORITHM* fAlgorithm = nullptr;
    bool fFinished = false;
    unsigned long fNotifications = 0;
};

} // namespace qrQuarviV12_6_0_140
