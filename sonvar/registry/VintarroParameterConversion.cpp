/*
 * Converts a synth parameter's normalised value into engine parameters and hands them to a
 * VintarroParamHandler, which decides where they land. applyVintarroParameter treats single
 * parameters in a switch, then tries the envelope group and then the oscillator and waveform
 * group; each group finds the id in a table and uses its position to pick the engine parameter. No
 * state is kept here. Conversions that combine several parameters read them through getPlugValue,
 * so the writer must already hold the new value when an oscillator type or wave, or the
 * modulation-effect switch, is applied.
 */
#include "sonvar/registry/VintarroParameterConversion.h"

#include <algorithm>
#include <cmath>

#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/SynthParameterIds.h"
#include "sonvar/registry/SynthParameterTable.h"
#include "sonvar/registry/VintarroParamHandler.h"

namespace Sonvar {

namespace {

// Zone components and parameters written here.
constexpr int32_t kZoneSelf = 0;
constexpr int32_t kZoneLfo[2] = {1, 2};
constexpr int32_t kZoneEnvelope[3] = {5, 6, 8}; // amp, filter, user
constexpr int32_t kZoneOsc[3] = {11, 12, 13};
constexpr int32_t kZoneNoise = 15;
constexpr int32_t kZoneFilter = 20;
constexpr int32_t kZonePitch = 51;
constexpr int32_t kOscAlgorithm = 1;
constexpr int32_t kOscOctave = 5;
constexpr int32_t kOscMulti = 30;
constexpr int32_t kEnvelopeVelocity = 30;
constexpr int32_t kZoneSubOscShape = 100;
constexpr int32_t kZoneSubOscFixedPhase = 107;
// Entries run parallel to the synth id arrays searched by positionIn, so both must keep the same
// order and length.
constexpr int32_t kZoneAttack[3] = {200, 210, 230};
constexpr int32_t kZoneDecay[3] = {201, 211, 231};
constexpr int32_t kZoneRelease[3] = {203, 213, 233};
// Two entries only; the levels of the third envelope go through the table below.
constexpr int32_t kZoneSustain[2] = {202, 212};
// Not in ascending order: each entry must match its counterpart in SynthParam::kEnv3Levels.
constexpr int32_t kZoneEnv3Levels[4] = {234, 235, 232, 236};
// The layer's voice manager (component 1) and the instance.
constexpr int32_t kVoiceManager = 1;
constexpr int32_t kLayerPolyphony = 2;
constexpr int32_t kLayerVoiceMode = 4;
constexpr int32_t kLayerTriggerMode = 5;
constexpr int32_t kLayerProtectedNotes = 11;
constexpr int32_t kInstanceTune = 11;
// The resonator insert.
constexpr int32_t kResoLfoWaveform[3] = {110, 120, 130};
constexpr int32_t kResoCtrlSource[3] = {15, 25, 35};
constexpr int32_t kResoCtrlBipolar[3] = {17, 27, 37};
constexpr int32_t kArpControllerSourceBase = 110;
constexpr int32_t kMonoLfoWaveform = 1;
constexpr int32_t kZoneLfoWaveform = 1;

// The geometric curves 0.001..30 s and 0.01..100 (of 300 ms): position = ln(s / min) / ln(max / min).
constexpr double kAttackMinSeconds = 0.001;
constexpr double kAttackMaxSeconds = 30.0;
constexpr double kDecayUnitMs = 300.0;
constexpr double kDecayMin = 0.01;
constexpr double kDecayMax = 100.0;

/** The plain value of synth parameter `id` at `value` by its own type (list index for lists). */
double plainOf(int32_t id, double value) {
    // An id without a definition or type gets its value back unscaled.
    const ParameterDef* def = findSynthParameter(id);
    return def != nullptr && def->type != nullptr ? def->type->toPlain(value) : value;
}

int32_t indexOf(int32_t id, double value) {
    // Rounds to the nearest index, because scaling a normalised value may land just under the
    // whole number.
    return int32_t(std::lround(plainOf(id, value)));
}

/** The position of `id` in `ids`, -1 when absent. */
template <size_t N> int32_t positionIn(const int32_t (&ids)[N], int32_t id) {
    for (size_t i = 0; i < N; ++i) {
        if (ids[i] == id) return int32_t(i);
    }
    return -1;
}

/** The engine's LFO waveform of a synth "Sine", "Tri", "Saw", "Squ", "S&H1", "S&H2" index. */
double waveformNumber(int32_t index) {
    // The engine's numbers skip 4 and 5, so index 4, "S&H1", becomes 6. An index outside the list
    // falls back to 0.
    static constexpr int32_t kNumbers[] = {0, 1, 2, 3, 6, 7};
    return index >= 0 && index < 6 ? kNumbers[index] : 0;
}

/** Type and waveform of oscillator `osc` together choose its algorithm. */
void applyOscillator(VintarroParamHandler& writer, int32_t osc) {
    // Both values come from the writer, whichever of the two has changed, because the algorithm
    // depends on the pair.
    const int32_t type = indexOf(SynthParam::kOscType[osc], writer.getPlugValue(SynthParam::kOscType[osc]));
    const int32_t wave = indexOf(SynthParam::kOscWave[osc], writer.getPlugValue(SynthParam::kOscWave[osc]));
    static constexpr int32_t kMultiType = 4;
    if (type < 0 || type > kMultiType) return;
    // Types 0 to 3 take four algorithms each: type 2 with wave 1 is 9. Type 4 uses the wave alone
    // and is told apart by the flag written next.
    const int32_t algorithm = type == kMultiType ? wave : wave + 4 * type;
    writer.setZonePlain(kZoneOsc[osc], kOscAlgorithm, algorithm);
    // Written for every type, so that leaving the multi type clears the flag.
    writer.setZonePlain(kZoneOsc[osc], kOscMulti, type == kMultiType ? 1 : 0);
}

void applyMasterTune(VintarroParamHandler& writer, double value) {
    static constexpr double kTuneRangeCents = 100.0;
    const double hz = plainOf(SynthParam::kMasterTune, value);
    // Cents relative to 440 Hz: 440 gives 0 and a normalised 0.5, 442 gives about 7.85 and 0.539.
    const float cents = float(1200.0 * std::log(hz / 440.0) / std::log(2.0));
    const double normalized = (double(cents) + kTuneRangeCents) / (2 * kTuneRangeCents);
    // Tunings beyond 100 cents either way stop at the ends of the range.
    writer.setInstanceNormalized(kInstanceTune, std::clamp(normalized, 0.0, 1.0));
}

void applyPolyphony(VintarroParamHandler& writer, double value) {
    static constexpr double kProtectingVoices = 8;
    static constexpr double kProtectedNotes = 4;
    const double voices = std::round(plainOf(SynthParam::kPolyphony, value));
    writer.setLayerPlain(kVoiceManager, kLayerPolyphony, voices);
    // Protected notes follow the voice count: 7 voices give 0, 8 give 4.
    writer.setLayerPlain(kVoiceManager, kLayerProtectedNotes, voices >= kProtectingVoices ? kProtectedNotes : 0);
}

void applyResonatorControllerSource(VintarroParamHandler& writer, int32_t band, double value) {
    const int32_t k = indexOf(SynthParam::kResoCtrlSource[band], value);
    writer.setResonatorPlain(kResoCtrlSource[band], kArpControllerSourceBase + k);
    // The clamp keeps the polarity lookup within entries 0 to 2, whatever index the source has.
    const int32_t polarity = std::clamp(k, 0, 2);
    writer.setResonatorPlain(kResoCtrlBipolar[band], writer.getPlugValue(SynthParam::kArpCtrlPolarity[polarity]));
}

/** The envelope rows: attack, decay, release, sustain, level and velocity. */
bool applyEnvelope(VintarroParamHandler& writer, int32_t id, double value) {
    // Variables declared in these conditions stay in scope through the whole else chain, so each
    // branch uses a name of its own.
    if (const int32_t e = positionIn(SynthParam::kEnvAttack, id); e >= 0) {
        writer.setZonePlain(kZoneSelf, kZoneAttack[e], vintarroAttackCurve(plainOf(id, value)));
    } else if (const int32_t d = positionIn(SynthParam::kEnvDecay, id); d >= 0) {
        writer.setZonePlain(kZoneSelf, kZoneDecay[d], vintarroDecayCurve(plainOf(id, value)));
    } else if (const int32_t r = positionIn(SynthParam::kEnvRelease, id); r >= 0) {
        writer.setZonePlain(kZoneSelf, kZoneRelease[r], vintarroDecayCurve(plainOf(id, value)));
    } else if (const int32_t s = positionIn(SynthParam::kEnvSustain, id); s >= 0) {
        // Sustain runs from -100 to 0: a value of 0.75 becomes -25.
        writer.setZonePlain(kZoneSelf, kZoneSustain[s], 100 * value - 100);
    } else if (const int32_t l = positionIn(SynthParam::kEnv3Levels, id); l >= 0) {
        // Levels are centred on zero, from -50 to 50: a value of 0.5 becomes 0.
        writer.setZonePlain(kZoneSelf, kZoneEnv3Levels[l], 100 * value - 50);
    } else if (const int32_t v = positionIn(SynthParam::kEnvVelocity, id); v >= 0) {
        // Velocity is addressed in the envelope's own component, unlike the rows above, which
        // belong to the zone itself.
        writer.setZonePlain(kZoneEnvelope[v], kEnvelopeVelocity, 100 * value);
    } else {
        // Lets applyVintarroParameter try the next group.
        return false;
    }
    return true;
}

/** The oscillator rows and the LFO waveforms. */
bool applyOscillatorsAndWaveforms(VintarroParamHandler& writer, int32_t id, double value) {
    if (const int32_t o = positionIn(SynthParam::kOscOctave, id); o >= 0) {
        // List index 3 is the untransposed octave; index 0 becomes -3.
        writer.setZonePlain(kZoneOsc[o], kOscOctave, indexOf(id, value) - 3);
    } else if (const int32_t t = positionIn(SynthParam::kOscType, id); t >= 0) {
        applyOscillator(writer, t);
    } else if (const int32_t w = positionIn(SynthParam::kOscWave, id); w >= 0) {
        applyOscillator(writer, w);
    } else if (const int32_t lfo = positionIn(SynthParam::kLfoWaveform, id); lfo >= 0) {
        const double number = waveformNumber(indexOf(id, value));
        // The first two LFOs are mono and belong to the program, the later ones to the zone:
        // position 2 goes to zone component 1.
        if (lfo < 2)
            writer.setMonoLfoPlain(lfo, kMonoLfoWaveform, number);
        else
            writer.setZonePlain(kZoneLfo[lfo - 2], kZoneLfoWaveform, number);
    } else if (const int32_t reso = positionIn(SynthParam::kResoLfoWaveform, id); reso >= 0) {
        writer.setResonatorPlain(kResoLfoWaveform[reso], waveformNumber(indexOf(id, value)));
    } else if (const int32_t band = positionIn(SynthParam::kResoCtrlSource, id); band >= 0) {
        applyResonatorControllerSource(writer, band, value);
    } else {
        return false;
    }
    return true;
}

} // namespace

double vintarroAttackCurve(double milliseconds) {
    // The lower limit also keeps zero out of the logarithm. 0 ms gives 0, 1000 ms about 67, and 30
    // s or more gives 100.
    const double seconds = std::clamp(milliseconds / 1000.0, kAttackMinSeconds, kAttackMaxSeconds);
    return 100.0 * std::log(seconds / kAttackMinSeconds) / std::log(kAttackMaxSeconds / kAttackMinSeconds);
}

double vintarroDecayCurve(double milliseconds) {
    // Measured in units of 300 ms, which is the middle of the curve: 3 ms gives -100, 300 ms gives
    // 0 and 30 s gives 100.
    const double scaled = std::clamp(milliseconds / kDecayUnitMs, kDecayMin, kDecayMax);
    return 200.0 * std::log(scaled / kDecayMin) / std::log(kDecayMax / kDecayMin) - 100.0;
}

// True means that the id is known here, not that the write found its target; false means that
// nothing was written.
bool applyVintarroParameter(VintarroParamHandler& writer, int32_t id, double value) {
    switch (id) {
    case SynthParam::kMasterTune: applyMasterTune(writer, value); return true;
    case SynthParam::kVoiceMode: writer.setLayerPlain(kVoiceManager, kLayerVoiceMode, indexOf(id, value)); return true;
    case SynthParam::kTriggerMode:
        writer.setLayerPlain(kVoiceManager, kLayerTriggerMode, indexOf(id, value));
        return true;
    case SynthParam::kPolyphony: applyPolyphony(writer, value); return true;
    case SynthParam::kOctave: writer.setZonePlain(kZonePitch, 1, indexOf(id, value) - 3); return true;
    case SynthParam::kSubOscFixedPhase: writer.setZonePlain(kZoneSelf, kZoneSubOscFixedPhase, value >= 0.5 ? 2 : 0); return true;
    case SynthParam::kSubOscShape: {
        const int32_t shape = indexOf(id, value);
        // Indices 0, 1, 2 become 1, 2, 3, and any other index becomes 1.
        writer.setZonePlain(kZoneSelf, kZoneSubOscShape, shape == 1 ? 2 : shape == 2 ? 3 : 1);
        return true;
    }
    case SynthParam::kNoiseType: writer.setZonePlain(kZoneNoise, 1, indexOf(id, value)); return true;
    // The engine's filter types count from 1, the synth's list from 0.
    case SynthParam::kFilterType: writer.setZonePlain(kZoneFilter, 1, indexOf(id, value) + 1); return true;
    case SynthParam::kFilterShape: writer.setZonePlain(kZoneFilter, 50, indexOf(id, value)); return true;
    case SynthParam::kFilterEnvAmount: writer.setZoneNormalized(kZoneFilter, 4, value); return true;
    // The type comes from the value at hand, while the enable state is read by the writer.
    case SynthParam::kModFxType: writer.applyModFxType(indexOf(id, value)); return true;
    // -1 makes the writer read the type as well as the enable state, so `value` itself is not
    // used.
    case SynthParam::kModFxEnable: writer.applyModFxType(-1); return true;
    default: break;
    }
    // The second group is tried only when the first does not know the id.
    return applyEnvelope(writer, id, value) || applyOscillatorsAndWaveforms(writer, id, value);
}

} // namespace Sonvar
