/*
 * Turns phases or counters into sine, saw, triangle, square, noise and Hermite samples. Each
 * setFrequency first lets changeBaseFrequency decide whether anything changed, and only then
 * renews the values the render methods read, such as fades, gains and the fixed-point period. Saw
 * and triangle correct a naive shape with table residuals at long periods, sum sine harmonics at
 * short ones and crossfade in between. The squares have no edge code of their own: they subtract
 * two passes of one saw, shifted by the pulse width.
 */
#include "sonvar/voice/OscAlgorithmsBasic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sonvar/core/EngineRandom.h"
#include "sonvar/voice/OscTables.h"

namespace Sonvar {

namespace {

constexpr float kPiF = 3.14159265358979f;
constexpr float kTwoPiF = 6.28318530717959f;
constexpr uint32_t kQuarterCycle = 0x40000000u;
constexpr int32_t kTablePoints = OscTables::kPointsPerSample;

/** table[W x 1024 - trunc(d x 1024)] for the distance `distance` (a counter) from a discontinuity. */
float residualAt(const float* table, int32_t width, uint32_t distance, uint32_t inversePeriodFixed) {
    // A distance of 2^32 per cycle times a period in 1/65536 samples gives samples x 2^48, so the
    // shift by 38 leaves 1/1024 samples. A distance of 2^25 at a period of 100 is 0.78125 samples,
    // or 800. Rounding at the window's edge can carry the offset past the table's start, hence the
    // clamp to 0.
    const int64_t offset = int64_t((uint64_t(distance) * inversePeriodFixed) >> 38);
    return table[std::max<int64_t>(width * kTablePoints - offset, 0)];
}

// Sine.
constexpr float kSineFadeStart = 0.43f;
constexpr float kSineFadeEnd = 0.48f;

using Floats4 = float __attribute__((vector_size(16)));
using Floats2 = float __attribute__((vector_size(8)));
using Counters4 = uint32_t __attribute__((vector_size(16)));
using Ints4 = int32_t __attribute__((vector_size(16)));
using Doubles2 = double __attribute__((vector_size(16)));
using DoubleBits2 = int64_t __attribute__((vector_size(16)));

/** sin(x) of two doubles in -pi..pi: folded into 0..pi/2, summed to x^17 (within 5e-14 of the
    exact value). */
[[gnu::always_inline]] inline Doubles2 sines(Doubles2 x) {
    constexpr double kHalfPi = 1.5707963267948966;
    constexpr double kPiHigh = 3.141592653589793; // pi - a is exact for a above pi/2
    constexpr double kPiLow = 1.2246467991473532e-16;
    const DoubleBits2 bits = __builtin_bit_cast(DoubleBits2, x);
    // Sine is odd, so the sign is taken off here and put back at the end. For x = -2, a is 2,
    // which folds to about 1.1416; the sum gives 0.909 and the sign makes it -0.909.
    const DoubleBits2 sign = bits & INT64_MIN;
    const Doubles2 a = __builtin_bit_cast(Doubles2, bits & INT64_MAX);
    // The comparison fills a lane with ones or zeros, so t is chosen per lane without a branch.
    const DoubleBits2 over = a > kHalfPi;
    const DoubleBits2 folded = __builtin_bit_cast(DoubleBits2, (kPiHigh - a) + kPiLow);
    const Doubles2 t = __builtin_bit_cast(Doubles2, (over & folded) | (~over & __builtin_bit_cast(DoubleBits2, a)));
    const Doubles2 t2 = t * t;
    const Doubles2 t4 = t2 * t2;
    const Doubles2 t8 = t4 * t4;
    // The Taylor terms in pairs, summed in a tree rather than one after another.
    const Doubles2 p3 = t2 * (1.0 / 120.0) - 1.0 / 6.0;
    const Doubles2 p7 = t2 * (1.0 / 362880.0) - 1.0 / 5040.0;
    const Doubles2 p11 = t2 * (1.0 / 6227020800.0) - 1.0 / 39916800.0;
    const Doubles2 p15 = t2 * (1.0 / 355687428096000.0) - 1.0 / 1307674368000.0;
    const Doubles2 s = t + t * t2 * ((p3 + t4 * p7) + t8 * (p11 + t4 * p15));
    return __builtin_bit_cast(Doubles2, __builtin_bit_cast(DoubleBits2, s) ^ sign);
}

/** sin(x) of four floats in -pi..pi, correctly rounded for every phase a counter gives. */
[[gnu::always_inline]] inline Floats4 sines(Floats4 x) {
    const Floats2 low = __builtin_convertvector(sines(__builtin_convertvector(Floats2{x[0], x[1]}, Doubles2)), Floats2);
    const Floats2 high = __builtin_convertvector(sines(__builtin_convertvector(Floats2{x[2], x[3]}, Doubles2)), Floats2);
    return Floats4{low[0], low[1], high[0], high[1]};
}

/** The sine's samples at four phases: sin(pi - 2 pi phase) x fade. */
[[gnu::always_inline]] inline Floats4 sineSamples(Floats4 phases, float fade) {
    // Equal to sin(2 pi phase), but phases 0..1 give arguments from pi down to -pi, the range
    // sines can fold. Phase 0.25 gives pi/2 and thus 1.
    return sines(kPiF - kTwoPiF * phases) * fade;
}

// Copies just `count` floats, so a short last group reads nothing past the input; the lanes left
// over are zero.
Floats4 loadFloats(const float* from, int32_t count) {
    Floats4 v{};
    std::memcpy(&v, from, sizeof(float) * size_t(count));
    return v;
}
void storeFloats(float* to, Floats4 v, int32_t count) {
    std::memcpy(to, &v, sizeof(float) * size_t(count));
}

// Saw.
constexpr float kSawAdditiveEnd = 0.44f;
constexpr float kSawTaperStart = 0.4f;
constexpr float kSawTaperScale = 25.0f;
constexpr float kSawNormLowIncrement = 0.08f;

// Triangle.
constexpr float kTriangleRampScale = 0.9416919f;
constexpr float kTriangleAdditiveEnd = 0.48f;
constexpr float kTriangleTaperStart = 0.43f;
constexpr float kTriangleTaperScale = 20.0f;
constexpr float kTwoOverPi = 0.63661975f;
constexpr float kTriangleAdditiveGain = 15.16f;
constexpr int32_t kTriangleHarmonics = 8;

// Squares.
constexpr float kSquareGain = 0.7098f;
constexpr float kSquareDcScale = 2.3f;

// Hermite.
constexpr float kHermiteBaseLevel = 0.8f;

} // namespace

// --- Sine ---

void OscAlgorithmSine::render(float* out, int32_t count, const OscParams& /*params*/) {
    // Four samples at a time: the counters one to four increments on, their phases as
    // counterToPhase gives them.
    const Counters4 steps = Counters4{1, 2, 3, 4} * incrementCounter;
    for (int32_t i = 0; i < count; i += 4) {
        const int32_t n = std::min(count - i, 4);
        const Counters4 counters = phaseCounter + steps;
        // Moves on by the samples really written: a count of 6 runs groups of 4 and 2, and the
        // counter advances six increments.
        phaseCounter += uint32_t(n) * incrementCounter;
        const Floats4 phases = __builtin_convertvector(Ints4(counters >> 8), Floats4) * 0x1p-24f; // exact below 2^24
        storeFloats(out + i, sineSamples(phases, fade), n);
    }
}

void OscAlgorithmSine::renderFromPhases(const float* phases, float* out, int32_t count, const OscParams& /*params*/) {
    for (int32_t i = 0; i < count; i += 4) {
        const int32_t n = std::min(count - i, 4);
        storeFloats(out + i, sineSamples(loadFloats(phases + i, n), fade), n);
    }
}

bool OscAlgorithmSine::setFrequency(const OscParams& /*params*/, float newIncrement) {
    if (!changeBaseFrequency(newIncrement)) return false;
    // Full level up to an increment of 0.43, then a straight line to silence at 0.48: 0.45 gives
    // 0.6.
    fade = 1.0f;
    if (increment > kSineFadeEnd)
        fade = 0.0f;
    else if (increment > kSineFadeStart)
        fade = (increment - kSineFadeStart) * -20.0f + 1.0f;
    return true;
}

// --- Saw ---

int32_t OscAlgorithmSaw::stepWidth(uint32_t periodSamples) {
    // The width is the reach of the step correction in samples on each side of the wrap. It must
    // be a power of two, because stepCorrection divides by shifting. From 17 samples up both sides
    // fit into one cycle; below that they overlap and both corrections can apply to one sample. A
    // width of 0 goes with the purely additive range, where stepCorrection is not called.
    if (periodSamples >= 65) return 32;
    if (periodSamples >= 33) return 16;
    if (periodSamples >= 17) return 8;
    if (periodSamples >= 5) return 4;
    return 0;
}

void OscAlgorithmSaw::start(int32_t key, const OscParams& params, float newIncrement) {
    outputGain = params.topLevel ? kTopLevelGain : 1.0f;
    startCommon(key, params, newIncrement);
}

bool OscAlgorithmSaw::setFrequency(const OscParams& /*params*/, float newIncrement) {
    if (!changeBaseFrequency(newIncrement)) return false;
    // normGain is read by the additive sum alone, which runs at 6 samples or fewer. The divisor
    // falls in a line from 1.4 at an increment of 0.08 to 1 at 0.422; at 0.25 it is about 1.201, a
    // gain of about 0.833.
    if (periodSamples <= 6) {
        const float c = increment <= kSawNormLowIncrement
                            ? 1.4f
                            : ((increment - kSawNormLowIncrement) * -2.9239767f + 1.0f) * 0.4f + 1.0f;
        normGain = 1.0f / c;
    }
    // The period with 16 fractional bits, as residualAt expects: 100 samples become 6553600. It
    // fits 32 bits while the period is below 65536 samples.
    inversePeriodFixed = uint32_t(period * 65536.0f);
    return true;
}

float OscAlgorithmSaw::stepCorrection(uint32_t c, int32_t width) const {
    const float* table = OscTables::stepResidual(width);
    const uint32_t shift = uint32_t(__builtin_ctz(uint32_t(width)));
    float corr = 0.0f;
    // Asks whether c lies within `width` increments after the wrap. Shifting c down, rather than
    // multiplying the increment up, keeps the test inside 32 bits. The second test does the same
    // for the distance still to go before the wrap, where the residual has the opposite sign; 2^32
    // itself needs the 64-bit constant.
    if ((c >> shift) <= incrementCounter) corr -= residualAt(table, width, c, inversePeriodFixed);
    if (((0x100000000ull >> shift) - (c >> shift)) <= incrementCounter)
        corr += residualAt(table, width, uint32_t(0u - c), inversePeriodFixed);
    return corr;
}

float OscAlgorithmSaw::additiveSum(uint32_t counter) const {
    if (increment > kSawAdditiveEnd) return 0.0f;
    const float theta = kTwoPiF * counterToPhase(counter);
    float f = increment;
    float angle = theta;
    float taper = 1.0f;
    float sum = 0.0f;
    // Adds harmonics until one passes 0.44 cycles per sample, fading those from 0.4 on so that
    // they do not switch off abruptly as pitch rises. At an increment of 0.21 the first enters
    // with weight 1/2, the second at 0.42 with 1/3 and a taper of 0.5, and 0.63 ends the loop. The
    // increment must be above zero, or f would never reach the limit.
    for (int32_t k = 1; f <= kSawAdditiveEnd; ++k) {
        if (f >= kSawTaperStart) taper = (kSawAdditiveEnd - f) * kSawTaperScale;
        sum += taper * std::sin(angle) / float(k + 1);
        angle += theta;
        f += increment;
    }
    return sum;
}

void OscAlgorithmSaw::renderFromCounters(const uint32_t* counters, float* out, int32_t count,
                                         const OscParams& /*params*/) {
    const int32_t width = stepWidth(periodSamples);
    if (periodSamples >= 7) {
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t c = counters[i];
            // The unsigned difference read as signed is a falling ramp: a quarter cycle gives 0.5,
            // half a cycle 0 and three quarters -0.5.
            const float naive = float(int32_t(0x80000000u - c)) * 0x1p-31f;
            out[i] = (naive + stepCorrection(c, width)) * outputGain;
        }
    } else if (periodSamples >= 5) {
        // This range covers periods of about 4 to 6 samples, so e runs from 0 to 1 and meets the
        // pure method on either side; a period of 5 mixes them equally.
        const float e = (period - 4.0f) * 0.5f;
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t c = counters[i];
            const float blep = float(int32_t(0x80000000u - c)) * 0x1p-31f + stepCorrection(c, 4);
            out[i] = outputGain * (e * blep + (1.0f - e) * additiveSum(c) * normGain);
        }
    } else {
        for (int32_t i = 0; i < count; ++i) out[i] = additiveSum(counters[i]) * normGain * outputGain;
    }
}

