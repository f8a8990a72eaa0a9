#pragma once
// What the controllers of the dynamics plug-ins with a gain-reduction display share.

#include "brimvale/sdk/pluginset/EditController2Vu.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** A metering controller whose gain-reduction display follows deeper reduction at once and
    recovers by at most 0.03 (1.2 dB) per idle call; "resetGRMeter" returns it to no reduction.
    Registers its idle handler with the host platform. Controller thread. */
class ReductionDisplayController : public Kmx::EditController2Vu {
public:
    static constexpr float kDisplayRecoveryStep = 0.03f;

    using EditController2Vu::EditController2Vu;

    tresult initialize(FUnknown* context) override;
    tresult terminate() override;
    /** "resetGRMeter" resets the display target; others as the metering base. */
    tresult notify(Kmx::IMessage* message) override;

    float displayTarget() const { return target; }

protected:
    /** Moves the display value `displayId` one idle step toward the target. */
    void moveDisplayTowardTarget(int32_t displayId);

    float target = 1.0f;

private:
    bool idleRegistered = false;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
