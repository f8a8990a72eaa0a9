#pragma once
// What the controllers of both compressors share.

#include <vector>

#include "brimvale/sdk/pluginset/EditController2Vu.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

class CharacteristicsData;

/** The compressors' static curve (threshold and ratio), the gain-reduction display that follows
    deeper reduction at once and recovers by at most 0.03 per idle call, the reset of the held
    maximum and the "resetGRMeter" message. Registers its idle handler with the host platform.
    Controller thread. */
class CompressorControllerBase : public Kmx::EditController2Vu {
public:
    static constexpr float kDisplayRecoveryStep = 0.03f;
    static constexpr double kCurveTolerance = 1e-6;

    CompressorControllerBase(const Descriptor* table, int32_t count, const std::vector<Descriptor>& meters);

    tresult initialize(FUnknown* context) override;
    tresult terminate() override;
    /** "resetGRMeter" resets the display target; others as the metering base. */
    tresult notify(Kmx::IMessage* message) override;
    /** 0 and 9 through the curve; 40 the display target; 42 resets the held maximum. */
    tresult setNormalizedValue(Kmx::ParamId id, Kmx::ParamValue normalized) override;
    /** Moves the reduction display toward its target. */
    void onIdle() override;

    CharacteristicsData* curveData() const { return curve; }
    float displayTarget() const { return target; }

protected:
    /** Whether the display resets to no reduction while the meters are off. */
    virtual bool resetsWhenMetersStop() const { return true; }
    /** The curve's value of a curve id to the bound value. */
    void updateCurve(int32_t id, float normalized);

    CharacteristicsData* curve = nullptr; // one reference
    float target = 1.0f;
    bool idleRegistered = false;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
