/*
 * Runs oscillators that steer the phase of an inner oscillator instead of drawing a waveform
 * themselves. setFrequency turns the note's increment and the waveform setting into rates and fade
 * widths, start lines up the phases, and render has the inner algorithm produce the block. Hard
 * sync and XOR feed it a list of 32-bit counters, fade the result around the phase jumps and, with
 * quality on, work at twice the rate ahead of HalfBandDecimator. Cross modulation retunes its
 * carrier for each sample, or for each group of four with quality off. Counters and filter state
 * carry over from one render call to the next.
 */
#include "sonvar/voice/OscAlgorithmsCompound.h"

#include <cmath>

#include "sonvar/core/EngineRandom.h"

namespace Sonvar {

namespace {

/** The inner algorithms of the four members of a compound family, by id - first id. */
constexpr int32_t kCarrierIds[4] = {kOscSine, kOscTriangle, kOscSaw, kOscSquare};
// The order differs from kCarrierIds because the sync ids begin with the saw: kOscSyncSine is 10 -
// 8 = 2, which must find the sine here.
constexpr int32_t kSyncSlaveIds[4] = {kOscSaw, kOscTriangle, kOscSine, kOscSquare};

// An id outside the family is clamped to its first or last member, so the array is never read out
// of bounds.
int32_t familyMember(const int32_t (&ids)[4], int32_t id, int32_t first) {
    return ids[std::clamp(id - first, 0, 3)];
}

// A waveform of 0.5 gives an inner square the width 0.02 + 0.96 * 0.5 = 0.5, so both halves are
// equally long.
OscParams innerParams(bool topLevel) {
    OscParams params;
    params.waveform = 0.5f;
    params.topLevel = topLevel;
    return params;
}

/** 3x^2 - 2x^3. */
float smoothStep(float x) {
    return x * x * (3.0f - 2.0f * x);
}

// Hard sync.
constexpr float kSyncOctaves = 5.0f;
constexpr float kSyncWindowKnee = 0.1f;
constexpr float kSyncMaxWindow = 4.0f;

// Cross modulation.
constexpr float kCrossDepthOctaves = 5.0f;
constexpr double kCrossBaseScale = 0.85414327405;
constexpr double kCrossSinhScale = 0.92419872;
constexpr float kCrossModulatorRatio = 1.0820184f;
constexpr int32_t kCrossCoarseStep = 4;

// XOR modulation.
constexpr float kXorOctaves = 5.0f; // 60 semitones
// Keeps a step below one cycle: newIncrement 0.1 with quality and waveform 1 would give 2 * 0.1 *
// 32 = 6.4 and is held at 0.9.
constexpr float kXorMaxIncrement = 0.9f;
// The XOR counters use 2^31 counts per cycle, so bit 30 tells which half of the cycle the square
// is in and the 30 bits below it give the position within that half.
constexpr uint32_t kSquareBit = 0x40000000u;
constexpr uint32_t kEdgeMask = 0x3FFFFFFFu;

} // namespace

// Constructs in storage_ without destroying what is there; rebuild does that first. A type added
// here must also enter kSize, and an id not listed becomes a square.
void InnerOscAlgorithm::build(int32_t id) {
    switch (id) {
    case kOscSine: algorithm_ = new (storage_) OscAlgorithmSine; break;
    case kOscTriangle: algorithm_ = new (storage_) OscAlgorithmTriangle; break;
    case kOscHardTriangle: algorithm_ = new (storage_) OscAlgorithmHardTriangle; break;
    case kOscSaw: algorithm_ = new (storage_) OscAlgorithmSaw; break;
    default: algorithm_ = new (storage_) OscAlgorithmSquare; break;
    }
}

// Even and odd input samples go through one allpass each and are averaged. A constant input passes
// unchanged, while an alternating +1, -1 settles to 1 and -1 in the branches and cancels. Working
// in place is possible because out[i] is written after in[2i] and in[2i + 1] are read.
void HalfBandDecimator::process(const float* in, float* out, int32_t outCount) {
    for (int32_t i = 0; i < outCount; ++i) {
        const float x0 = in[2 * i];
        const float x1 = in[2 * i + 1];
        const float a = x0Prev_ + (x0 - aPrev_) * 0.71454215f;
        const float b = x1Prev_ + (x1 - bPrev_) * 0.23647103f;
        out[i] = (a + b) * 0.5f;
        x0Prev_ = x0;
        x1Prev_ = x1;
        aPrev_ = a;
        bPrev_ = b;
    }
}

// --- Hard sync ---

OscAlgorithmSyncMaster::OscAlgorithmSyncMaster(int32_t id)
    : OscAlgorithmBase(id), slave(familyMember(kSyncSlaveIds, id, kOscSyncSaw)), slaveParams(innerParams(true)) {}

void OscAlgorithmSyncMaster::start(int32_t key, const OscParams& params, float newIncrement) {
    slave->start(key, params, newIncrement);
    startCommon(key, params, newIncrement);
    // Taken before setPhase, so the slave keeps the full start phase while the master gets its
    // share: phase 0.5 at ratio 4 leaves the slave at 0.5 and the master at 0.125, where 0.125 * 4
    // = 0.5 again.
    slaveCounter = phaseCounter;
    if (ratio > 1.0f) setPhase(phase / ratio);
}

bool OscAlgorithmSyncMaster::setFrequency(const OscParams& params, float newIncrement) {
    oversampling = params.quality ? 2 : 1;
    if (params.quality) newIncrement *= 0.5f;
    const float oct = params.waveform * kSyncOctaves;
    if (oct != octaves) {
        ratio = std::exp2(oct);
        octaves = oct;
        changeBaseFrequency(newIncrement);
    } else if (!changeBaseFrequency(newIncrement)) {
        return false;
    }
    slave->setFrequency(params, increment * ratio);
    const float e = slave->increment * float(oversampling);
    // Slave cycles per output sample widen the fade from 1 sample below 0.1 to 2 samples from 0.2
    // on.
    const float v = std::min(e < kSyncWindowKnee ? 1.0f : (e - kSyncWindowKnee) * 10.0f + 1.0f, 2.0f);
    windowWidth = std::min(std::max(v, e * increment / 6.0f), kSyncMaxWindow);
    const float s = e * period;
    // With a whole number of slave cycles per master cycle the restart makes no jump, so the
    // window is turned off; a windowCounter of 0 tells render to skip it.
    if (std::fabs(s - std::trunc(s + 0.5f)) < s * 1e-7f) {
        windowCounter = 0;
    } else {
        // The half width as a fraction of the master cycle. Without quality, increment 0.01 and
        // waveform 0.5 give ratio 5.66 and a slave increment of 0.057, hence width 1 and x = 0.01,
        // one sample on either side of the wrap.
        const float x = increment * windowWidth * float(oversampling);
        windowCounter = phaseToCounter(x);
        windowScale = 1.0f / x;
    }
    return true;
}

void OscAlgorithmSyncMaster::render(float* out, int32_t count, const OscParams& /*params*/) {
    uint32_t masterCounters[kMaxRender];
    uint32_t slaveCounters[kMaxRender];
    float internal[kMaxRender];
    const int32_t n = std::min(count * oversampling, kMaxRender);
    if (n <= 0) return;
    const OscAlgorithmBase& s = slave.get();
    for (int32_t i = 0; i < n; ++i) {
        phaseCounter += incrementCounter;
        masterCounters[i] = phaseCounter;
        // An unsigned sum smaller than what was added has wrapped. The slave then restarts at the
        // distance it would have covered since the exact wrap, not at 0, which keeps the restart
        // accurate between samples.
        if (phaseCounter < incrementCounter) {
            const float x = period * counterToPhase(phaseCounter) * s.increment;
            slaveCounter = fractionToCounter(x - std::trunc(x));
        } else {
            slaveCounter += s.incrementCounter;
        }
        slaveCounters[i] = slaveCounter;
    }
    phase = counterToPhase(phaseCounter);
    float* target = oversampling == 2 ? internal : out;
    slave->renderFromCounters(slaveCounters, target, n, slaveParams);
    if (windowCounter != 0) {
        for (int32_t i = 0; i < n; ++i) {
            uint32_t a = masterCounters[i];
            // Folds the second half of the cycle so that a is the distance to the nearest wrap;
            // the gain falls to 0 there and reaches 1 at windowCounter.
            if (a >= 0x80000000u) a = 0xFFFFFFFFu - a;
            if (a < windowCounter) target[i] *= smoothStep(counterToPhase(a) * windowScale);
        }
    }
    if (oversampling == 2) decimator.process(internal, out, n / 2);
}

// --- Cross modulation ---

OscAlgorithmCrossModulation::OscAlgorithmCrossModulation(int32_t id)
    : OscAlgorithmBase(id), carrier(familyMember(kCarrierIds, id, kOscCrossSine)), modParams(innerParams(false)),
      carrierParams(innerParams(true)) {}

bool OscAlgorithmCrossModulation::setFrequency(const OscParams& params, float newIncrement) {
    const bool changed = changeBaseFrequency(newIncrement);
    const float w = params.waveform;
    if (w != lastWaveform) {
        lastWaveform = w;
        depth = std::max(0.0f, w * kCrossDepthOctaves);
    } else if (!changed) {
        return false;
    }
    const double b = increment;
    // For small b the quotient tends to 1 / 0.9242 = 1.082, so carrierBase is about 0.9242 b and
    // the modulator below runs at about b.
    carrierBase = float(b * kCrossBaseScale * (b / std::sinh(b * kCrossSinhScale)));
    // Over a triangle from -1 to 1, 2^modulation averages about 1.082, so the carrier makes about
    // 2^depth cycles for each modulator cycle.
    modulator->setFrequency(modParams, carrierBase * kCrossModulatorRatio);
    return true;
}

void OscAlgorithmCrossModulation::start(int32_t key, const OscParams& params, float newIncrement) {
    for (OscParams* inner : {&modParams, &carrierParams}) {
        inner->time = params.time;
        inner->phase = params.phase;
        inner->retriggered = params.retriggered;
        inner->randomPhase = params.randomPhase;
    }
    // The modulator type is chosen before modulator->start, because rebuild discards all state of
    // the old object.
    if (!params.quality)
        modulator.rebuild(kOscHardTriangle);
    else if (modulator->typeId != kOscTriangle)
        modulator.rebuild(kOscTriangle);
    modulator->start(key, modParams, newIncrement);
    carrier->start(key, carrierParams, newIncrement);
    startCommon(key, params, newIncrement);
    // Scales the modulator's start phase to its slower rate: at depth 2 a phase of 0.5 becomes
    // 0.125.
    if (depth > 0.0f) modulator->setPhase(modulator->phase / std::exp2(depth));
}

// Depth shifts the modulation upwards and does not scale it: at depth 5 a swing of -1 to 1 gives
// 16 to 64 times carrierBase.
float OscAlgorithmCrossModulation::carrierIncrement(float modulation) const {
    return std::exp2(modulation + depth) * carrierBase;
}

void OscAlgorithmCrossModulation::render(float* out, int32_t count, const OscParams& params) {
    count = std::min(count, kMaxRender);
    if (!params.quality) {
        renderCoarse(out, count);
    } else {
        float modulation[kMaxRender];
        modulator->render(modulation, count, modParams);
        for (int32_t i = 0; i < count; ++i) {
            carrier->setFrequency(carrierParams, carrierIncrement(modulation[i]));
            carrier->render(out + i, 1, carrierParams);
        }
    }
    phase = modulator->phase;
    phaseCounter = modulator->phaseCounter;
}

// Takes one modulator value for up to four samples; a count of 10 is split into 4, 4 and 2.
void OscAlgorithmCrossModulation::renderCoarse(float* out, int32_t count) {
    for (int32_t done = 0; done < count;) {
        const int32_t step = std::min(count - done, kCrossCoarseStep);
        float modulation = 0.0f;
        modulator->render(&modulation, 1, modParams);
        if (step > 1) {
            OscAlgorithmBase& m = modulator.get();
            // Adds the increments of the samples not rendered, so that the modulator keeps its
            // pitch.
            m.phaseCounter += uint32_t(step - 1) * m.incrementCounter;
            m.phase = counterToPhase(m.phaseCounter);
        }
        carrier->setFrequency(carrierParams, carrierIncrement(modulation));
        carrier->render(out + done, step, carrierParams);
        done += step;
    }
}

// The given phases drive only the modulator; the carrier goes on from its own phase.
void OscAlgorithmCrossModulation::renderFromPhases(const float* phases, float* out, int32_t count,
                                                   const OscParams& /*params*/) {
    float modulation[kMaxRender];
    count = std::min(count, kMaxRender);
    modulator->renderFromPhases(phases, modulation, count, modParams);
    for (int32_t i = 0; i < count; ++i) {
        carrier->setFrequency(carrierParams, carrierIncrement(modulation[i]));
        carrier->render(out + i, 1, carrierParams);
    }
    if (count > 0) setPhase(phases[count - 1]);
}

// --- XOR modulation ---

OscAlgorithmXORModulation::OscAlgorithmXORModulation(int32_t id)
    : OscAlgorithmBase(id), carrier(familyMember(kCarrierIds, id, kOscXorSine)), carrierParams(innerParams(true)) {}

bool OscAlgorithmXORModulation::setFrequency(const OscParams& params, float newIncrement) {
    const float x = params.quality ? newIncrement : 2.0f * newIncrement;
    const float w = params.waveform;
    if (w != lastWaveform) {
        ratio = std::exp2(std::clamp(w, 0.0f, 1.0f) * kXorOctaves);
    } else if (x == increment) {
        // Needed even when nothing changed, since start has just handed the carrier newIncrement
        // instead of incA.
        carrier->setFrequency(carrierParams, incA);
        return false;
    }
    increment = x;
    incA = std::min(2.0f * x * ratio, kXorMaxIncrement);
    incB = std::min(0.5f * x, kXorMaxIncrement);
    lastWaveform = w;
    incCounterA = uint32_t(incA * 0x1p31f);
    incCounterB = uint32_t(incB * 0x1p31f);
    const float g = params.quality ? 2.0f : 1.0f;
    invWidthA = 1.0f / (g * incA);
    invWidthB = 1.0f / (g * incB);
    windowLimit = g * incA * 4.0f + 1.0f;
    invWindowLimit = 1.0f / windowLimit;
    carrier->setFrequency(carrierParams, incA);
    return true;
}

void OscAlgorithmXORModulation::start(int32_t key, const OscParams& params, float newIncrement) {
    startCommon(key, params, newIncrement);
    carrierParams.time = params.time;
    carrier->start(key, carrierParams, newIncrement);
    setFrequency(params, newIncrement);
    if (params.retriggered) {
        phaseA = params.randomPhase ? float(EngineRandom::bipolar()) : params.phase;
        // Puts B where it would be after the time A took to reach phaseA.
        phaseB = phaseA * incB / incA;
    } else {
        phaseA = float(double(incA) * (2.0 * double(params.time)));
        phaseB = float(double(incB) * (2.0 * double(params.time)));
    }
    phaseA -= std::trunc(phaseA);
    phaseB -= std::trunc(phaseB);
    // A negative phase stays negative after trunc; going through int32_t wraps it, so -0.25
    // becomes 0xE0000000.
    counterA = uint32_t(int32_t(phaseA * 0x1p31f));
    counterB = uint32_t(int32_t(phaseB * 0x1p31f));
    // A positive product means both squares are in the same half, and the carrier starts in its
    // first half, otherwise in its second: phases 0.75 and 0.75 give h = 0.25, while 0.75 and 0.25
    // give 0.75.
    const float f = (phaseA - 0.5f) * (phaseB - 0.5f);
    const float g = f > 0.0f && phaseA > 0.5f ? phaseA - 0.5f : phaseA;
    float h = g < 0.5f && f <= 0.0f ? g + 0.5f : g;
    while (h >= 1.0f) h -= 1.0f;
    carrierCounter = phaseToCounter(h);
    started = true;
    // Matches no real setting, so the next setFrequency computes everything anew.
    lastWaveform = -999.0f;
}

float OscAlgorithmXORModulation::edgeWeight() const {
    const uint32_t rawB = counterB & kEdgeMask;
    const uint32_t rawA = counterA & kEdgeMask;
    // The XOR with the mask gives the distance to the next edge, the raw value that from the last
    // one; the smaller counts.
    const uint32_t dB = std::min(rawB, rawB ^ kEdgeMask);
    const uint32_t dA = std::min(rawA, rawA ^ kEdgeMask);
    const float d = std::min(0x1p-31f * float(dB) * invWidthB, 0x1p-31f * float(dA) * invWidthA);
    return windowLimit > d ? smoothStep(d * invWindowLimit) : 1.0f;
}

void OscAlgorithmXORModulation::render(float* out, int32_t count, const OscParams& params) {
    uint32_t carrierCounters[kMaxRender];
    float weights[kMaxRender];
    float internal[kMaxRender];
    // params.quality must be as in the last setFrequency, which scaled the increments for it.
    const int32_t n = std::min(params.quality ? 2 * count : count, kMaxRender);
    if (n <= 0) return;
    for (int32_t i = 0; i < n; ++i) {
        carrierCounter += 2u * incCounterA;
        const uint32_t oldA = counterA;
        const uint32_t oldB = counterB;
        counterA += incCounterA;
        counterB += incCounterB;
        // Bit 31 is tested too, because a long step can cross two edges and leave bit 30 alone:
        // 0x30000000 + 0x60000000 = 0x90000000.
        if ((((oldA ^ counterA) | (oldB ^ counterB)) >> 30) != 0) {
            const uint32_t x = (counterA ^ counterB) & kSquareBit;
            // The shift turns the overshoot past the edge into carrier counts; B wins if both have
            // an edge. The next line forces the top bit to the XOR state, so the carrier resumes
            // just after 0 or half a cycle.
            const uint32_t e = (((oldB ^ counterB) >> 30) != 0 ? counterB : counterA) << 1;
            carrierCounter = (x != 0 ? e : e & 0x7FFFFFFEu) | (x << 1);
        }
        carrierCounters[i] = carrierCounter;
        weights[i] = edgeWeight();
    }
    float* target = params.quality ? internal : out;
    carrier->renderFromCounters(carrierCounters, target, n, carrierParams);
    for (int32_t i = 0; i < n; ++i) target[i] *= weights[i];
    if (params.quality) decimator.process(internal, out, n / 2);
}

} // namespace Sonvar
