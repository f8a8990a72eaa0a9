#pragma once
// The processor of the compressor ("Compressor").

#include "brimvale/effects/pluginset/DynamicsKmx.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** Runs the compressor behind its metering accessor. Bypass cross-fades against the input
    delayed by the look-ahead; the algorithm keeps running while bypassed and takes its own bypass
    when the fade has ended. Meters: levels with their maxima, the gain reduction with its 0.75 s
    peak hold and its held maximum. In a host named "Cadenzo" a state without a make-up mode
    gives the stronger automatic make-up. */
class CompressorKmx final : public DynamicsKmx {
public:
    static constexpr int32_t kLiveId = 8;
    static constexpr int32_t kMakeupModeId = 46;
    static constexpr const char* kStrongMakeupHost = "Cadenzo";
    static constexpr double kMaximumRangeDb = 60.0;

    static FUnknown* create(void* context);

    CompressorKmx();

    void createAlgorithm() override;
    tresult setState(IBStream* stream) override;
    /** Audio thread. Arms the fade on a change; turning on resets the reduction display. */
    void setBypass(double value) override;
    /** Audio thread. */
    tresult processBypassed(Kmx::ProcessData& data) override;
    /** Audio thread. */
    void writeMeterValues(Kmx::IParameterChanges* changes) override;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
