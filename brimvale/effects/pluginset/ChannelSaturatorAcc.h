#pragma once

#include "brimvale/sdk/pluginset/MeterUpdateTimer.h"
#include "brimvale/effects/pluginset/SaturatorAcc.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

class ChannelSaturator;

/** The tape saturation's accessor. In the app build its output always counts as silent, so
    silent input blocks skip the algorithm at once; in the synth build the output is tested for
    silence only once the effect has processed at least max(1024, block size) samples since the
    last skipped block, and counts as sounding before that. */
class ChannelSaturatorAcc final : public SaturatorAcc {
public:
    /** Whether the output's silence is tested after a settling interval (synth build). */
    static constexpr bool kTestsSilenceAfterSettling = !Kmx::kAppSide;
    static constexpr int32_t kMinSettlingSamples = 1024;

    ChannelSaturatorAcc(int32_t blockSize, float sampleRate);

    bool isSilent() override;
    /** Audio thread. As the base; the silence test waits for the settling interval. */
    void processAlgo(float** inputs, float** outputs, int32_t frames) override;
    /** Audio thread. Restarts the settling interval, then the algorithm's silence. */
    void processSilence(int32_t frames) override;
    ChannelSaturator* saturator() const;

private:
    Kmx::MeterUpdateTimer settling;
};

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
