#pragma once
// The processor of the channel compressor ("Standard Compressor").

#include "brimvale/effects/pluginset/DynamicsKmx.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** Runs the channel compressor: no latency, no dry delay line, gain-reduction meters only.
    While bypassed with no reduction left the meters stop (after writing "no reduction") until the
    bypass changes again. */
class ChCompressorKmx final : public DynamicsKmx {
public:
    static constexpr int32_t kMakeupModeId = 46;
    static constexpr const char* kStrongMakeupHost = "Cadenzo";
    static constexpr double kMaximumRangeDb = 20.0;

    static FUnknown* create(void* context);

    ChCompressorKmx();

    void createAlgorithm() override;
    tresult setState(IBStream* stream) override;
    /** Audio thread. As the compressor's; every change lets the meters run again. */
    void setBypass(double value) override;
    /** Audio thread. The meters while their output is on, whatever the bypass. */
    void writeOutputParameterChanges(Kmx::IParameterChanges* changes) override;
    /** Audio thread. */
    tresult processBypassedPlain(Kmx::ProcessData& data) override;
    /** Audio thread. */
    void writeMeterValues(Kmx::IParameterChanges* changes) override;

    bool metersWritten() const { return meterOutput; }

private:
    bool meterOutput = true;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
