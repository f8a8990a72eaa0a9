/*
 * Produces LFO values from a phase accumulator, a waveform function and an envelope. Each tick
 * refreshes the settings from the component, steps the phase and renders one envelope level;
 * evaluate then computes the output for any phase, so one instance can be read at several phases.
 * Ordinary waveforms are pure functions of shape and phase. The sample-and-hold ones read a ring
 * of eight random values, which evaluate fills on demand and cycleWrapped extends one cycle ahead.
 */
#include "sonvar/effects/VoiceLFO.h"

#include <algorithm>
#include <cmath>

namespace Sonvar {

namespace {

// Two parabolas stand in for a sine: 0.5 at phase 0, 1 at 0.25, 0.5 at 0.5 and 0 at 0.75. The
// phase must lie in 0..1, hence the fraction() around the multiplied phases below.
float parabolicSine(float y) {
    return y < 0.5f ? 1.0f - 8.0f * (y - 0.25f) * (y - 0.25f) : 8.0f * (y - 0.75f) * (y - 0.75f);
}

float fraction(float x) {
    return x - std::floor(x);
}

/** Shape adds partials: up to five harmonics of the parabolic sine, averaged. */
float sineValue(float e, float x) {
    const int32_t harmonics = e < 0.2f ? 1 : e < 0.4f ? 2 : e < 0.6f ? 3 : e < 0.8f ? 4 : 5;
    static constexpr float kScale[6] = {0.0f, 1.0f, 0.5f, 0.33333f, 0.25f, 0.2f};
    float sum = parabolicSine(x);
    for (int32_t h = 2; h <= harmonics; ++h) sum += parabolicSine(fraction(float(h) * x));
    return harmonics == 1 ? sum : sum * kScale[harmonics];
}

float triangleValue(float e, float x) {
    if (e >= 0.9999f) return x < 0.5f ? 1.0f : 0.0f;
    const float steep = 1.0f / (1.0f - e);
    float c;
    if (x < 0.25f) c = 0.5f + 2.0f * x * steep;
    else if (x < 0.75f) c = std::max(0.0f, 0.5f - (2.0f * x - 1.0f) * steep);
    else c = std::max(0.0f, 0.5f - (2.0f - 2.0f * x) * steep);
    return std::min(c, 1.0f);
}

// Shape is the position of the peak: with e = 0.25, phase 0.1 gives 0.4 and phase 0.625 gives 0.5.
// The two early returns keep both divisors away from zero.
float sawValue(float e, float x) {
    if (e > 0.99999f) return x;
    if (e < 0.00001f) return 1.0f - x;
    return x <= e ? x / e : (1.0f - x) / (1.0f - e);
}

// Bends from x cubed at e = 0 through a straight line at 0.5 to the mirrored cubic at 1; both
// branches give x at e = 0.5, so there is no jump.
float logValue(float e, float x) {
    if (e < 0.5f) return x * (2.0f * e + x * x * (1.0f - 2.0f * e));
    const float y = 1.0f - x;
    return 1.0f - y * (2.0f - 2.0f * e + y * y * (2.0f * e - 1.0f));
}

} // namespace

float lfoWaveformValue(int32_t waveform, float e, float x) {
    switch (waveform) {
    case LFO::kSine: return sineValue(e, x);
    case LFO::kTriangle: return triangleValue(e, x);
    case LFO::kSaw: return sawValue(e, x);
    // The width runs from 0.02 to 0.98, so the pulse never becomes constant.
    case LFO::kPulse: return x < 0.96f * e + 0.02f ? 1.0f : 0.0f;
    // Zero up to the edge, then a straight rise to 1 at the end of the cycle: with e = 0.5 the
    // edge is at 0.5 and phase 0.75 gives 0.5.
    case LFO::kRamp: return x < 0.9f * e + 0.05f ? 0.0f : (x - 1.0f) / (0.95f - 0.9f * e) + 1.0f;
    case LFO::kLog: return logValue(e, x);
    default: return 0.5f;
    }
}

template <class Random>
VoiceLFO<Random>::VoiceLFO(LFO& component, const HeldNotes& heldNotes, int32_t index, bool withEnvelope)
    : TriggeredVoice<1>(component.trigger, heldNotes), lfo(&component), voiceIndex(index),
      controlRate(component.controlRate), useEnvelope(withEnvelope) {
    envelopePlayer_.init(envelope_, &component.envelope, double(component.controlRate));
    envelopeLevel = LFO::firstTimedLevel(envelope_);
    PhaseAccumulator& a = accumulators[0];
    a.ticksPerSecond = component.controlRate;
    a.minutesPerTick = component.minutesPerTick;
    a.converter.setSyncNote(int32_t(component.syncNote));
    a.resync();
    takeSettings();
    a.phase = component.trigger.startPhase[0];
}

template <class Random> void VoiceLFO<Random>::takeSettings() {
    PhaseAccumulator& a = accumulators[0];
    a.mode = lfo->trigger.syncMode;
    a.rate = lfo->increment;
}

template <class Random> void VoiceLFO<Random>::release() {
    released = true;
    LFO::releaseEnvelope(lfo->envelopeMode, envelopePlayer_);
}

// Clearing randomReady_ delays the new draws until evaluate needs them, so other waveforms use
// none for the ring. A negative key counts as 60 for the envelope.
template <class Random> void VoiceLFO<Random>::start(int32_t flags, float x) {
    if (lfo->randomPhase && (flags & kKeepPhase) == 0) x = Random::draw();
    restartAccumulator(0, x);
    envelopePlayer_.noteOn(key < 0 ? 60 : key, 1.0f);
    randomReady_ = false;
}

template <class Random> void VoiceLFO<Random>::tick() {
    PhaseAccumulator& a = accumulators[0];
    a.converter.setSyncNote(int32_t(lfo->syncNote));
    a.resync();
    takeSettings();
    TriggeredVoice<1>::tick();
    float level = 0.0f;
    envelopePlayer_.render(&level, 1);
    envelopeLevel = double(level);
}

// Refreshes only the rate; the sync settings and the envelope stay as the last tick left them.
template <class Random> bool VoiceLFO<Random>::advance() {
    accumulators[0].rate = lfo->increment;
    return accumulators[0].advance(1);
}

template <class Random> void VoiceLFO<Random>::fillRandomBuffer() {
    const float p = Random::draw(), q = Random::draw(), r = Random::draw(), s = Random::draw();
    if (lfo->waveform == LFO::kSampleHold1) {
        ring_[7] = p;
        ring_[6] = q;
        ring_[5] = r * 0.5f;
    } else {
        ring_[7] = p * 0.5f;
        ring_[6] = q * 0.5f + 0.5f;
        ring_[5] = r * 0.5f;
    }
    // At count 0 the current cycle reads slots 4 and 5, so it starts in the upper half and
    // continues in the lower. For the second sample-and-hold type, slots 4 to 7 alternate high and
    // low.
    for (int32_t i = 0; i < 5; ++i) ring_[i] = s * 0.5f + 0.5f;
    randomCount_ = 0;
    randomReady_ = true;
}

template <class Random> void VoiceLFO<Random>::cycleWrapped() {
    const int32_t w = lfo->waveform;
    if (w != LFO::kSampleHold1 && w != LFO::kSampleHold2) return;
    // These slots belong to the cycle after the one now starting. From count 0, slots 0 and 1 are
    // written and the count becomes 2: the current cycle reads slots 6 and 7, the next one 0 and
    // 1. That keeps evaluate with wrap 1 supplied.
    const uint32_t first = randomCount_ % kRingSize, second = (randomCount_ + 1) % kRingSize;
    if (w == LFO::kSampleHold1) {
        ring_[first] = Random::draw();
        ring_[second] = Random::draw();
    } else {
        const float previous = ring_[(randomCount_ + 7) % kRingSize];
        ring_[first] = Random::draw() * 0.5f;
        ring_[second] = Random::draw() * 0.5f;
        // Raises one of the two lower-half draws so that values keep alternating: after a low
        // value the first goes high, after a high one the second does.
        ring_[previous < 0.5f ? first : second] += 0.5f;
    }
    randomCount_ += 2;
}

template <class Random> float VoiceLFO<Random>::evaluate(int32_t wrap, float x) {
    const int32_t w = lfo->waveform;
    const float e = std::clamp(lfo->shape + shapeModulation, 0.0f, 1.0f);
    float c;
    if (w == LFO::kSampleHold1 || w == LFO::kSampleHold2) {
        // The two types fill the ring differently, so switching between them needs a refill too.
        if (!randomReady_ || w != randomWaveform_) {
            fillRandomBuffer();
            randomWaveform_ = w;
        }
        // Each cycle takes two slots. A wrap of -1 becomes 255, and 510 modulo 8 is 6, the same as
        // two slots back.
        const uint32_t k = randomCount_ + 2u * (uint32_t(wrap) & 0xFFu);
        const float q = ring_[(k + 4) % kRingSize];
        if (x >= 0.5f) {
            const float r = ring_[(k + 5) % kRingSize];
            c = e > 0.0f && e > 2.0f * x - 1.0f ? q + (x - 0.5f) * (r - q) * 2.0f / e : r;
        } else {
            const float m = ring_[(k + 3) % kRingSize];
            // Shape is the share of each half cycle spent gliding from the previous value. With e
            // = 0.5 and phase 0.125 the output is halfway from m to q; with e = 0 it steps at
            // once.
            c = e > 0.0f && e > 2.0f * x ? m + (q - m) * x * 2.0f / e : q;
        }
    } else {
        c = lfoWaveformValue(w, e, x);
    }
    const float env = useEnvelope ? float(envelopeLevel) : 1.0f;
    // Here the envelope scales the 0..1 value before centring, so level 0 gives -1; otherwise it
    // scales the swing around zero and level 0 gives 0. For c = 1 and level 0.5 the results are 0
    // and 0.5.
    if (lfo->y3Compatibility) return (c * env - 0.5f) * 2.0f;
    return (c - 0.5f) * 2.0f * env;
}

template class VoiceLFO<LFORandom>;

} // namespace Sonvar