// --- Triangle ---

int32_t OscAlgorithmTriangle::rampWidth(uint32_t periodSamples) {
    // A triangle has two corners per cycle, half a cycle apart, so from 33 samples up the reach is
    // half of what stepWidth gives at the same period. That leaves room for both sides of both
    // corners: 4 x 16 = 64 samples fit into 65.
    if (periodSamples >= 65) return 16;
    if (periodSamples >= 33) return 8;
    if (periodSamples >= 10) return 4;
    return 0;
}

void OscAlgorithmTriangle::start(int32_t key, const OscParams& params, float newIncrement) {
    outputGain = params.topLevel ? kTopLevelGain : 1.0f;
    startCommon(key, params, newIncrement);
}

bool OscAlgorithmTriangle::setFrequency(const OscParams& /*params*/, float newIncrement) {
    if (!changeBaseFrequency(newIncrement)) return false;
    inversePeriodFixed = uint32_t(period * 65536.0f);
    rampScale = increment * kTriangleRampScale;
    // Used for periods of about 9 to 12 samples, where it runs from 0 to 1: 10.5 gives 0.5.
    crossfade = (period - 9.0f) * 0.33333334f;
    return true;
}

float OscAlgorithmTriangle::bandLimited(uint32_t c, int32_t width) const {
    const float* table = OscTables::rampResidual(width);
    const uint32_t shift = uint32_t(__builtin_ctz(uint32_t(width)));
    const uint64_t windowEnd = 0x100000000ull >> shift;
    // g counts from the peak at a quarter cycle and h from the trough at three quarters, so each
    // corner lies where its own counter wraps to 0.
    const uint32_t g = c - kQuarterCycle;
    const uint32_t h = c + kQuarterCycle;
    // Folds the doubled counter into a triangle without branching: c = 0 gives 0, a quarter cycle
    // about 1, half a cycle about 0 and three quarters about -1.
    const float naive = float(int32_t(uint32_t(int32_t(g) >> 30) ^ (g << 1) ^ 0x7FFFFFFFu)) * 0x1p-31f;
    float a = 0.0f;
    if ((g >> shift) <= incrementCounter) a += residualAt(table, width, g, inversePeriodFixed);
    if (windowEnd - (g >> shift) <= incrementCounter) a += residualAt(table, width, 0u - g, inversePeriodFixed);
    float b = 0.0f;
    if ((h >> shift) <= incrementCounter) b += residualAt(table, width, h, inversePeriodFixed);
    if (windowEnd - (h >> shift) <= incrementCounter) b += residualAt(table, width, 0u - h, inversePeriodFixed);
    // The corners bend in opposite directions, so their corrections enter with opposite signs.
    // Within one corner both sides add with the same sign, unlike the step of the saw.
    return naive + rampScale * (b - a);
}

