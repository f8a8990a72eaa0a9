/*
 * Reads one line at two positions and mixes them while the delay changes. Each blend swaps the
 * roles of readIndex and secondRead through the oldRead and newRead pointers; step moves both
 * during a blend and just newRead outside one. A change requested meanwhile is stored, and step
 * starts its blend when the running one ends.
 */
#include "brimvale/effects/dsp/DelayBlend.h"

#include <algorithm>
#include <cmath>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

DelayBlend::DelayBlend(int32_t maxBlockSize, double rate, float capacity)
    : DelayPow2(maxBlockSize, rate, capacity) {
    // Must precede startBlend, which divides by blendLength.
    setBlendTime(kDefaultBlendMs);
    const float ms = maxDelayMs <= kInitialDelayMs ? kCapacityShare * maxDelayMs : kInitialDelayMs;
    delaySamples = std::clamp(int32_t(double(ms * 0.001f) * sampleRate), 0, size - 1);
    delayMs = ms;
    startBlend();
}

void DelayBlend::setBlendTime(float ms) {
    // At least one sample, so the division below stays finite; 50 ms at 48 kHz gives 2400 samples.
    blendLength = std::max(int32_t(double(ms * 0.001f) * sampleRate), 1);
    weightStep = 1.0f / float(blendLength);
}

void DelayBlend::startBlend() {
    const int32_t p = writeIndex - delaySamples;
    // The position now being heard becomes the old one and keeps its place, while the other
    // variable takes the new delay.
    if (newIsFirst) {
        readIndex = wrapped(p);
        newRead = &readIndex;
        oldRead = &secondRead;
        newIsFirst = false;
    } else {
        secondRead = wrapped(p);
        newRead = &secondRead;
        oldRead = &readIndex;
        newIsFirst = true;
    }
    blending = processing;
    blendCounter = 0;
    lastOutput = buffer != nullptr ? buffer[*oldRead] : 0.0f;
    weightStep = 1.0f / float(blendLength);
    // Starting one step above 0 brings the weight to 1 on the last blended sample (2400 steps of
    // 1/2400), so plain reading follows without a jump.
    weight = weightStep;
    changePending = false;
}

void DelayBlend::placeAtOnce() {
    // Both are set because newRead may point to either.
    readIndex = secondRead = wrapped(writeIndex - delaySamples);
    blending = false;
    changePending = false;
    blendCounter = 0;
}

void DelayBlend::processSilence(int32_t) {
    if (!blending) return;
    writeIndex = size - 1;
    readIndex = secondRead = size - 1 - delaySamples;
    blending = false;
    changePending = false;
    blendCounter = 0;
}

void DelayBlend::setProcessing(bool on) {
    processing = on;
    if (!on) reset();
    fed = false;
    writeIndex = size - 1;
    placeAtOnce();
}

void DelayBlend::reset() {
    Delay::reset();
    fed = false;
    // Delay::reset places readIndex alone, and newRead may point to secondRead.
    secondRead = wrapped(writeIndex - delaySamples);
}

void DelayBlend::changeDelay(int32_t samples, float ms) {
    // Stored even during a blend, so several requests in that time end in one further blend, to
    // the latest delay.
    delaySamples = std::clamp(samples, 0, size - 1);
    delayMs = ms;
    if (!fed)
        placeAtOnce(); // nothing sounds yet: the line starts at the time set
    else if (blending)
        changePending = true;
    else
        startBlend();
}

void DelayBlend::setDelayMs(float ms) {
    if (ms >= maxDelayMs) ms = kCapacityShare * maxDelayMs;
    const auto samples = int32_t(double(ms * 0.001f) * sampleRate);
    // A different time can still truncate to the same sample count, and then no blend is started.
    if (std::fabs(delayMs - ms) < 0.001f || samples == delaySamples) return;
    changeDelay(samples, ms);
}

void DelayBlend::setDelaySamples(int32_t samples) {
    if (samples == delaySamples) return;
    samples = std::clamp(samples, 0, size - 1);
    changeDelay(samples, float(double(samples) * 1000.0 / sampleRate));
}

float DelayBlend::step(float x) {
    buffer[writeIndex] = x;
    fed = true;
    float y;
    if (blending) {
        y = float(double(buffer[*oldRead]) * (1.0 - double(weight)) +
                  double(weight) * double(buffer[*newRead]));
        lastOutput = y;
        weight = std::min(weight + weightStep, 1.0f);
        *oldRead = (*oldRead + 1) & mask;
        *newRead = (*newRead + 1) & mask;
        writeIndex = (writeIndex + 1) & mask;
        if (++blendCounter >= blendLength) {
            blending = false;
            blendCounter = 0;
            // Runs after the indexes have advanced, so the new position is measured from the next
            // slot to be written.
            if (changePending) startBlend();
        }
        return y;
    }
    y = buffer[*newRead];
    *newRead = (*newRead + 1) & mask;
    writeIndex = (writeIndex + 1) & mask;
    return y;
}

void DelayBlend::processBlock(const float* input, float* output, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        output[i] = step(input[i]);
}

float DelayBlend::processSample(float x) {
    return step(x);
}

bool DelayBlend::isBufferSilent(int32_t stride) {
    // Samples that just the old position would still read are not considered.
    return isPendingSilent(*newRead, stride);
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
