#pragma once
// What the controllers of both compressors share.

#include <vector>

#include "brimvale/effects/pluginset/ReductionDisplayController.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

class CharacteristicsData;

/** The compressors' static curve (threshold and ratio), their gain-reduction display and the
    reset of the held maximum. Controller thread. */
class CompressorControllerBase : public ReductionDisplayController {
public:
    static constexpr double kCurveTolerance = 1e-6;

    CompressorControllerBase(const Descriptor* table, int32_t count, const std::vector<Descriptor>& meters);

    tresult initialize(FUnknown* context) override;
    tresult terminate() override;
    /** 0 and 9 through the curve; 40 the display target; 42 resets the held maximum. */
    tresult setNormalizedValue(Kmx::ParamId id, Kmx::ParamValue normalized) override;
    /** Moves the reduction display toward its target. */
    void onIdle() override;

    CharacteristicsData* curveData() const { return curve; }

protected:
    /** Whether the display resets to no reduction while the meters are off. */
    virtual bool resetsWhenMetersStop() const { return true; }
    /** The curve's value of a curve id to the bound value. */
    void updateCurve(int32_t id, float normalized);

    CharacteristicsData* curve = nullptr; // one reference
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