float OscAlgorithmTriangle::additiveSum(uint32_t counter) const {
    if (increment > kTriangleAdditiveEnd) return 0.0f;
    float u = counterToPhase(counter - kQuarterCycle) + 0.25f;
    if (u > 1.0f) u -= 1.0f;
    float angle = kTwoPiF * u;
    const float step = 2.0f * kTwoPiF * u;
    float f = increment;
    float sign = 1.0f;
    float taper = 1.0f;
    float sum = 0.0f;
    // Odd harmonics only, with alternating signs: the angle grows by twice the base angle and f by
    // two increments. At an increment of 0.1 the terms are 0.1 with weight 1/9 and 0.3 with -1/25;
    // 0.5 is past the limit. Low pitches stop at eight terms.
    for (int32_t k = 0; k < kTriangleHarmonics && f <= kTriangleAdditiveEnd; ++k) {
        if (f >= kTriangleTaperStart) taper = (kTriangleAdditiveEnd - f) * kTriangleTaperScale;
        const float weight = 1.0f / float((2 * k + 3) * (2 * k + 3));
        sum += sign * taper * std::sin(angle) * weight;
        angle += step;
        f += 2.0f * increment;
        sign = -sign;
    }
    return sum;
}

void OscAlgorithmTriangle::renderFromCounters(const uint32_t* counters, float* out, int32_t count,
                                              const OscParams& /*params*/) {
    constexpr float kAdditiveScale = kTwoOverPi * kTwoOverPi * kTriangleAdditiveGain;
    // Zero means that no frequency has been set yet; the output buffer is left as it was.
    if (periodSamples == 0) return;
    if (periodSamples >= 13) {
        const int32_t width = rampWidth(periodSamples);
        for (int32_t i = 0; i < count; ++i) out[i] = outputGain * bandLimited(counters[i], width);
    } else if (periodSamples >= 10) {
        for (int32_t i = 0; i < count; ++i) {
            const float blamp = bandLimited(counters[i], 4);
            out[i] = outputGain * (blamp * crossfade + kAdditiveScale * additiveSum(counters[i]) * (1.0f - crossfade));
        }
    } else {
        for (int32_t i = 0; i < count; ++i) out[i] = outputGain * kAdditiveScale * additiveSum(counters[i]);
    }
}

