/*
 * Smooths the absolute value of each channel's samples with a one-pole filter and keeps one
 * envelope per channel between blocks. process and processToInternal differ only in where the
 * result goes: both advance the same envelopes through follow, so running one block through both
 * counts it twice. Until initialize has run there are no envelopes and both do nothing.
 */
#include "brimvale/effects/dsp/Rms.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "brimvale/effects/dsp/SampleMemory.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

// With 10 ms at 48000 Hz, c = exp(-1 / 480), about 0.99792, so a step from 0 to 1 reaches about
// 0.63 after 480 samples. gain reads c, so c must stay declared before it.
Rms::Rms(int32_t maxBlockSize, double rate, float timeMs)
    : Algo<double>(rate, maxBlockSize), c(float(std::exp(-1000.0 / (double(timeMs) * rate)))),
      gain(1.0f - c) {}

Rms::~Rms() {
    release();
}

void Rms::allocate() {
    release();
    envelope.assign(size_t(channels), 0.0f);
    internal.assign(size_t(channels), nullptr);
    for (float*& buffer : internal)
        buffer = allocateSamples<float>(blockSize);
}

void Rms::release() {
    for (float* buffer : internal)
        freeSamples(buffer);
    internal.clear();
    envelope.clear();
}

int32_t Rms::initialize() {
    allocate();
    reset();
    initialised = true;
    return kAlgoAccepted;
}

int32_t Rms::terminate() {
    release();
    terminated = true;
    return kAlgoAccepted;
}

void Rms::setProcessing(bool on) {
    processing = on;
    if (!on) reset();
}

int32_t Rms::setChannelCounts(int32_t inputs, int32_t outs, int32_t) {
    if (inputs != outs || inputs < 0) return kAlgoRefused;
    // An unchanged count returns before the reset, so a repeated call keeps the envelopes.
    if (inputs == channels) return kAlgoAccepted;
    channels = outputs = inputs;
    if (initialised) allocate();
    reset();
    return kAlgoAccepted;
}

void Rms::reset() {
    std::fill(envelope.begin(), envelope.end(), 0.0f);
    for (float* buffer : internal)
        if (buffer != nullptr) std::memset(buffer, 0, sizeof(float) * size_t(blockSize));
}

void Rms::follow(int32_t channel, const float* input, float* output, int32_t frames) {
    float e = envelope[size_t(channel)];
    for (int32_t i = 0; i < frames; ++i) {
        e = e * c + gain * std::fabs(input[i]);
        output[i] = e;
    }
    // Only the stored value is flushed, which stops a decaying tail from creeping towards
    // denormals block after block; samples already written stay as computed.
    envelope[size_t(channel)] = e < kFloor ? 0.0f : e;
}

void Rms::process(float** inputs, float** outs, int32_t frames) {
    cleared = false;
    for (int32_t ch = 0; ch < int32_t(envelope.size()); ++ch)
        follow(ch, inputs[ch], outs[ch], frames);
}

void Rms::processToInternal(float** inputs, int32_t frames) {
    cleared = false;
    // Samples past blockSize are dropped and do not move the envelope either.
    const int32_t n = std::min(frames, blockSize);
    for (int32_t ch = 0; ch < int32_t(envelope.size()); ++ch)
        if (internal[size_t(ch)] != nullptr) follow(ch, inputs[ch], internal[size_t(ch)], n);
}

void Rms::processSilence(int32_t) {
    if (cleared) return;
    reset();
    cleared = true;
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
