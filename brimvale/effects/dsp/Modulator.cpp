/*
 * Generates low-frequency waveforms by advancing a small state one sample at a time. setWaveform
 * picks a block and a sample routine through member pointers, and recompute derives their
 * constants from the rate, the sample rate and the waveform. The waveforms share fields such as
 * value, step and counter with different meanings, so a change of waveform needs a restart to give
 * them the right start. The attractors keep their own state, which restart does not set back.
 */
#include "brimvale/effects/dsp/Modulator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kRandScale = 1.0 / 2147483647.0; // rand() onto [0, 1]
constexpr double kRateTolerance = 0.01;
constexpr double kLorenzSigma = 10.0, kLorenzRho = 28.0;
constexpr double kLorenzBeta = double(2.666f);
constexpr double kLorenzGain = 0.05107 * 0.98;
constexpr double kRoesslerA = double(0.15f), kRoesslerB = double(0.2f), kRoesslerC = 10.0;
constexpr double kRoesslerRate = double(2.91f); // time step per Hz per sample
constexpr double kRoesslerSettleStep = 1455.0000429;
constexpr double kRoesslerGain = 0.05757;
constexpr double kDefaultAttractorRate = 440.0, kDefaultAttractorSampleRate = 44100.0;
constexpr double kSquareSlewSteps = 14.0; // slew over 1/14 of a period
constexpr double kRandomSmoothing = 0.9;

double random01() {
    return double(std::rand()) * kRandScale;
}

} // namespace

template <class T>
Modulator<T>::Modulator(int32_t frames, int32_t scale, T rate, T startPhase)
    : Audio::Algo<T>(rate, frames), phaseScale(scale), phase(startPhase) {
    lorenz.timeStep = T(kDefaultAttractorRate / kDefaultAttractorSampleRate);
    roessler.timeStep = T(kDefaultAttractorRate * kRoesslerRate / kDefaultAttractorSampleRate);
}

template <class T> int32_t Modulator<T>::initialize() {
    // A quarter turn ahead, so phase 0 starts the sine at its peak of 1.
    angle = phase * T(phaseScale) * T(kPi) + T(kPi / 2);
    setRate(1);
    setWaveform(kSine);
    initialized = true;
    return 0;
}

template <class T> void Modulator<T>::setRate(T hz) {
    // The upper limit keeps periodSamples at 2 or more for an accepted rate; recompute divides by
    // it.
    if (hz <= 0 || std::fabs(hz - rate) < T(kRateTolerance) || hz >= this->sampleRate / 2) return;
    rate = hz;
    tempoPhase.setRate(hz);
    recompute();
}

template <class T> void Modulator<T>::setWaveform(int32_t n) {
    waveform = n;
    selectRoutines();
    recompute();
}

template <class T> void Modulator<T>::setPosition(T beats) {
    beats = std::max(beats, T(0));
    if (beats == position) return;
    position = beats;
    // Only the sine reads the angle, so the other waveforms do not follow the position.
    angle = tempoPhase.phaseAt(beats);
}

template <class T> void Modulator<T>::selectRoutines() {
    switch (waveform) {
    case kTriangle:
        blockRoutine = &Modulator::template blockOf<&Modulator::triangleSample>;
        sampleRoutine = &Modulator::triangleSample;
        break;
    case kSlewedSquare:
        blockRoutine = &Modulator::template blockOf<&Modulator::slewedSquareSample>;
        sampleRoutine = &Modulator::slewedSquareSample;
        break;
    case kExponentialTriangle:
        blockRoutine = &Modulator::template blockOf<&Modulator::exponentialTriangleSample>;
        sampleRoutine = &Modulator::exponentialTriangleSample;
        break;
    case kRandom:
    case kRandomAlternate:
        blockRoutine = &Modulator::randomBlock;
        sampleRoutine = &Modulator::randomSample;
        break;
    case kLorenz:
        blockRoutine = &Modulator::template blockOf<&Modulator::lorenzSample>;
        sampleRoutine = &Modulator::lorenzSample;
        break;
    case kRoessler:
        blockRoutine = &Modulator::template blockOf<&Modulator::roesslerSample>;
        sampleRoutine = &Modulator::roesslerSample;
        break;
    case kRisingSaw:
        blockRoutine = &Modulator::template blockOf<&Modulator::risingSawSample>;
        sampleRoutine = &Modulator::risingSawSample;
        break;
    case kFallingSaw:
        blockRoutine = &Modulator::fallingSawBlock;
        sampleRoutine = &Modulator::fallingSawSample;
        break;
    default:
        blockRoutine = &Modulator::template blockOf<&Modulator::sineSample>;
        sampleRoutine = &Modulator::sineSample;
        break;
    }
}