// --- Squares ---

float OscAlgorithmSquarePWM::pulseWidth(const OscParams& params) {
    // Maps 0..1 to 0.02..0.98, with 0.5 staying 0.5. At a width of 0 or 1 the two saws would
    // coincide and cancel to silence.
    return 0.02f + 0.96f * std::clamp(params.waveform, 0.0f, 1.0f);
}

void OscAlgorithmSquarePWM::start(int32_t key, const OscParams& params, float newIncrement) {
    gain = params.topLevel ? kSquareGain : 1.0f;
    saw.start(key, params, newIncrement);
    // Must follow saw.start: it runs this class's setFrequency, which replaces the saw's undrifted
    // frequency with the capped and drifted one.
    startCommon(key, params, newIncrement);
}

bool OscAlgorithmSquarePWM::setFrequency(const OscParams& params, float newIncrement) {
    if (!changeBaseFrequency(newIncrement)) return false;
    saw.setFrequency(params, increment);
    return true;
}

void OscAlgorithmSquarePWM::renderFromCounters(const uint32_t* counters, float* out, int32_t count,
                                               const OscParams& params) {
    uint32_t shifted[kMaxRender];
    float second[kMaxRender];
    count = std::min(count, kMaxRender);
    const uint32_t offset = fractionToCounter(pulseWidth(params));
    // Unsigned addition wraps at the cycle's end by itself, so no range check is needed.
    for (int32_t i = 0; i < count; ++i) shifted[i] = counters[i] + offset;
    saw.renderFromCounters(counters, out, count, params);
    saw.renderFromCounters(shifted, second, count, params);
    // Two falling ramps a fixed distance apart differ by one of two levels, 2 apart. Before the
    // gains, a width of 0.25 gives 0.5 for three quarters of the cycle and -1.5 for the rest,
    // which averages to 0.
    for (int32_t i = 0; i < count; ++i) out[i] = (out[i] - second[i]) * kSquareGain;
    if (count > 0) {
        phaseCounter = counters[count - 1];
        phase = counterToPhase(phaseCounter);
    }
}

