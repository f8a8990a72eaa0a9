/*
 * Wraps a ChannelSaturator and decides when its output counts as silent. Where settling is tested,
 * each processed block advances a timer; until it is due the output is marked as sounding, and
 * afterwards detectSilence decides. A skipped block resets the timer.
 */
#include "brimvale/effects/pluginset/ChannelSaturatorAcc.h"

#include <algorithm>

#include "brimvale/effects/pluginset/ChannelSaturator.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

ChannelSaturatorAcc::ChannelSaturatorAcc(int32_t blockSize, float sampleRate)
    : SaturatorAcc(SaturatorEffect::tape(), std::make_unique<ChannelSaturator>(blockSize, double(sampleRate)),
                   sampleRate) {
    settling.setup(false, double(sampleRate), 0.0);
    // Blocks of 256 frames wait for 1024 samples, so the first three count as sounding; a block
    // size of 4096 raises the interval to 4096.
    settling.setIntervalSamples(double(std::max(kMinSettlingSamples, blockSize)), false);
    settling.setLatch(1);
}

bool ChannelSaturatorAcc::isSilent() {
    if constexpr (kTestsSilenceAfterSettling) return silent;
    return true;
}

void ChannelSaturatorAcc::processAlgo(float** inputs, float** outputs, int32_t frames) {
    if constexpr (!kTestsSilenceAfterSettling) {
        SaturatorAcc::processAlgo(inputs, outputs, frames);
        return;
    }
    if (!algo) return;
    algo->process(inputs, outputs, frames);
    measureLevels(outputs, outputLevels.data(), outputPeak, outputChannels, frames);
    settling.advance(frames);
    if (settling.takeDue())
        detectSilence(outputs, frames, outputChannels);
    else
        silent = false;
}

void ChannelSaturatorAcc::processSilence(int32_t frames) {
    if constexpr (kTestsSilenceAfterSettling) settling.reset();
    SaturatorAcc::processSilence(frames);
}

ChannelSaturator* ChannelSaturatorAcc::saturator() const {
    // The cast holds because the constructor gives the base a ChannelSaturator.
    return static_cast<ChannelSaturator*>(algo.get());
}

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
