/*
 * Keeps an oscillator's settings in a component and renders them per voice through an algorithm
 * object chosen by type. noteOn sets the key, base increment and starting values; update follows
 * later changes of pitch, waveform and level; applyType builds the algorithm; render mixes its
 * output into the caller's buffer. applyType needs the key and increment from noteOn, and render
 * adds nothing until an algorithm exists. Increments are in cycles per sample.
 */
#include "sonvar/voice/Osc.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "sonvar/registry/OscillatorParameterTables.h"
#include "sonvar/voice/VoiceSampleRate.h"

namespace Sonvar {

namespace {

/** 0.49999 cycles per sample: the highest increment a voice plays. */
const float kOscMaxIncrement = std::bit_cast<float>(0x3EFFFEB0u);

constexpr float kSubSquareWidths[3] = {0.5f, 0.284f, 0.1325f};

// Lands exactly on the target: from 0 toward 1 by 0.4 gives 0.4, 0.8, 1. The loop in render relies
// on this to end its ramp.
double slewToward(double current, double target, double step) {
    const double d = target - current;
    if (d > step) return current + step;
    if (d < -step) return current - step;
    return target;
}

} // namespace

void Osc::setParameter(int32_t id, double normalized) {
    const double plain = oscParameterTable().toPlain(id, normalized);
    // Cases that break change the pitch and go on to updatePitchFactor; the others return.
    switch (id) {
    case kType: {
        const int32_t index = int32_t(plain);
        if (index >= 0 && index < 16) type = kTypeAlgorithms[index];
        return;
    }
    case kOn: on = normalized >= 0.5; return;
    case kWaveform: waveform = float(plain * 0.01); return;
    case kPhase: phase = float(normalized); return;
    case kOctave: octave = float(plain); break;
    // Pitch parts are held in octaves: octave 1 with coarse 6 makes 1.5, a factor of about 2.83.
    case kCoarse: coarse = float(plain / 12.0); break;
    case kFine: fine = float(plain / 1200.0); break;
    case kRetriggerMode: retriggerMode = int32_t(plain); return;
    case kLevel: level = float(normalized); return;
    case kMultiVoices: multiVoices = float(plain); return;
    case kMultiDetune: multiDetune = float(plain); return;
    case kMultiPan: multiPan = float(normalized); return;
    default: return;
    }
    updatePitchFactor();
}

void Osc::updatePitchFactor() {
    const float octaves = octave + coarse + fine;
    pitchFactor = float(std::pow(2.0, double(octaves)));
    changeFlags |= 1;
}

// The three square choices also overwrite waveform with their width; the other choices leave it as
// it was.
void Osc::setSubOscType(int32_t index) {
    switch (index) {
    case 0: type = kOscSine; break;
    case 1: type = kOscTriangle; break;
    case 2: type = kOscSaw; break;
    case 3:
    case 4:
    case 5:
        type = kOscSquare;
        waveform = kSubSquareWidths[index - 3];
        break;
    default: break;
    }
}

OscVoice::OscVoice(Osc& component)
    : osc(&component), waveformStep(voiceRate().rate96), waveformCurrent(component.waveform),
      waveformTarget(component.waveform), levelStep(voiceRate().rate9), levelCurrent(component.level),
      levelTarget(component.level) {}

OscVoice::~OscVoice() {
    // The object lives in algorithmStorage, so its destructor is called directly and nothing is
    // deleted.
    if (algorithm != nullptr) algorithm->~OscAlgorithmBase();
}

float OscVoice::clampedIncrement(float raw) const {
    if (raw >= 0.5f) return kOscMaxIncrement;
    // A zero or negative increment becomes 1 Hz, so the oscillator keeps moving.
    if (raw <= 0.0f) return 1.0f / osc->sampleRate;
    return raw;
}

double OscVoice::levelWithModulation() const {
    return std::clamp(double(osc->level + levelModulation), 0.0, 1.0);
}

void OscVoice::updateFrequency() {
    // Key 69 with no offset is 440 Hz; key 81 at 44100 gives 880 / 44100, about 0.01995.
    // baseIncrement leaves out the pitch factors, so updateIncrement can apply new ones without
    // another pow.
    const float semitones = float(key) + pitchOffset - 69.0f;
    const double f = std::pow(2.0, double(semitones) / 12.0) * 440.0 / double(osc->sampleRate);
    baseIncrement = float(f) * osc->frequencyMultiplier;
    updateIncrement();
}

void OscVoice::noteOn(int32_t newKey) {
    key = newKey;
    updateFrequency();
    // Current and target are set together so that a note doesn't glide in from the previous one's
    // values.
    waveformCurrent = waveformTarget = osc->waveform;
    levelCurrent = levelTarget = levelWithModulation();
}

void OscVoice::updateIncrement() {
    increment = clampedIncrement(osc->pitchFactor * pitchFactor * baseIncrement);
}

void OscVoice::copyComponentParams() {
    params.phase = osc->phase;
    params.retriggered = osc->retriggerMode != Osc::kFreePhase;
    params.randomPhase = osc->retriggerMode == Osc::kRandomPhase;
}

void OscVoice::update() {
    updateIncrement();
    waveformTarget = osc->waveform;
    levelTarget = levelWithModulation();
    // The waveform moves one step per update, the level one step per sample in render. Modulation
    // is added after the step and so acts at once.
    waveformCurrent = slewToward(waveformCurrent, waveformTarget, waveformStep);
    params.waveform = float(std::clamp(waveformCurrent + waveformModulation, 0.0, 1.0));
    copyComponentParams();
}

void OscVoice::applyType() {
    const float w = float(std::clamp(waveformCurrent + waveformModulation, 0.0, 1.0));
    params.quality = osc->quality;
    // An unchanged type keeps the running algorithm and its state; only quality is refreshed.
    if (algorithm != nullptr && algorithm->typeId == osc->type) return;
    updateIncrement();
    // Old and new share the same storage, so the old one must be destroyed first.
    if (algorithm != nullptr) algorithm->~OscAlgorithmBase();
    algorithm = createOscAlgorithm(osc->type, algorithmStorage);
    params.waveform = w;
    copyComponentParams();
    params.topLevel = true;
    params.unisonIndex = 0;
    if (algorithm != nullptr) algorithm->start(key, params, increment);
}

void OscVoice::render(float* out, int32_t count) {
    // Samples beyond kMaxRenderCount are left as they were in out.
    count = std::min(count, kMaxRenderCount);
    if (algorithm == nullptr) return;
    algorithm->setFrequency(params, increment);
    std::fill_n(buffer, count, 0.0f); // noise adds to it, silence writes nothing
    algorithm->render(buffer, count, params);
    int32_t i = 0;
    // If the level settles after 10 of 64 samples, the vector loop takes samples 10 to 61 and the
    // last loop 62 and 63. If it doesn't settle, i reaches count and both are skipped.
    for (; i < count && levelCurrent != levelTarget; ++i) {
        out[i] = float(double(out[i]) + double(buffer[i]) * levelCurrent);
        levelCurrent = slewToward(levelCurrent, levelTarget, levelStep);
    }
    // Settled: the rest four samples at a time, each computed as above.
    using Floats4 = float __attribute__((vector_size(16)));
    using Doubles4 = double __attribute__((vector_size(32)));
    const double level = levelCurrent;
    for (; i + 4 <= count; i += 4) {
        Floats4 sum, add;
        std::memcpy(&sum, out + i, sizeof sum);
        std::memcpy(&add, buffer + i, sizeof add);
        sum = __builtin_convertvector(
            __builtin_convertvector(sum, Doubles4) + __builtin_convertvector(add, Doubles4) * level, Floats4);
        std::memcpy(out + i, &sum, sizeof sum);
    }
    for (; i < count; ++i) out[i] = float(double(out[i]) + double(buffer[i]) * level);
}

} // namespace Sonvar