void OscAlgorithmSquare::render(float* out, int32_t count, const OscParams& params) {
    float second[kMaxRender];
    count = std::min(count, kMaxRender);
    const float pw = pulseWidth(params);
    saw.setFrequency(params, increment);
    // Both passes share one saw, so its phase is placed anew before each. Taking it from this
    // object's phase every block keeps the pair exactly one pulse width apart.
    saw.setPhase(phase);
    saw.render(out, count, params);
    float shiftedPhase = phase + pw;
    // One subtraction is enough, since the phase is below 1 and the width at most 0.98.
    if (shiftedPhase >= 1.0f) shiftedPhase -= 1.0f;
    saw.setPhase(shiftedPhase);
    saw.render(second, count, params);
    const float dc = (pw - 0.5f) * kSquareDcScale;
    for (int32_t i = 0; i < count; ++i) {
        phaseCounter += incrementCounter;
        out[i] = (out[i] - second[i] - dc) * gain;
    }
    phase = counterToPhase(phaseCounter);
}

void OscAlgorithmSquare::renderFromPhases(const float* phases, float* out, int32_t count, const OscParams& params) {
    float shifted[kMaxRender];
    float second[kMaxRender];
    count = std::min(count, kMaxRender);
    const float pw = pulseWidth(params);
    for (int32_t i = 0; i < count; ++i) {
        shifted[i] = phases[i] + pw;
        if (shifted[i] >= 1.0f) shifted[i] -= 1.0f;
    }
    saw.renderFromPhases(phases, out, count, params);
    saw.renderFromPhases(shifted, second, count, params);
    const float dc = (pw - 0.5f) * kSquareDcScale;
    for (int32_t i = 0; i < count; ++i) out[i] = (out[i] - second[i] - dc) * gain;
    // Leaves the oscillator at the last phase rendered, so a later render carries on from there;
    // with no samples the phase stays.
    if (count > 0) setPhase(phases[count - 1]);
}

