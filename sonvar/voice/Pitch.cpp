/*
 * Combines tuning settings into one frequency ratio and derives from it the ratio of each voice.
 * Pitch raises changeCount when a setting that voices must follow changes, and refresh recomputes
 * a voice only when its seen count differs. Bend is kept apart as an offset in octaves. A voice
 * needs init before any other call, because the rest read through its pitch pointer.
 */
#include "sonvar/voice/Pitch.h"

#include <cassert>
#include <cmath>

#include "sonvar/core/EngineRandom.h"
#include "sonvar/registry/OscillatorParameterTables.h"

namespace Sonvar {

void Pitch::setParameter(int32_t id, double normalized) {
    const ParameterTable& table = pitchParameterTable();
    if (table.find(id) == nullptr) {
        assert(!"unknown pitch parameter id");
        return;
    }
    const double plain = table.toPlain(id, normalized);
    switch (id) {
    case kPitchOctave: octave = plain; break;
    case kPitchCoarse: coarse = plain; break;
    case kPitchFine: fine = plain; break;
    // Semitones become octaves, so 12 is stored as 1.0.
    case kPitchEnvAmount: envAmount = plain / 12.0; break;
    case kPitchBypassEnvelope: bypassEnvelope = plain >= 0.5; break;
    case kPitchRandom: random = plain / 100.0; break;
    case kPitchKeyFollow: keyFollow = plain / 100.0; break;
    case kPitchCenterKey: centerKey = int32_t(plain); break;
    case kPitchBendUp: bendUp = int32_t(plain); break;
    case kPitchBendDown: bendDown = int32_t(plain); break;
    default: break;
    }
    // The other settings do not enter the ratio, but the count below still rises so that voices
    // pick up changes such as key follow.
    if (id == kPitchOctave || id == kPitchCoarse || id == kPitchFine) updateRatio();
    ++changeCount;
}

// The exponent is in octaves: octave 1, coarse 7 and fine 0 give 1 + 7/12, a ratio of about 2.997.
void Pitch::updateRatio() {
    const double exponent = octave + (coarse + fine * 0.01 + (useMidiTuneOffset ? midiTuneOffset : 0.0)) / 12.0;
    ratio = std::pow(2.0f, float(exponent));
}

void Pitch::setFixedPitch(bool on) {
    if (on == fixedPitch) return;
    fixedPitch = on;
    ++changeCount;
}

void Pitch::setMidiBendRange(float range) {
    midiBendUp = range;
    midiBendDown = -range;
}

void Pitch::setMidiTuneOffset(float semitones) {
    if (semitones == midiTuneOffset) return;
    midiTuneOffset = semitones;
    updateRatio();
    ++changeCount;
}

void Pitch::setUseMidiValues(bool on) {
    // The bend flags are set before the early return because they do not affect the ratio; only
    // the tune flag does.
    useMidiBendUp = useMidiBendDown = on;
    if (useMidiTuneOffset == on) return;
    useMidiTuneOffset = on;
    updateRatio();
    ++changeCount;
}

// The reset clears every field, so the pointer is set after it. The component must outlive the
// voice's use of it.
void PitchVoiceState::init(Pitch& component) {
    *this = PitchVoiceState{};
    pitch = &component;
    tuneSemitones = component.octave * 12.0 + component.coarse + component.fine * 0.01;
}

void PitchVoiceState::startNote(int32_t noteKey) {
    key = noteKey;
    recompute(true);
}

// Scales voiceRatio in place, so callers must first set it afresh or the correction would pile up.
// With keyFollow 0, centre 60 and key 72, the factor is 2^-1 = 0.5, one octave down.
void PitchVoiceState::applyKeyFollow() {
    if (pitch->fixedPitch || pitch->keyFollow == 1.0) return;
    voiceRatio *= std::exp2((pitch->keyFollow - 1.0) * double(float(key - pitch->centerKey) / 12.0f));
}

void PitchVoiceState::recompute(bool drawRandom) {
    seenChangeCount = pitch->changeCount;
    if (drawRandom) {
        randomFactor = 1.0;
        if (pitch->random != 0.0) randomFactor = std::exp2(pitch->random * (EngineRandom::bipolar() - 0.5));
    }
    voiceRatio = pitch->ratio * randomFactor;
    applyKeyFollow();
    cachedEnvOffset += kStaleMarker;
}

// Reuses the random factor drawn earlier, so a settings change does not give a sounding note a new
// random detune.
void PitchVoiceState::refresh() {
    if (pitch->changeCount == seenChangeCount) return;
    seenChangeCount = pitch->changeCount;
    voiceRatio = randomFactor * pitch->ratio;
    applyKeyFollow();
    cachedEnvOffset += kStaleMarker;
}

// The down range is expected to be negative, as setMidiBendRange stores it: range 2 with value -1
// gives (-2 * -1) / -12, a sixth of an octave down.
void PitchVoiceState::setPitchBend(double value) {
    if (value == lastBend) return;
    if (value >= 0.0)
        bendOffset = (pitch->useMidiBendUp ? pitch->midiBendUp : pitch->bendUp) * value / 12.0;
    else
        bendOffset = (pitch->useMidiBendDown ? pitch->midiBendDown : pitch->bendDown) * value / -12.0;
    lastBend = value;
    cachedEnvOffset += kStaleMarker;
}

} // namespace Sonvar
