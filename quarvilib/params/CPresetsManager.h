#pragma once
// The preset manager of one algorithm, in the smallest form the algorithm's creation needs.
#include "quarvilib/runtime/CPublicAlg.h"

namespace qrQuarviV12_6_0_140::Preset {

class CPresetsManager {
public:
    explicit CPresetsManager(CPublicAlg algorithm) : fAlgorithm(algorithm) { ++sLive; }
    ~CPresetsManager() { --sLive; }
    CPresetsManager(const CPresetsManager&) = delete;
    CPresetsManager& operator=(const CPresetsManager&) = delete;
    const CPublicAlg& Algorithm() const { return fAlgorithm; }
    /** Live managers of the process, for leak checks. */
    static int Live() { return sLive; }

private:
    CPublicAlg fAlgorithm;
    static inline int sLive = 0;
};

} // namespace qrQuarviV12_6_0_140::Preset
