/*
 * Derives the level rider's time constants and the shaping coefficients of the tape stage; no
 * audio is processed here. A changed rate and initialize both go through computeCoefficients, and
 * a changed amount goes through both shape setters.
 */
#include "brimvale/effects/pluginset/TapeSaturator.h"

#include <cmath>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

// The per-sample factor that lets a value fall to 1/e in `ms` milliseconds: 20 ms at 48 kHz gives
// exp(-1/960), about 0.99896.
float coefficientFor(double rate, float ms) {
    return float(std::exp(-1000.0 / (rate * double(ms))));
}

constexpr float kHalf = 0.5f;
constexpr float kShapeSlope = 0.2928f;

} // namespace

TapeSaturator::TapeSaturator(int32_t frames, double rate)
    : Algo(rate, frames), holdLength(int32_t(std::trunc(rate * kHoldSeconds))),
      decayFactor(coefficientFor(rate, kInitialDecayMs)) {}

void TapeSaturator::computeCoefficients() {
    // Whole samples, rounded down: 48 kHz gives 32.64, so 32.
    holdLength = int32_t(std::trunc(sampleRate * kHoldSeconds));
    attackCoef = coefficientFor(sampleRate, kAttackMs);
    attackComplement = 1.0f - attackCoef;
    releaseCoef = coefficientFor(sampleRate, kReleaseMs);
    releaseComplement = 1.0f - releaseCoef;
    decayFactor = coefficientFor(sampleRate, kDecayMs);
}

int32_t TapeSaturator::setSampleRate(double rate) {
    if (rate == sampleRate) return kAlgoAccepted;
    sampleRate = rate;
    computeCoefficients();
    return kAlgoAccepted;
}

int32_t TapeSaturator::setChannelCounts(int32_t inputs, int32_t outputs, int32_t) {
    if (inputs != outputs) return kAlgoRefused;
    channelCount = inputs;
    return kAlgoAccepted;
}

int32_t TapeSaturator::initialize() {
    computeCoefficients();
    drive = 1.0f;
    initialized = true;
    return kAlgoAccepted;
}

int32_t TapeSaturator::terminate() {
    terminated = true;
    return kAlgoAccepted;
}

// With amount 1 and x 0.275 the pair becomes 0.1375 and about 0.9195; with amount 0 it is 0 and 1.
void TapeSaturator::setShapeA(float x) {
    shapeX[0] = x;
    shape[0] = kHalf * masterAmount * x;
    shape[1] = 1.0f - kShapeSlope * masterAmount * x;
}

void TapeSaturator::setShapeB(float x) {
    shapeX[1] = x;
    shape[2] = kHalf * masterAmount * x;
    shape[3] = 1.0f - kShapeSlope * masterAmount * x;
}

void TapeSaturator::setAmount(float a) {
    masterAmount = a;
    // shapeX keeps the unscaled inputs, so repeated amount changes do not multiply up.
    setShapeA(shapeX[0]);
    setShapeB(shapeX[1]);
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