template <class T> void Modulator<T>::restart() {
    const T offset = phase * T(phaseScale) * T(kPi);
    tempoPhase.setOffset(offset);
    angle = offset + T(kPi / 2);
    const T start = T(phaseScale) * phase;
    if (waveform == kExponentialTriangle) {
        value = expMin + start;
    } else if (waveform == kRisingSaw || waveform == kFallingSaw) {
        value = sawStart = start;
    } else {
        value = start - 1;
    }
    counter = 0;
    smoothed = 0;
    recompute();
}

template <class T> void Modulator<T>::recompute() {
    const T rateHz = this->sampleRate;
    // Truncated, so 44100 / 8 = 5512.5 becomes 5512 and the waveforms timed by it run slightly
    // fast; the sine uses the exact rate.
    periodSamples = int32_t(rateHz / rate);
    tempoPhase.setOutMax(kTwoPi);
    switch (waveform) {
    case kTriangle:
        // Covers the distance of 2 from -1 to 1 in half a period; being positive, it makes a
        // restarted triangle rise.
        step = T(4) / T(periodSamples);
        smoothing = std::exp(T(-1000) / rateHz);
        break;
    case kSlewedSquare:
        step = 2;
        value = -1;
        smoothing = std::exp(T(-1000) / (10 * rateHz));
        // The counter starts 1/14 period ahead because the slewed output needs that long from -1
        // to 0. At a period of 4096 and phase 0 it starts at 292, value flips after 1756 samples,
        // and the output crosses 0 near sample 2048.
        counter = int32_t(T(periodSamples) * T(1.0 / kSquareSlewSteps) +
                          T(int32_t(T(periodSamples) * phase * T(phaseScale))));
        slew = T(kSquareSlewSteps) / T(periodSamples);
        break;
    case kExponentialTriangle:
        expMin = value = T(kExpMin);
        // Covers the ratio of about 16 between the limits in half a period: about 1.00135 per
        // sample at a period of 4096.
        factor = std::pow(expMax / T(kExpMin), T(2) / T(periodSamples));
        break;
    case kRandom:
    case kRandomAlternate:
        factor = T(kRandScale);
        smoothing = T(kRandomSmoothing);
        holdFraction = T(random01());
        break;
    case kLorenz:
        lorenz.timeStep = rate / rateHz;
        break;
    case kRoessler: {
        // Settles over 1455 time units; below 44100 Hz in more, shorter steps, since Euler
        // steps of 1455 / rate diverge at low rates.
        const T settleRate = std::max(rateHz, T(kDefaultAttractorSampleRate));
        // Each recompute runs at least 44100 steps here, onward from the present state, so rate
        // changes and restarts are costly for this waveform. At a 4096 Hz sample rate the step is
        // 1455 / 44100, about 0.033.
        roessler.timeStep = T(kRoesslerSettleStep) / settleRate;
        const auto settle = int64_t(std::ceil(settleRate));
        for (int64_t i = 0; i < settle; ++i)
            roesslerStep();
        const auto more = int64_t(T(phaseScale) * rate / rateHz * T(0.5));
        for (int64_t i = 0; i < more; ++i)
            roesslerStep();
        // Back to the playing step, or the output would run at settling speed.
        roessler.timeStep = rate * T(kRoesslerRate) / rateHz;
        break;
    }
    case kRisingSaw:
    case kFallingSaw:
        step = T(1) / T(periodSamples);
        break;
    default:
        step = rate * T(kTwoPi) / rateHz;
        break;
    }
}

template <class T> T Modulator<T>::sineSample() {
    const T out = std::sin(angle);
    angle += step;
    if (angle >= T(kTwoPi)) angle -= T(kTwoPi);
    return out;
}

