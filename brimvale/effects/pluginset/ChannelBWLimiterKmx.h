#pragma once
// The processor of the brick-wall limiter.

#include "brimvale/effects/pluginset/DynamicsKmx.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** Runs the limiter behind its metering accessor on "Stereo In" to "Stereo Out"; bypass keeps
    the look-ahead's latency. Meters: input and output levels with their maxima, the gain
    reduction on a 40 dB scale with a 0.75 s peak hold, and its held maximum on a 60 dB scale;
    they are written also while bypassed. Entering bypass or deactivating resets the
    controller's reduction display. */
class ChannelBWLimiterKmx final : public DynamicsKmx {
public:
    /** The settings a new accessor starts from: 5 ms release, linked, oversampling off. */
    static constexpr double kInitialReleaseMs = 5.0;

    static FUnknown* create(void* context);

    ChannelBWLimiterKmx();

    void createAlgorithm() override;
    /** Audio thread. As the base; turning bypass on resets the controller's reduction display. */
    void setBypass(double value) override;
    /** Audio thread. The meters every meter interval, bypassed or not. */
    void writeOutputParameterChanges(Kmx::IParameterChanges* changes) override;
    /** Audio thread. Levels as the base writes them, then the reduction, its hold and maximum. */
    void writeMeterValues(Kmx::IParameterChanges* changes) override;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
