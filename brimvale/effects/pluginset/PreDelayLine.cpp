/*
 * Delays a stereo signal by writing frames into a circular buffer and reading a set distance
 * behind. A new delay moves the read index, and frame() blends the old and new positions until the
 * fade ends. It then applies the stored delay once more, which picks up a change made during the
 * fade.
 */
#include "brimvale/effects/pluginset/PreDelayLine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

std::unique_ptr<PreDelayLine> PreDelayLine::create(float sampleRate, float longestMs) {
    int32_t frames = kFrames;
    if (longestMs > 0.0f) {
        // One frame more than the delay, and one for the single-precision rounding of applyDelay.
        const double longest = std::trunc(double(longestMs) * double(sampleRate) / 1000.0) + 2.0;
        // A power of two lets the index wrap with a mask: 100 ms at 48000 Hz needs 4802 frames and
        // gets 8192.
        if (longest < double(kFrames)) frames = int32_t(std::bit_ceil(uint32_t(std::max(longest, 1.0))));
    }
    SilentSamples buffer = makeSilentSamples(size_t(2 * frames));
    if (!buffer) return nullptr;
    return std::unique_ptr<PreDelayLine>(new (std::nothrow) PreDelayLine(sampleRate, frames, std::move(buffer)));
}

PreDelayLine::PreDelayLine(float rate, int32_t lineFrames, SilentSamples samples)
    : sampleRate(rate), frames(lineFrames), indexMask(2 * lineFrames - 2), buffer(std::move(samples)) {}

void PreDelayLine::setDelay(float ms) {
    ms = std::max(ms, 0.0f);
    if (ms == delay) return;
    delay = ms;
    if (fadeLeft == 0) applyDelay(false);
}

void PreDelayLine::applyDelay(bool atOnce) {
    const int32_t delayed = std::min(int32_t(std::trunc(delay * sampleRate / 1000.0f)), maxDelayFrames());
    // The mask also wraps negative differences: with 8 frames, 2 - 6 = -4 becomes 12.
    const int32_t target = (writeIndex - 2 * delayed) & indexMask;
    if (atOnce) {
        readIndex = target;
        fadeLeft = 0;
        return;
    }
    if (target == readIndex) return;
    oldReadIndex = readIndex;
    readIndex = target;
    // The added 1 keeps the division below away from 0.
    fadeLeft = int32_t(std::trunc(sampleRate * fadeTime / 1000.0f)) + 1;
    fadePos = 0.0f;
    fadeStep = 1.0f / float(fadeLeft);
}

void PreDelayLine::clear() {
    std::memset(buffer.get(), 0, sizeof(float) * size_t(2 * frames));
    applyDelay(true);
}

void PreDelayLine::frame(float inL, float inR, float& outL, float& outR) {
    float* samples = buffer.get();
    // Writing comes before reading, so a delay of 0 returns the current input.
    samples[writeIndex] = inL;
    samples[writeIndex + 1] = inR;
    writeIndex = (writeIndex + 2) & indexMask;
    outL = samples[readIndex];
    outR = samples[readIndex + 1];
    readIndex = (readIndex + 2) & indexMask;
    if (fadeLeft <= 0) return;
    // Equal gain: a small move fades between nearly equal signals, which must not swell.
    const float in = fadePos;
    const float out = 1.0f - fadePos;
    outL = in * outL + out * samples[oldReadIndex];
    outR = in * outR + out * samples[oldReadIndex + 1];
    oldReadIndex = (oldReadIndex + 2) & indexMask;
    fadePos += fadeStep;
    if (--fadeLeft == 0) applyDelay(false);
}

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
