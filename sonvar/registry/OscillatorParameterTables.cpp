/*
 * Defines the parameter rows of the oscillators, the noise generator and the pitch group. All
 * three row makers draw on one lazily created OscillatorTableTypes, so types such as the level and
 * the off/on switch are the same objects in several rows. The public functions hand a row maker to
 * tableOnce and return its table. Defaults are normalised to 0..1 and need the row's type to be
 * read.
 */
#include "sonvar/registry/OscillatorParameterTables.h"

#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeSinhFloat.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/registry/NamedParameterTypes.h"
#include "sonvar/registry/SharedParameterTypes.h"

namespace Sonvar {

namespace {

/** The types of the three tables; they live as long as the process. */
struct OscillatorTableTypes {
    ParameterType* offOn = sharedParameterTypes().typeOffOn;
    // Four blocks of four, each in the order sine, triangle, saw, square: plain, sync, CM, XOR.
    // The index is 4 * block + shape, so "Saw CM" is 4 * 2 + 2 = 10. A new name in the middle
    // would break this pattern and change the meaning of stored indexes.
    ParameterType* oscTypes = new ParameterTypeStringList(
        16, {u"Sine", u"Triangle", u"Saw", u"Square PWM", u"Sine Sync", u"Triangle Sync", u"Saw Sync",
             u"Square Sync", u"Sine CM", u"Triangle CM", u"Saw CM", u"Square CM", u"Sine XOR", u"Triangle XOR",
             u"Saw XOR", u"Square XOR"});
    ParameterType* waveform = new ParameterTypeFloat(u"%", u"%.2f", 2, 0.0, 100.0, 0.01f);
    ParameterType* phase = namedParameterTypes().oscPhase;
    ParameterType* octave4 = sharedParameterTypes().typeOctave4;
    ParameterType* semitone12 = sharedParameterTypes().typeSemitone12;
    ParameterType* cent100 = sharedParameterTypes().typeCent100;
    ParameterType* retriggerModes = namedParameterTypes().oscRetriggerModes;
    // Used by both the oscillator's and the noise's level: 0.33 gives 33 % for an oscillator, 0
    // gives 0 % for the noise.
    ParameterType* level = namedParameterTypes().oscLevel;
    // Goes from 1 to 8 in tenths, so values between whole voices are possible; the default 0 means
    // 1 voice.
    ParameterType* multiVoices = namedParameterTypes().multiVoices;
    ParameterType* multiDetune = namedParameterTypes().unisonDetune;
    ParameterType* percent100Step1 = sharedParameterTypes().typePercent100Step1;
    ParameterType* noiseTypes = new ParameterTypeStringList(4, {u"White", u"Pink", u"White BPF", u"Pink BPF"});
    // Only the pitch group uses this range of -5 to 5, where the default 0.5 is octave 0. The
    // oscillators' Octave row has the shared type instead.
    ParameterType* pitchOctave = new ParameterTypeInt(-5, 5, u"", u"%.0f", 1);
    ParameterType* pitchEnvAmount = new ParameterTypeSinhFloat(u"", u"%.2f", 2, -60.0, 60.0, 0.08728702366352081,
                                                               3.1335999965667725, 0.0f);
    ParameterType* percent100Fine = sharedParameterTypes().typePercent100Fine;
    ParameterType* percentBipolar200Int = sharedParameterTypes().typePercentBipolar200Int;
    ParameterType* midiNotePadded = sharedParameterTypes().typeMidiNotePadded;
    // Covers 72 semitones from -48 to 24 for both bend directions, and the format shows the sign.
    // Bend Up defaults to -48 + 72 * 25/36 = +2 and Bend Down to -48 + 72 * 23/36 = -2, so the
    // direction lies in the value and not in the row.
    ParameterType* bendRange = new ParameterTypeInt(-48, 24, u"semi", u"%+.0f", 1);
};

// Never deleted, because the rows of all three tables keep pointers to these types.
OscillatorTableTypes& oscillatorTableTypes() {
    static OscillatorTableTypes* types = new OscillatorTableTypes;
    return *types;
}

// Title and internal name can differ: "Level" is "Mix", "Multi Voices" is "Number" and "Multi Pan"
// is "Spread". An oscillator starts switched on with its multi mode off. The multi rows start at
// id 30, leaving a gap after 10.
std::vector<ParameterDef> makeOscRows() {
    OscillatorTableTypes& t = oscillatorTableTypes();
    return {
        tableRow(1, u"Type", "Type", t.oscTypes, 0x2000000, 0),
        tableRow(2, u"On", "On", t.offOn, 0, 1),
        tableRow(3, u"Waveform", "Waveform", t.waveform, 0, 0),
        tableRow(4, u"Phase", "Phase", t.phase, 0, 0),
        tableRow(5, u"Octave", "Octave", t.octave4, 0, 0.5),
        tableRow(6, u"Coarse", "Coarse", t.semitone12, 0, 0.5),
        tableRow(7, u"Fine", "Fine", t.cent100, 0, 0.5),
        tableRow(8, u"Retrigger Mode", "RetriggerMode", t.retriggerModes, 0, 0),
        tableRow(10, u"Level", "Mix", t.level, 0, 0.33),
        tableRow(30, u"Multi On", "UnisonOn", t.offOn, 0, 0),
        tableRow(31, u"Multi Voices", "Number", t.multiVoices, 0, 0),
        tableRow(32, u"Multi Detune", "Detune", t.multiDetune, 0, 0),
        tableRow(33, u"Multi Pan", "Spread", t.percent100Step1, 0, 0.5),
    };
}

// Here Type is 1, Level 2 and On 3, unlike the oscillator's ids, so ids cannot be carried over
// between the two tables. Noise starts switched off.
std::vector<ParameterDef> makeNoiseRows() {
    OscillatorTableTypes& t = oscillatorTableTypes();
    return {
        tableRow(1, u"Type", "Type", t.noiseTypes, 0, 0),
        tableRow(2, u"Level", "Level", t.level, 0, 0),
        tableRow(3, u"On", "On", t.offOn, 0, 0),
    };
}

// Ids are grouped in tens: tuning from 1, envelope and random from 10, key tracking from 20, bend
// range from 30.
std::vector<ParameterDef> makePitchRows() {
    OscillatorTableTypes& t = oscillatorTableTypes();
    return {
        tableRow(1, u"Octave", "Octave", t.pitchOctave, 0, 0.5),
        tableRow(2, u"Coarse", "Coarse", t.semitone12, 0, 0.5),
        tableRow(3, u"Fine", "Fine", t.cent100, 0, 0.5),
        tableRow(10, u"Env Amount", "EnvAmount", t.pitchEnvAmount, 0, 0.5),
        tableRow(11, u"Bypass Envelope", "BypassEnv", t.offOn, 0x2000000, 0),
        tableRow(12, u"Random", "Random", t.percent100Fine, 0, 0),
        tableRow(20, u"Key Follow", "KeyFollow", t.percentBipolar200Int, 0, 0.75),
        tableRow(21, u"Center Key", "CenterKey", t.midiNotePadded, 0, 60.0 / 127.0),
        tableRow(30, u"Bend Up", "PitchBendUp", t.bendRange, 0, 25.0 / 36.0),
        tableRow(31, u"Bend Down", "PitchBendDn", t.bendRange, 0, 23.0 / 36.0),
    };
}

} // namespace

const ParameterTable& oscParameterTable() {
    return tableOnce([] { return makeOscRows(); });
}

const ParameterTable& noiseParameterTable() {
    return tableOnce([] { return makeNoiseRows(); });
}

const ParameterTable& pitchParameterTable() {
    return tableOnce([] { return makePitchRows(); });
}

} // namespace Sonvar