// --- Naive waveforms ---

void OscAlgorithmHardSaw::render(float* out, int32_t count, const OscParams& /*params*/) {
    // Stores each new phase as it goes, so the float keeps step with the counter. The first sample
    // lies one increment after the stored phase.
    for (int32_t i = 0; i < count; ++i) out[i] = value(phase = advancePhase());
}

void OscAlgorithmHardSaw::renderFromPhases(const float* phases, float* out, int32_t count, const OscParams&) {
    for (int32_t i = 0; i < count; ++i) out[i] = value(phases[i]);
}

void OscAlgorithmHardSquare::render(float* out, int32_t count, const OscParams& /*params*/) {
    for (int32_t i = 0; i < count; ++i) out[i] = value(phase = advancePhase());
}

void OscAlgorithmHardSquare::renderFromPhases(const float* phases, float* out, int32_t count, const OscParams&) {
    for (int32_t i = 0; i < count; ++i) out[i] = value(phases[i]);
}

void OscAlgorithmHardTriangle::render(float* out, int32_t count, const OscParams& /*params*/) {
    for (int32_t i = 0; i < count; ++i) out[i] = value(phase = advancePhase());
}

void OscAlgorithmHardTriangle::renderFromPhases(const float* phases, float* out, int32_t count, const OscParams&) {
    for (int32_t i = 0; i < count; ++i) out[i] = value(phases[i]);
}