template <class T> T Modulator<T>::triangleSample() {
    const T out = value;
    value += step;
    if (value >= 1 || value <= -1) {
        // The value before the limit is put back, so a turn outputs it twice: with a step of 0.5,
        // 0.5 repeats instead of reaching 1.
        step = -step;
        value = out;
        counter = 0;
    }
    return out;
}

template <class T> T Modulator<T>::slewedSquareSample() {
    // value jumps between -1 and 1 while smoothed follows by at most 14 / periodSamples per
    // sample, so a full swing takes 1/7 period.
    smoothed += std::clamp(value - smoothed, -slew, slew);
    if (++counter >= T(periodSamples) * T(0.5)) {
        value += step;
        step = -step;
        counter = 0;
    }
    return smoothed;
}

template <class T> T Modulator<T>::exponentialTriangleSample() {
    const T out = value;
    value *= factor;
    if (value >= expMax || value <= expMin) factor = T(1) / factor;
    return out;
}

template <class T> void Modulator<T>::randomBlock(T* out, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        // Keeps 0.9 of the old output, so a target jump from 0 to 1 gives 0.1, 0.19, 0.271.
        smoothed = smoothed * smoothing + value * (1 - smoothing);
        out[i] = smoothed;
        if (++counter >= T(periodSamples) * holdFraction) {
            const T u = T(random01());
            // Draws below 0.25 or above 0.75 clamp, so about half the targets are -1 or 1; a draw
            // of 0.6 gives 0.4.
            value = std::clamp(2 * (2 * u - 1), T(-1), T(1));
            holdFraction = T(random01());
            counter = 0;
        }
    }
}

template <class T> T Modulator<T>::randomSample() {
    smoothed = smoothed * smoothing + value * (1 - smoothing);
    // Holds each target for half a period and draws it from 0 to 1, unlike randomBlock with its
    // random holds and signed targets.
    if (++counter >= T(periodSamples) * T(0.5)) {
        value = T(random01());
        counter = 0;
    }
    return smoothed;
}

template <class T> T Modulator<T>::lorenzSample() {
    Attractor& a = lorenz;
    // All three slopes come from the old state before any coordinate moves; from (1, 1, 1) they
    // are 0, 26 and about -1.67.
    const T dx = T(kLorenzSigma) * (a.y - a.x);
    const T dy = a.x * (T(kLorenzRho) - a.z) - a.y;
    const T dz = a.x * a.y - T(kLorenzBeta) * a.z;
    a.x += dx * a.timeStep;
    a.y += dy * a.timeStep;
    a.z += dz * a.timeStep;
    return a.x * T(kLorenzGain);
}

template <class T> void Modulator<T>::roesslerStep() {
    Attractor& a = roessler;
    const T dx = -a.y - a.z;
    const T dy = a.x + T(kRoesslerA) * a.y;
    const T dz = T(kRoesslerB) + a.z * (a.x - T(kRoesslerC));
    a.x += dx * a.timeStep;
    a.y += dy * a.timeStep;
    a.z += dz * a.timeStep;
}

template <class T> T Modulator<T>::roesslerSample() {
    roesslerStep();
    return roessler.x * T(kRoesslerGain);
}

template <class T> T Modulator<T>::risingSawSample() {
    const T out = value;
    value += step;
    if (value >= 1) {
        // Set to 0 rather than reduced by 1, so rounding does not build up across periods.
        value = 0;
        counter = 0;
    }
    return out;
}

// Mirrors the rising saw from the same state: a step of 0.25 from 0 gives 1, 0.75, 0.5, 0.25.
template <class T> void Modulator<T>::fallingSawBlock(T* out, int32_t n) {
    blockOf<&Modulator::risingSawSample>(out, n);
    for (int32_t i = 0; i < n; ++i)
        out[i] = 1 - out[i];
}

template <class T> T Modulator<T>::fallingSawSample() {
    // Here value is the output itself, while fallingSawBlock outputs 1 - value, so changing
    // between the two forms mid-run can jump.
    value -= step;
    if (value <= 0) value = 1;
    return value;
}

template class Modulator<double>;

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
