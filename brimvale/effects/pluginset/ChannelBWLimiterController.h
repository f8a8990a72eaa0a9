#pragma once
// The controller of the brick-wall limiter.

#include "brimvale/effects/pluginset/ReductionDisplayController.h"
#include "brimvale/sdk/kmx/XmlRepresentationHelper.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** Values and texts of the limiter with peak-hold level meters and a gain-reduction display. It
    has no editor view. Controller thread. */
class ChannelBWLimiterController final : public ReductionDisplayController {
public:
    static FUnknown* create(void* context);

    ChannelBWLimiterController();

    /** Peak-hold meter data for both sides. */
    Kmx::VuMeterData* makeMeterData(uint32_t capacity, std::vector<int32_t> ids) override;
    /** 41 sets the display target; 11 while its value is on resets the held maximum (42). */
    tresult setNormalizedValue(Kmx::ParamId id, Kmx::ParamValue normalized) override;
    /** A reset request of a side's meter data also zeroes its maximum value and the data. */
    void update(FUnknown* changed, int32_t message) override;
    /** Moves the reduction display toward its target. */
    void onIdle() override;
    /** Levels and maxima in dB, reductions on a half-decibel grid, switches "Off"/"On". */
    tresult valueToText(Kmx::ParamId id, Kmx::ParamValue normalized, char16_t text[128]) override;
    /** The three generic representations: one cell for the threshold. 1 for other names. */
    tresult getXmlRepresentationStream(const Kmx::RepresentationInfo& info, IBStream* stream);
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
