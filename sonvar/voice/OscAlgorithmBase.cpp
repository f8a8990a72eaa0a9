/*
 * Keeps the phase, frequency and start logic that the waveform algorithms share. startCommon picks
 * the drift, runs the virtual setFrequency and then places the phase; renderByCounters later steps
 * the stored counter and hands the positions to the derived waveform. The position is held both as
 * a float and as a 32-bit counter whose overflow is the cycle wrap, and setPhase writes the two
 * together.
 */
#include "sonvar/voice/OscAlgorithmBase.h"

#include <algorithm>
#include <cmath>

#include "sonvar/core/EngineRandom.h"

namespace Sonvar {

namespace {

constexpr float kMaxAlgorithmIncrement = 0.9f;
constexpr float kDriftDecay = 0.97f;
constexpr double kStartDriftDepth = 0.00005;
constexpr float kKeyPhaseStep = 0.191f;
constexpr float kKeyPhaseNearWhole = 0.05f;
constexpr float kKeyPhaseShift = 0.162f;
constexpr double kUnisonPhaseStep = 0.288;

// time x increment is the phase of an oscillator running since sample zero. The key term spreads
// notes apart: key 63 gives m = 1.00275, just above a whole cycle, so it is shifted to 1.16475,
// while key 60 gives 0.955 and stays.
double freePhase(int32_t key, const OscParams& params, float increment) {
    float m = float(key) / 12.0f * kKeyPhaseStep;
    if (std::fabs(m - std::trunc(m)) < kKeyPhaseNearWhole) m += kKeyPhaseShift;
    return double(params.time) * double(increment) + params.unisonIndex * kUnisonPhaseStep + double(m);
}

} // namespace

void OscAlgorithmBase::render(float* /*out*/, int32_t /*count*/, const OscParams& /*params*/) {}

// This conversion and the one in renderFromCounters call each other, so a derived class must
// override at least one of them or the calls never end.
void OscAlgorithmBase::renderFromPhases(const float* phases, float* out, int32_t count, const OscParams& params) {
    uint32_t counters[kMaxRender];
    count = std::min(count, kMaxRender);
    for (int32_t i = 0; i < count; ++i) counters[i] = phaseToCounter(phases[i]);
    renderFromCounters(counters, out, count, params);
}

void OscAlgorithmBase::renderFromCounters(const uint32_t* counters, float* out, int32_t count,
                                          const OscParams& params) {
    float phases[kMaxRender];
    count = std::min(count, kMaxRender);
    for (int32_t i = 0; i < count; ++i) phases[i] = counterToPhase(counters[i]);
    renderFromPhases(phases, out, count, params);
}

bool OscAlgorithmBase::setFrequency(const OscParams& /*params*/, float newIncrement) {
    return changeBaseFrequency(newIncrement);
}

void OscAlgorithmBase::start(int32_t key, const OscParams& params, float newIncrement) {
    startCommon(key, params, newIncrement);
}

void OscAlgorithmBase::setPhase(float newPhase) {
    phase = newPhase;
    phaseCounter = phaseToCounter(newPhase);
}

void OscAlgorithmBase::resetPhase(float newPhase) {
    setPhase(newPhase);
}

bool OscAlgorithmBase::changeBaseFrequency(float newIncrement) {
    // With this cap and a drift of at most 0.00005 either way, the increment stays below one cycle
    // and fits the conversion in phaseToCounter.
    float x = std::min(newIncrement, kMaxAlgorithmIncrement);
    drift *= kDriftDecay;
    // Once 1 + drift rounds to 1 the drift changes nothing; clearing it then keeps the decay out
    // of the denormal range, where it would stay for good and slow every change down.
    if (std::fabs(drift) < 0x1p-26f) drift = 0.0f;
    x *= 1.0f + drift;
    if (x == increment) return false;
    increment = x;
    period = 1.0f / x;
    incrementCounter = phaseToCounter(x);
    // Almost a rounding up: an increment of 0.16 gives 6.25 + 0.9999, cut to 7.
    periodSamples = uint32_t(1.0f / x + 0.9999f);
    return true;
}

void OscAlgorithmBase::startCommon(int32_t key, const OscParams& params, float newIncrement) {
    drift = params.retriggered ? 0.0f : float((double(EngineRandom::next()) * 0x1p-31 - 1.0) * kStartDriftDepth);
    setFrequency(params, newIncrement);
    double p;
    if (params.retriggered && params.randomPhase)
        p = double(EngineRandom::next()) * 0x1p-31 - 1.0;
    else if (params.retriggered)
        p = params.phase;
    else
        p = freePhase(key, params, newIncrement);
    // Truncation keeps the sign: 7.25 becomes 0.25, but -0.3 stays -0.3, which phaseToCounter
    // wraps to 0.7 of a cycle.
    p -= std::trunc(p);
    setPhase(float(p));
    started = true;
}

void OscAlgorithmBase::renderByCounters(float* out, int32_t count, const OscParams& params) {
    uint32_t counters[kMaxRender];
    count = std::min(count, kMaxRender);
    uint32_t c = phaseCounter;
    for (int32_t i = 0; i < count; ++i) {
        c += incrementCounter;
        counters[i] = c;
    }
    phaseCounter = c;
    phase = counterToPhase(c);
    renderFromCounters(counters, out, count, params);
}

} // namespace Sonvar
