#pragma once
// Forwards the algorithm's notifications to the host, in the smallest form creation needs.
#include "quarvilib/runtime/ZCAlgorithmBroadcaster.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;

class ZCShellAlgorithmListener final : public ZCAlgorithmListener {
public:
    void FinishCreate(cALGORITHM* algorithm) { fAlgorithm = algorithm; }
    cALGORITHM* GetAlgorithm() const { return fAlgorithm; }

private:
    cALGORITHM* fAlgorithm = nullptr; // not owned
};

} // namespace qrQuarviV12_6_0_140
