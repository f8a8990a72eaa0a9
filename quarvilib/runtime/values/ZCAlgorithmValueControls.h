#pragma once
// The export items' view of an algorithm's own automation controls.

#include "quarvilib/runtime/values/ZCPluginValueControls.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;

/** Answers for the automation controls that the algorithm lists for the host (its automation
    manager's, as the algorithm numbers them). Any thread that may call the algorithm's
    automation getters. */
class ZCAlgorithmValueControls final : public ZCPluginValueControls {
public:
    explicit ZCAlgorithmValueControls(const cALGORITHM& algorithm) : fAlgorithm(algorithm) {}

    uint32_t GetNumAutomationControllers() const override;
    bool GetControlLeadParam(unsigned long control, unsigned long& param) const override;
    int32_t GetControlIndexByName(const char* name) const override;

private:
    const cALGORITHM& fAlgorithm;
};

} // namespace qrQuarviV12_6_0_140
