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

private:
    cALGORITHM* fAlgorithm = nullptr;
    bool fFinished = false;
};

} // namespace qrQuarviV12_6_0_140
