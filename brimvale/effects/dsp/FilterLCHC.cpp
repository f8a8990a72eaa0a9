/*
 * Filters one channel with a one-pole high cut, a one-pole low cut or both in series, where the
 * low cut is the signal minus its own low-pass. Cut-off setters turn Hz into a coefficient and
 * hand it to a ramp; the routines then draw one coefficient per sample from that ramp. The enable
 * flags and bypass act by swapping a pair of member function pointers, one for blocks and one for
 * single samples. Both paths share the ramps and filter states, so each call advances what the
 * next one sees.
 */
#include "brimvale/effects/dsp/FilterLCHC.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kDenormalFloor = 1e-9f;

} // namespace

FilterLCHC::FilterLCHC(int32_t maxBlockSize, double rate, float lowCutHz, float highCutHz)
    : Algo<double>(rate, maxBlockSize) {
    // The ramps need their block size, rate and time before the setters below give them targets.
    // Those setters are virtual, but during construction the versions of this class run, not
    // overrides.
    for (FadeObject* ramp : {&lowCutRamp, &highCutRamp}) {
        ramp->setMaxBlockSize(std::max(maxBlockSize, 1));
        ramp->setSampleRate(float(rate));
        ramp->setFadeTime(kGlideSeconds);
    }
    setHighCut(highCutHz);
    setLowCut(lowCutHz);
}

// The time constant in ms is taken first, then the decay per sample: 1000 Hz at 48000 Hz gives
// 0.159 ms and exp(-0.1309) = 0.877. At 0 Hz the time is infinite and the coefficient 1, which
// holds the state still.
float FilterLCHC::coefficientFor(float hz, double rate) {
    const float periodMs = (1.0f / (hz * kTwoPi)) * 1000.0f;
    return float(std::exp(-1000.0 / (double(periodMs) * rate)));
}

void FilterLCHC::setProcessing(bool on) {
    processing = on;
    lowCutRamp.setEnabled(on);
    highCutRamp.setEnabled(on);
    if (!on) reset();
}

// The filter states are kept, so the next block continues from them.
void FilterLCHC::processSilence(int32_t) {
    lowCutRamp.finish();
    highCutRamp.finish();
}

// The ramps are not touched; the previous inputs matter only to the routines built on
// averagedLowPass.
void FilterLCHC::reset() {
    highCutState = lowCutState = highCutPrevIn = lowCutPrevIn = 0.0f;
}

void FilterLCHC::setHighCut(float hz) {
    highCutRamp.setTarget(coefficientFor(hz, sampleRate));
}

void FilterLCHC::setLowCut(float hz) {
    lowCutRamp.setTarget(coefficientFor(hz, sampleRate));
}

void FilterLCHC::setLowCutEnabled(bool on) {
    lowCutOn = on;
    selectRoutines();
}

void FilterLCHC::setHighCutEnabled(bool on) {
    highCutOn = on;
    selectRoutines();
}

// Bypass is not stored as a flag: it lives in the chosen routines, so a later call of either
// enable setter selects filtering again. The copying routines do not advance the ramps.
void FilterLCHC::setBypass(bool on) {
    if (on)
        useRoutines(&FilterLCHC::copyBlock, &FilterLCHC::identitySample);
    else
        selectRoutines();
}

void FilterLCHC::selectRoutines() {
    if (lowCutOn && highCutOn)
        useRoutines(&FilterLCHC::bothBlock, &FilterLCHC::bothSample);
    else if (lowCutOn)
        useRoutines(&FilterLCHC::lowCutBlock, &FilterLCHC::lowCutSample);
    else if (highCutOn)
        useRoutines(&FilterLCHC::highCutBlock, &FilterLCHC::highCutSample);
    else
        useRoutines(&FilterLCHC::copyBlock, &FilterLCHC::identitySample);
}

void FilterLCHC::flushDenormals() {
    if (std::fabs(highCutState) < kDenormalFloor) highCutState = 0.0f;
    if (std::fabs(lowCutState) < kDenormalFloor) lowCutState = 0.0f;
}

void FilterLCHC::processBlock(const float* input, float* output, int32_t frames) {
    // The ramps render at most one maximum block of coefficients: longer blocks run in pieces.
    const int32_t chunk = std::max(blockSize, 1);
    // With a maximum of 512, 1200 frames run as 512, 512 and 176; zero or negative counts do
    // nothing.
    for (int32_t done = 0; done < frames; done += chunk)
        (this->*blockRoutine)(input + done, output + done, std::min(chunk, frames - done));
}

void FilterLCHC::lowCutBlock(const float* input, float* output, int32_t frames) {
    const float* q = lowCutRamp.renderRamp(frames);
    for (int32_t i = 0; i < frames; ++i)
        output[i] = input[i] - averagedLowPass(input[i], q[i], lowCutState, lowCutPrevIn);
}

float FilterLCHC::lowCutSample(float x) {
    // A plain one-pole step without the input averaging of lowCutBlock; it leaves lowCutPrevIn as
    // it was.
    lowCutState = flushTiny((lowCutState - x) * lowCutRamp.nextGain() + x);
    return x - lowCutState;
}

void FilterLCHC::highCutBlock(const float* input, float* output, int32_t frames) {
    const float* r = highCutRamp.renderRamp(frames);
    for (int32_t i = 0; i < frames; ++i)
        output[i] = averagedLowPass(input[i], r[i], highCutState, highCutPrevIn);
}

float FilterLCHC::highCutSample(float x) {
    return averagedLowPass(x, highCutRamp.nextGain(), highCutState, highCutPrevIn);
}

void FilterLCHC::bothBlock(const float* input, float* output, int32_t frames) {
    const float* r = highCutRamp.renderRamp(frames);
    const float* q = lowCutRamp.renderRamp(frames);
    for (int32_t i = 0; i < frames; ++i) {
        const float x = input[i];
        // The high cut runs first and the low cut works on its result h. For a constant input both
        // h and l settle on that value and the output goes to 0.
        const float h = x + (highCutState - x) * r[i];
        highCutState = h;
        const float l = h + (lowCutState - h) * q[i];
        lowCutState = l;
        output[i] = flushTiny(h - l);
    }
    // Once per block here, whereas bothSample does it after every sample.
    flushDenormals();
}

float FilterLCHC::bothSample(float x) {
    const float h = x + (highCutState - x) * highCutRamp.nextGain();
    highCutState = h;
    const float l = h + (lowCutState - h) * lowCutRamp.nextGain();
    lowCutState = l;
    flushDenormals();
    return h - l;
}

void FilterLCHC::copyBlock(const float* input, float* output, int32_t frames) {
    // The frame check also keeps a negative count from becoming a huge size_t, and memmove allows
    // the buffers to overlap.
    if (input != output && frames > 0) std::memmove(output, input, sizeof(float) * size_t(frames));
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
