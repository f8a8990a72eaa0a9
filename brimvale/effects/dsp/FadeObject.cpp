/*
 * Steps a gain towards a target one sample at a time, by addition on the linear curve and by a
 * constant factor on the exponential one. chooseCurve() binds the matching pair of functions,
 * which setTarget() and nextGain() call. The first computes the step and starts a ramp; the second
 * takes a step and lets endRampIfDone() stop the ramp and start a target that came in meanwhile.
 * applyGain() and renderRamp() advance the same ramp, so a block given to both moves it twice.
 */
#include "brimvale/effects/dsp/FadeObject.h"

#include <cmath>
#include <cstring>

#include "brimvale/effects/dsp/SampleLanes.h"
#include "brimvale/effects/dsp/SampleMemory.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

FadeObject::FadeObject() : FadeObject(kLinear, kDefaultSampleRate) {}

// rampLength copies fadeLength, so the class has to keep fadeLength declared before it.
FadeObject::FadeObject(int32_t curveType, float rate)
    : sampleRate(rate), fadeLength(rate * kDefaultFadeTime), rampLength(fadeLength), curve(curveType) {
    chooseCurve();
}

FadeObject::~FadeObject() {
    freeBuffer();
}

void FadeObject::chooseCurve() {
    if (curve == kLinear) {
        nextGainFunction = &FadeObject::nextGainLinear;
        setTargetFunction = &FadeObject::setTargetLinear;
    } else {
        nextGainFunction = &FadeObject::nextGainExponential;
        setTargetFunction = &FadeObject::setTargetExponential;
    }
}

void FadeObject::reset() {
    counter = 0;
    fading = false;
    pending = false;
    fadeTime = kDefaultFadeTime;
    fadeLength = rampLength = sampleRate * kDefaultFadeTime;
    gain = 0.0f;
    factor = 1.0f;
    increment = 0.0f;
    target = 0.0f;
    enabled = false;
    chooseCurve();
}

void FadeObject::setSampleRate(float rate) {
    if (rate == sampleRate) return;
    sampleRate = rate;
    setFadeTime(fadeTime);
}

void FadeObject::setFadeTime(float seconds) {
    fadeTime = seconds;
    fadeLength = sampleRate * seconds;
}

void FadeObject::setEnabled(bool on) {
    enabled = on;
    if (!on) finish();
}

// The reset also turns ramping off and restores the default fade time, so setEnabled() and
// setFadeTime() have to follow a change of curve.
void FadeObject::setCurve(int32_t curveType) {
    curve = curveType;
    reset();
}

void FadeObject::setGain(float value) {
    gain = target = value;
    fading = false;
}

void FadeObject::finish() {
    gain = target;
    fading = false;
    pending = false;
    counter = 0;
}

void FadeObject::setTarget(float value) {
    (this->*setTargetFunction)(value);
}

float FadeObject::nextGain() {
    return (this->*nextGainFunction)();
}

void FadeObject::clear() {
    counter = 0;
    fading = false;
    pending = false;
    gain = target;
    if (rampBuffer != nullptr) std::memset(rampBuffer, 0, sizeof(float) * size_t(maxBlockSize));
}

void FadeObject::startRamp() {
    rampLength = fadeLength;
    fading = true;
    counter = 0;
    pending = false;
}

void FadeObject::setTargetLinear(float value) {
    if (value == gain) {
        fading = false;
        target = gain;
        return;
    }
    if (!enabled) {
        setGain(value);
        return;
    }
    target = value;
    if (fading) {
        pending = true;
        return;
    }
    // From 0 to 1 with the default time and rate this is about 1 / 4410 per sample.
    increment = (value - gain) / fadeLength;
    startRamp();
}

void FadeObject::setTargetExponential(float value) {
    if (value == gain) {
        fading = false;
        target = gain;
        return;
    }
    if (!enabled) {
        setGain(value);
        return;
    }
    if (fading) {
        target = value;
        pending = true;
        return;
    }
    // Multiplication never leaves 0, so a fade up starts at a tenth of its target: towards 0.8 the
    // gain first jumps to 0.08.
    if (!std::isfinite(gain) || gain == 0.0f) gain = kSilenceStart * value;
    // A target of 0 would make the factor 0 and end the fade in one step. With 1e-7 in its place,
    // a fade from 1 over 4410 samples has a factor of about 0.99635, and getTarget() then answers
    // 1e-7.
    const float reached = value == 0.0f ? kSilentTarget : value;
    factor = std::pow(reached / gain, 1.0f / fadeLength);
    target = reached;
    startRamp();
}

void FadeObject::endRampIfDone(bool snapInDouble) {
    if (float(counter) < rampLength) return;
    const float distance = std::fabs(gain - target);
    if (snapInDouble ? double(distance) < kSnapDistance : distance < float(kSnapDistance)) gain = target;
    counter = 0;
    // This has to be false before setTarget() runs, which would otherwise only mark the target as
    // pending again.
    fading = false;
    if (pending) setTarget(target);
}

float FadeObject::nextGainLinear() {
    if (!fading) return gain;
    gain += increment;
    ++counter;
    endRampIfDone(false);
    return gain;
}

float FadeObject::nextGainExponential() {
    if (!fading) return gain;
    gain *= factor;
    ++counter;
    endRampIfDone(true);
    return gain;
}

void FadeObject::applyGain(float*& buffer, int32_t frames) {
    float* samples = buffer;
    if (fading) {
        for (int32_t i = 0; i < frames; ++i)
            samples[i] *= nextGain();
        return;
    }
    scaleSamples(samples, samples, gain, frames);
}

float* FadeObject::renderRamp(int32_t frames) {
    float* out = rampBuffer;
    // Without a buffer the ramp does not advance either.
    if (out == nullptr) return nullptr;
    if (fading) {
        for (int32_t i = 0; i < frames; ++i)
            out[i] = nextGain();
        return out;
    }
    const float constant = gain;
    for (int32_t i = 0; i < frames; ++i)
        out[i] = constant;
    return out;
}

bool FadeObject::setMaxBlockSize(int32_t frames) {
    maxBlockSize = frames;
    freeBuffer();
    rampBuffer = allocateSamples<float>(frames);
    return rampBuffer == nullptr;
}

void FadeObject::freeBuffer() {
    freeSamples(rampBuffer);
    rampBuffer = nullptr;
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
