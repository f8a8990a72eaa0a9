#pragma once
// The metering accessor of the dynamics effects.

#include "brimvale/effects/dsp/AlgoAccessorVu.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** Answers the level meters by parameter id: a channel's held level (cleared by reading it) from
    the first input or output meter id on, the held maxima by their ids; the bypass id its stored
    value; every other id from the algorithm. */
class DynamicsMeterAccessor : public BRIMVALE_DSP_NAMESPACE::AlgoAccessorVu {
public:
    /** The meter ids of one effect. */
    struct MeterIds {
        int32_t firstInput;
        int32_t firstOutput;
        int32_t inputMax;
        int32_t outputMax;
    };

    DynamicsMeterAccessor(int32_t parameterCount, const Descriptor* descriptors, MeterIds ids);

    double getParameter(int32_t id) override;

private:
    MeterIds meterIds;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
