/*
 * Turns audio into a modulation signal in three steps per channel: a held peak jumps up to louder
 * input, a smoothed level chases that peak, and the peak starts to fall once the level is near it.
 * process loads this state and stores it back, so it carries over between blocks.
 */
#include "brimvale/effects/dsp/AudioMod.h"

#include <cmath>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

void AudioMod::resize(int32_t count) {
    inputChannels = outputChannels = count;
    smoothedLevel.assign(size_t(count), 0.0f);
    heldPeak.assign(size_t(count), 0.0f);
    releasing.assign(size_t(count), 0);
}

int32_t AudioMod::setChannelCounts(int32_t inputs, int32_t outputs) {
    if (inputs != outputs || inputs < 0) return 1;
    // An unchanged count keeps the running state.
    if (inputs != inputChannels) resize(inputs);
    return 0;
}

void AudioMod::reset() {
    resize(inputChannels);
}

void AudioMod::process(float** inputs, float** outputs, int32_t frames) {
    const float a = attack(), r = release();
    for (int32_t c = 0; c < inputChannels; ++c) {
        float level = smoothedLevel[size_t(c)];
        float peak = heldPeak[size_t(c)];
        bool decaying = releasing[size_t(c)] != 0;
        const float* in = inputs[c];
        float* out = outputs[c];
        for (int32_t i = 0; i < frames; ++i) {
            const float x = std::fabs(in[i]);
            if (x > peak) {
                peak = x;
                decaying = false;
            }
            const float k = peak > level ? a : r;
            level = level * k + peak * (1.0f - k);
            out[i] = level;
            // The flag stays set until a sample exceeds the peak, so the fall continues even if
            // the distance grows; at 0.998 a sample the peak halves in about 346 samples.
            if (peak - level < kReleaseDistance) decaying = true;
            if (decaying) peak *= kPeakDecay;
        }
        smoothedLevel[size_t(c)] = level;
        heldPeak[size_t(c)] = peak;
        releasing[size_t(c)] = decaying ? 1 : 0;
    }
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
