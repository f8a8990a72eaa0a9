#pragma once
// The processor of the noise gate ("Noise Gate").

#include "brimvale/effects/dsp/SkewMapping.h"
#include "brimvale/effects/pluginset/DynamicsKmx.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** Runs the gate behind its metering accessor, with the side-chain input when that bus is on.
    Meters: input and output levels with their maxima, and the gate state every meter interval. */
class ChannelGateKmx final : public DynamicsKmx {
public:
    static constexpr uint32_t kFilterFrequencyId = 11;
    static constexpr int32_t kLiveId = 8;

    static FUnknown* create(void* context);

    ChannelGateKmx();

    void createAlgorithm() override;
    tresult setState(IBStream* stream) override;
    /** The filter frequency through its mapping, others through the table. */
    double plainValue(uint32_t id, double normalized) override;
    /** Audio thread. Levels as the base writes them, then the gate state. */
    void writeMeterValues(Kmx::IParameterChanges* changes) override;

private:
    Kmx::SkewMapping frequencyMapping;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
