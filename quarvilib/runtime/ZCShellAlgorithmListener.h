#pragma once
// Tells the hosting shell about preset loads, preset changes and setup switches.
// Main thread, as the broadcaster it listens to.
#include "quarvilib/runtime/ZCAlgorithmBroadcaster.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;

/** Each notification is the host callback's preset message (selector 36) with two integers;
    the callback's answer is returned. */
class ZCShellAlgorithmListener final : public ZCAlgorithmListener {
public:
    static constexpr int kPresetMessage = 36;
    static constexpr int kLoaded = 0;
    static constexpr int kModified = 1;
    static constexpr int kSetupSwitched = 2;

    /** Stores the algorithm (not owned); 0. */
    int FinishCreate(cALGORITHM* algorithm) {
        fAlgorithm = algorithm;
        return 0;
    }
    cALGORITHM* GetAlgorithm() const { return fAlgorithm; }

    /** (index, 0): the preset's index for a factory preset, else -1. */
    void PresetLoaded(const Preset::CPresetInfo& info) override;
    /** (-1, 1). */
    void PresetModified(EPluginSetup setup) override;
    /** (-1, 2). */
    void ActiveSetupChanged(EPluginSetup setup) override;
    /** The callback's answer to the last message. */
    int LastAnswer() const { return fLastAnswer; }

private:
    int send(long long index, long long kind);

    cALGORITHM* fAlgorithm = nullptr; // not owned
    int fLastAnswer = 0;
};

} // namespace qrQuarviV12_6_0_140