// --- Noise ---

void OscAlgorithmNoise::render(float* out, int32_t count, const OscParams& /*params*/) {
    for (int32_t i = 0; i < count; ++i) {
        phase = advancePhase();
        // The value is added to what `out` already holds, so the buffer needs defined content on
        // entry.
        out[i] += float(double(EngineRandom::next()) / 4294967295.0);
    }
}

void OscAlgorithmNoise::renderFromPhases(const float* /*phases*/, float* out, int32_t count, const OscParams&) {
    for (int32_t i = 0; i < count; ++i) out[i] += float(double(EngineRandom::next()) / 4294967295.0);
}

// --- Hermite ---

void OscAlgorithmHermite::start(int32_t key, const OscParams& params, float newIncrement) {
    for (float& point : points) point = float(EngineRandom::bipolar());
    // Flips every second point, starting at index 0 or 1 according to `negate`, which carries over
    // from the last run.
    for (int32_t i = negate ? 1 : 0; i < 8; i += 2) points[i] = -points[i];
    startCommon(key, params, newIncrement);
}

void OscAlgorithmHermite::render(float* out, int32_t count, const OscParams& params) {
    for (int32_t i = 0; i < count; ++i) {
        // Works on the float phase instead of the counter. The increment stays below 1, so one
        // subtraction brings the phase back. `wrapped` is cleared for each sample, so the points
        // move on once per cycle.
        phase += increment;
        wrapped = false;
        if (phase >= 1.0f) {
            phase -= 1.0f;
            wrapped = true;
        }
        out[i] = segmentValue(phase, params.waveform);
    }
}

void OscAlgorithmHermite::renderFromPhases(const float* phases, float* out, int32_t count, const OscParams& params) {
    for (int32_t i = 0; i < count; ++i) {
        phase = phases[i];
        out[i] = segmentValue(phase, params.waveform);
    }
}

// Runs a cubic from points[3] at x = 0 to points[4] at x = 1. The slopes are half the distance
// between the neighbouring points, scaled by 1 - w, so w = 1 leaves both ends flat. Halfway the
// result is the mean of the two points plus (t3 - t4) / 8. When the points shift at a wrap, the
// old end becomes the new start, so the curve does not jump.
float OscAlgorithmHermite::segmentValue(float x, float w) {
    if (wrapped) advancePoints(w);
    const float t3 = (1.0f - w) * (points[4] - points[2]) * 0.5f;
    const float t4 = (1.0f - w) * (points[5] - points[3]) * 0.5f;
    const float x2 = x * x;
    const float x3 = x2 * x;
    return points[3] * (2.0f * x3 - 3.0f * x2 + 1.0f) + points[4] * (3.0f * x2 - 2.0f * x3) +
           t3 * (x3 - 2.0f * x2 + x) + t4 * (x3 - x2);
}

void OscAlgorithmHermite::advancePoints(float w) {
    ++cycleCount;
    for (int32_t i = 0; i < 7; ++i) points[i] = points[i + 1];
    // The waveform accents some cycles: with w = 0 the level is always 0.8, while with w = 1 cycle
    // 12 collects 0.8 + 1.2 + 0.8 + 0.4 = 3.2. The new point enters at index 7 and becomes a
    // segment's end three wraps later.
    float level = cycleCount % 4 == 0 ? kHermiteBaseLevel + w * w * w * 1.2f : kHermiteBaseLevel;
    if (cycleCount % 6 == 0) level += w * w * 0.8f;
    if (cycleCount % 8 == 0) level += w * 0.6f;
    if (cycleCount % 12 == 0) level += w * 0.4f;
    points[7] = negate ? -level : level;
    // New points alternate in sign, so one full swing takes two cycles of the phase.
    negate = !negate;
}

} // namespace Sonvar
