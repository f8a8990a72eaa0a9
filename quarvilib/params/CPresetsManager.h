#pragma once
// The preset manager of one algorithm, in the smallest form the algorithm's creation needs.
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/runtime/CPublicAlg.h"

namespace qrQuarviV12_6_0_140::Preset {

class CPresetsManager {
public:
    explicit CPresetsManager(CPublicAlg algorithm) : fAlgorithm(algorithm) { ++sLive; }
    ~CPresetsManager() { --sLive; }
    CPresetsManager(const CPresetsManager&) = delete;
    CPresetsManager& operator=(const CPresetsManager&) = delete;
    const CPublicAlg& Algorithm() const { return fAlgorithm; }
    /** Counts the loads; the loaded preset's name is the one set for the test. */
    void LoadDefaultPreset(CPublicAlg algorithm) {
        (void)algorithm;
        ++fDefaultLoads;
    }
    void LoadStartupMidiPreset() { ++fStartupMidiLoads; }
    const ZCFixedString<127>& GetCurrentSetupPresetName() const { return fPresetName; }
    void SetCurrentSetupPresetName(const char* name) { fPresetName = name; }
    int DefaultLoads() const { return fDefaultLoads; }
    int StartupMidiLoads() const { return fStartupMidiLoads; }
    /** Live managers of the process, for leak checks. */
    static int Live() { return sLive; }

private:
    CPublicAlg fAlgorithm;
    ZCFixedString<127> fPresetName;
    int fDefaultLoads = 0;
    int fStartupMidiLoads = 0;
    static inline int sLive = 0;
};

} // namespace qrQuarviV12_6_0_140::Preset
