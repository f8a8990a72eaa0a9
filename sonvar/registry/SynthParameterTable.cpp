/*
 * Defines the synth's parameter rows, the value types they use and the lookup from id to row. Rows
 * are collected group by group in a fixed order; each takes its type from the synth's own types,
 * from the shared and named types, or straight from a row of an engine module table. The finished
 * table is built once, and an index made from it turns an id into a position. The rows of an
 * arpeggiator step and the voice count row are kept apart from that table and its index.
 */
#include "sonvar/registry/SynthParameterTable.h"

#include <array>
#include <string>
#include <vector>

#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeFloatExp.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypePan.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/registry/AmpFilterEnvelopeTables.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "sonvar/registry/ModulatorParameterTables.h"
#include "sonvar/registry/NamedParameterTypes.h"
#include "sonvar/registry/OscillatorParameterTables.h"
#include "sonvar/registry/ParameterTypeEnvTime.h"
#include "sonvar/registry/ParameterTypeUsrArpDataVintarro.h"
#include "sonvar/registry/PhraseModuleTables.h"
#include "sonvar/registry/SharedParameterTypes.h"
#include "sonvar/registry/SynthZoneTables.h"

namespace Sonvar {

namespace {

using List = ParameterTypeStringList;

// The values fill the struct by position, so their order must follow its members exactly; two
// swapped entries of the same class would still compile and give rows the wrong type. The objects
// are created with new and not freed here, because parameter rows keep plain pointers to them. The
// order of the strings in a list matters as well, since rows and stored values refer to an entry
// by its position and not by its text.
SynthParameterTypes makeSynthParameterTypes() {
    return SynthParameterTypes{
        new ParameterTypeEnvTime,
        new ParameterTypeUsrArpDataVintarro,
        new ParameterTypeFloatExp(u"Hz", u"%4.2f", 2, 415.3, 440.0, 466.2, 0.0f),
        new ParameterTypeFloatExp(u"Hz", u"%.2f", 2, 0.01, 1.0, 10.0, 0.0f),
        new ParameterTypeFloat(u"deg", u"%.1f", 1, 0.0, 180.0, 0.0f),
        new ParameterTypeInt(0, 10, u"", u"%.0f", 1),
        new ParameterTypeFloat(u"ms", u"%.1f", 1, 0.1, 5000.0, 0.0f),
        new ParameterTypeFloat(u"Hz", u"%.0f", 0, 1000.0, 20000.0, 0.0f),
        new ParameterTypePan(u"LCR"),
        new ParameterTypeFloat(u"dB", u"%.1f", 1, -12.0, 12.0, 0.1f),
        new ParameterTypeFloatExp(u"Hz", u"%.0f", 0, 20.0, 1000.0, 20000.0, 0.0f),
        new ParameterTypeFloat(u"", u"%.1f", 1, 0.5, 10.0, 0.1f),
        new List(0, {u"64", u"32", u"16", u"8", u"4", u"2"}),
        new List(0, {u"Single", u"Sync", u"Cross", u"XOR", u"Multi"}),
        new List(0, {u"Sine", u"Triangle", u"Saw", u"Square"}),
        new List(0, {u"Triangle", u"Saw", u"Square"}),
        new List(0, {u"White", u"Pink", u"White BPF", u"Pink BPF"}),
        new List(0, {u"Off", u"Tube", u"Clip", u"Bit Red", u"Rate", u"Rate KF"}),
        new List(0, {u"LP24", u"LP18", u"LP12", u"LP6", u"BP12", u"BP24", u"HP6+LP18", u"HP6+LP12",
                     u"HP12+LP6", u"HP18+LP6", u"HP24", u"HP18", u"HP12", u"HP6", u"BR12", u"BR24",
                     u"BR12+LP6", u"BR12+LP12", u"BP12+BR12", u"HP6+BR12", u"HP12+BR12", u"AP", u"AP+LP6",
                     u"HP6+AP"}),
        new List(0, {u"Sine", u"Tri", u"Saw", u"Squ", u"S&H1", u"S&H2"}),
        new List(0, {u"Off", u"Tempo", u"Beat"}),
        new List(0, {u"Off", u"First", u"Each"}),
        new List(0, {u"Off", u"Tempo"}),
        new List(0, {u"Beat", u"First", u"Each"}),
        new List(0, {u"Last", u"First", u"Low", u"High"}),
        new List(0, {u"Normal", u"Resume", u"Legato"}),
        new List(0, {u"Flanger", u"Chorus", u"Ensemble"}),
        new List(0, {u"Stereo", u"Cross", u"Ping-Pong"}),
        new List(0, {u"1/64", u"1/32", u"1/16T", u"1/16", u"1/8T", u"1/16D", u"1/8", u"1/4T", u"1/8D", u"1/4",
                     u"1/2T", u"1/4D", u"1/2", u"1/1T", u"1/2D", u"4/4", u"5/4", u"6/4", u"7/4", u"8/4"}),
        new List(0, {u"Arp Ctrl 1", u"Arp Ctrl 2", u"Arp Ctrl 3"}),
    };
}

// Filled by position like the set above. The step rows use three of these types and the voice
// count row uses the remaining one.
SynthPlugParameterTypes makeSynthPlugParameterTypes() {
    return SynthPlugParameterTypes{
        new ParameterTypeInt(0, 1024, u"", u"%.0f", 1),
        new ParameterTypeFloat(u"", u"%4.2f", 2, 0.01, 32.0, 0.0f),
        new ParameterTypeInt(-36, 36, u"", u"%.0f", 1),
        new List(0, {u"P", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"L", u"A"}),
    };
}

// Copies character by character without decoding, which is right for plain ASCII only. The titles
// passed in are made of ASCII words and digits; a title with other characters has to be given as a
// u"" literal.
std::u16string widened(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

/** The type of row `id` of an engine table. */
ParameterType* typeOf(const ParameterTable& table, int32_t id) {
    // The id must exist in the table, because the result of find is used directly. The synth row
    // then shares the very type object of the engine row, so a normalised value means the same
    // plain value on both sides.
    return table.find(id)->type;
}

double defaultOf(const ParameterTable& table, int32_t id) {
    return table.find(id)->defaultNormalized;
}

/** The normalised position of a plain default on its row's type. */
double at(ParameterType* type, double plain) {
    // The result depends on the range and curve of the type, so a default written this way keeps
    // its plain value when the range is altered, while a literal such as 0.25 would move with it.
    return type->toNormalized(plain);
}

/** Collects the synth rows in table order. */
class SynthRows {
public:
    // Takes the default before the flags, and the flags may be left out. Passing 0 as the last
    // argument gives a row without the automatable flag, while leaving it out gives
    // kSynthAutomatable, so the two are not the same.
    void add(int32_t id, const char* key, const char16_t* title, ParameterType* type, double defaultNormalized,
             int32_t flags = kSynthAutomatable) {
        // The reference is good only until the next row is added, since the vector may then move
        // its contents.
        ParameterDef& row = rows_.emplace_back();
        row.set(id, title, key, type, 0, flags, defaultNormalized, 0);
    }
    /** Key and title made up at start-up. */
    void add(int32_t id, const std::string& key, const std::string& title, ParameterType* type,
             double defaultNormalized, int32_t flags = kSynthAutomatable) {
        // The widened title is a temporary that lives until this call returns, whereas the key
        // goes through keptKey to get a pointer for the row.
        add(id, keptKey(key), widened(title).c_str(), type, defaultNormalized, flags);
    }
    // Moves the rows out, so it is called once, after the last add.
    std::vector<ParameterDef> take() { return std::move(rows_); }

private:
    std::vector<ParameterDef> rows_;
};

/** Types the rows take from the engine's module tables. */
struct BorrowedTypes {
    // Each initialiser calls a table function, so creating this struct builds the engine tables it
    // names if they do not exist yet. The numbers are row ids of those tables and not synth ids:
    // row 30 of the pitch table, for example, supplies the type of both bend ranges.
    ParameterType* bendRange = typeOf(pitchParameterTable(), 30);
    ParameterType* ringSource1 = typeOf(ringModulatorParameterTable(), 2);
    ParameterType* ringSource2 = typeOf(ringModulatorParameterTable(), 3);
    ParameterType* filterCutoff = typeOf(filterParameterTable(), 2);
    ParameterType* filterResonance = typeOf(filterParameterTable(), 3);
    ParameterType* lfoFrequency = typeOf(lfoParameterTable(), 2);
    ParameterType* lfoNoteValues = typeOf(lfoParameterTable(), 3);
    ParameterType* lfoFadeIn = typeOf(lfoParameterTable(), 11);
    ParameterType* lfoPhase = typeOf(lfoParameterTable(), 20);
    ParameterType* modSources = typeOf(modulationSourceParameterTable(), 1);
    // The one type here that comes from a function of its own and not from a table row. It serves
    // the "Modifier" rows, while modSources serves the "Source" rows.
    ParameterType* modSources2 = secondModulationSourceType();
    ParameterType* modDestinations = typeOf(modulationDestinationParameterTable(), 1);
    ParameterType* chorusRate = typeOf(chorusFlangerParameterTable(), 2);
    ParameterType* chorusSyncNote = typeOf(chorusFlangerParameterTable(), 18);
    ParameterType* reverbPredelay = typeOf(reverbParameterTable(), 1);
    ParameterType* reverbLowFreq = typeOf(reverbParameterTable(), 11);
    ParameterType* reverbHighFreq = typeOf(reverbParameterTable(), 12);
    ParameterType* reverbHighCut = typeOf(reverbParameterTable(), 16);
    ParameterType* reverbChorusingRate = typeOf(reverbParameterTable(), 24);
    ParameterType* ensembleRate = typeOf(vintageEnsembleParameterTable(), 1);
    ParameterType* ensembleSyncNote = typeOf(vintageEnsembleParameterTable(), 3);
    ParameterType* ensembleShimmerRate = typeOf(vintageEnsembleParameterTable(), 4);
    ParameterType* ensembleShimmer = typeOf(vintageEnsembleParameterTable(), 6);
    ParameterType* resonatorShape = typeOf(resonatorParameterTable(), 3);
    ParameterType* resonatorLfoSource = typeOf(resonatorParameterTable(), 13);
    ParameterType* resonatorModulation = typeOf(resonatorParameterTable(), 14);
    ParameterType* resonatorLfoFreq = typeOf(resonatorParameterTable(), 112);
    ParameterType* phraseTriggerMode = typeOf(phrasorParameterTable(), 3);
    ParameterType* swing = typeOf(phrasorParameterTable(), 4);
    ParameterType* phraseHoldMode = typeOf(phrasorParameterTable(), 5);
    ParameterType* phraseTempo = typeOf(phrasorParameterTable(), 11);
    ParameterType* phraseTempoScale = typeOf(phrasorParameterTable(), 12);
    ParameterType* phraseKeyMode = typeOf(phrasorParameterTable(), 13);
    ParameterType* phraseVelocityMode = typeOf(phrasorParameterTable(), 14);
    ParameterType* phraseOctaveRange = typeOf(phrasorParameterTable(), 20);
    ParameterType* phraseRestartMode = typeOf(phrasorParameterTable(), 21);
    ParameterType* phraseVelocityController = typeOf(phrasorParameterTable(), 33);
    ParameterType* phraseUserArpMode = typeOf(phrasorParameterTable(), 102);
    ParameterType* phrasePatternLength = typeOf(phrasorParameterTable(), 103);
    ParameterType* phraseWrap = typeOf(phrasorParameterTable(), 140);
    ParameterType* phraseKeyReplace = typeOf(phrasorParameterTable(), 150);
    ParameterType* phraseQuantizeData = typeOf(phrasorParameterTable(), 161);
};

void addGlobalRows(SynthRows& rows, const SynthParameterTypes& t, const BorrowedTypes& b) {
    const SharedParameterTypes& s = sharedParameterTypes();
    const NamedParameterTypes& n = namedParameterTypes();
    rows.add(0, "MasterVolume", u"Master Volume", s.typeLevel12dB, 0.5);
    rows.add(1, "MasterTune", u"Master Tune", t.masterTune, 0.5);
    // The trailing 0 replaces the default flags, so this row is not automatable. The same holds
    // for the voice mode, retrigger, trigger mode, polyphony and bend range rows below.
    rows.add(2, "Mono", u"Mono", s.typeOffOn, 0, 0);
    rows.add(3, "GlideEnable", u"Glide Enable", s.typeOffOn, 0);
    // Id 13 stands between 3 and 4, so a row's position is not its id: id 13 is at position 4 and
    // id 4 at position 5. Code that needs a position has to ask synthParameterIndex.
    rows.add(13, "GlideFingered", u"Glide Fingered", s.typeOffOn, 0);
    rows.add(4, "GlideTime", u"Glide Time", n.typeTime5000msExp, 0.216);
    rows.add(5, "VoiceMode", u"Voice Mode", t.voiceMode, 0, 0);
    rows.add(6, "Retrigger", u"Retrigger", s.typeOffOn, 0, 0);
    rows.add(7, "TriggerMode", u"Trigger Mode", t.triggerMode, 0, 0);
    rows.add(8, "Polyphony", u"Polyphony", n.typeLayerPolyphony, 0, 0);
    // Both bend rows share one type that covers both directions, so the defaults are given as
    // plain values, 2 up and -2 down, and converted on that type.
    rows.add(9, "PBRangeUp", u"PB Range Up", b.bendRange, at(b.bendRange, 2), 0);
    rows.add(10, "PBRangeDn", u"PB Range Dn", b.bendRange, at(b.bendRange, -2), 0);
    rows.add(11, "RandomPitch", u"Random Pitch", s.typePercent100, 0);
    rows.add(12, "Octave", u"Octave", t.octave, 0.6);
    rows.add(14, "PitchKeyFollow", u"Pitch Key Follow", s.typePercentBipolar200Int, 0.75);
}

void addOscillatorRows(SynthRows& rows, const SynthParameterTypes& t) {
    const SharedParameterTypes& s = sharedParameterTypes();
    const NamedParameterTypes& n = namedParameterTypes();
    struct OscRow {
        const char* keyWord;
        const char* titleWord;
        std::array<int32_t, 3> ids;
        ParameterType* type;
        double defaultNormalized;
    };
    // One line describes a parameter for all three oscillators, with the id of each in turn. The
    // ids of the third do not run in step with the others: "Retrigger" is 623 and "Phase" 624,
    // because 622 is the "InputLevel" row. Key and title words are separate since they can differ,
    // as in "Wave" and "Waveform".
    const OscRow oscRows[] = {
        {"Octave", "Octave", {16, 32, 612}, t.octave, 0.6},
        {"Coarse", "Coarse", {17, 33, 613}, s.typeSemitone12, 0.5},
        {"Fine", "Fine", {18, 34, 614}, s.typeCent100, 0.5},
        {"Type", "Type", {19, 35, 615}, t.oscType, 0},
        {"Retrigger", "Retrigger", {26, 42, 623}, n.oscRetriggerModes, 0},
        {"Phase", "Phase", {27, 43, 624}, n.oscPhase, 0},
        {"Wave", "Waveform", {20, 36, 616}, t.oscWave, 0},
        {"Shape", "Shape", {21, 37, 617}, s.typePercent100, 0},
        {"MultiDetune", "Multi Detune", {22, 38, 618}, n.unisonDetune, 0},
        {"MultiVoices", "Multi Voices", {23, 39, 619}, n.multiVoices, 0},
        {"Level", "Level", {24, 40, 620}, s.typePercent100, 0.5},
        {"Enable", "Enable", {25, 41, 621}, s.typeOffOn, 1},
    };
    // The outer loop runs over oscillators, so all rows of one oscillator stand together in the
    // table. For the second one, the "Coarse" line gives id 33 with key "Osc2Coarse" and title
    // "Osc 2 Coarse".
    for (int32_t osc = 0; osc < 3; ++osc) {
        const std::string number = std::to_string(osc + 1);
        for (const OscRow& row : oscRows) {
            // Comparing through std::string compares the text; two plain char pointers would
            // compare addresses. Only the third oscillator departs from the listed default: ids 25
            // and 41 start enabled, id 621 starts disabled.
            const bool enable = std::string(row.keyWord) == "Enable";
            const double defaultNormalized = enable && osc == 2 ? 0.0 : row.defaultNormalized;
            rows.add(row.ids[size_t(osc)], "Osc" + number + row.keyWord, "Osc " + number + " " + row.titleWord,
                     row.type, defaultNormalized);
        }
    }
}

void addSourceFilterEnvelopeRows(SynthRows& rows, const SynthParameterTypes& t, const BorrowedTypes& b) {
    const SharedParameterTypes& s = sharedParameterTypes();
    rows.add(622, "InputLevel", u"Input Level", s.typePercent100, 0);
    rows.add(48, "SubOscShape", u"Sub Osc Shape", t.subOscShape, 0);
    rows.add(49, "SubOscLevel", u"Sub Osc Level", s.typePercent100, 0.5);
    rows.add(47, "SubOscFixedPhase", u"Sub Osc Fixed Phase", s.typeOffOn, 0);
    rows.add(50, "SubOscEnable", u"Sub Osc Enable", s.typeOffOn, 0);
    rows.add(51, "NoiseType", u"Noise Type", t.noiseType, 0);
    rows.add(52, "NoiseLevel", u"Noise Level", s.typePercent100, 0.5);
    rows.add(53, "NoiseEnable", u"Noise Enable", s.typeOffOn, 0);
    rows.add(54, "RingLevel", u"Ring Level", s.typePercent100, 0.5);
    rows.add(55, "RingEnable", u"Ring Enable", s.typeOffOn, 0);
    rows.add(56, "RingSource1", u"Ring Source 1", b.ringSource1, 0);
    rows.add(57, "RingSource2", u"Ring Source 2", b.ringSource2, 0);
    // The key says "FilterType", but title and type make this the choice of distortion. The
    // filter's own choice is the "FilterShape" row below. Code that looks rows up by key has to
    // keep to this naming.
    rows.add(64, "FilterType", u"Distortion Type", t.distortionType, 0);
    rows.add(65, "FilterShape", u"Filter Shape", t.filterShape, 0);
    rows.add(66, "FilterCutoff", u"Filter Cutoff", b.filterCutoff, 1);
    // Uses the shared percent type and not the resonance type borrowed from the filter table; that
    // one goes to the resonator bands.
    rows.add(67, "FilterResonance", u"Filter Resonance", s.typePercent100, 0);
    rows.add(68, "FilterDistortion", u"Filter Distortion", s.typePercent100, 0);
    rows.add(69, "FilterEnvAmount", u"Filter Env Amount", s.typePercentBipolar100, 0.5);
    rows.add(70, "FilterKeyFollow", u"Filter Key Follow", s.typePercentBipolar200Int, 0.5);
    rows.add(71, "FilterCenterKey", u"Filter Center Key", s.typeMidiNotePadded, at(s.typeMidiNotePadded, 64));
    rows.add(80, "Amp Level", u"Level", s.typeLevel12dB, 0.5);
    rows.add(81, "Amp Pan", u"Pan", s.typePanLCR, 0.5);
    // The attack, decay and release rows of both envelopes share this one type object, so a change
    // to its range reaches all six, and the third envelope's times too.
    ParameterType* time = t.envTime;
    rows.add(96, "DCAAttack", u"DCA Attack", time, 0);
    rows.add(97, "DCADecay", u"DCA Decay", time, 0.25);
    rows.add(98, "DCASustain", u"DCA Sustain", s.typePercent100Int, 1);
    rows.add(99, "DCARelease", u"DCA Release", time, 0.25);
    rows.add(100, "DCFAttack", u"DCF Attack", time, 0);
    rows.add(101, "DCFDecay", u"DCF Decay", time, 0.25);
    rows.add(102, "DCFSustain", u"DCF Sustain", s.typePercent100Int, 1);
    rows.add(103, "DCFRelease", u"DCF Release", time, 0.25);
    rows.add(104, "DCAVelocity", u"DCA Velocity", s.typePercent100Int, 1);
    rows.add(105, "DCFVelocity", u"DCF Velocity", s.typePercent100Int, 1);
}

void addLfoRows(SynthRows& rows, const SynthParameterTypes& t, const BorrowedTypes& b) {
    const SharedParameterTypes& s = sharedParameterTypes();
    struct LfoRow {
        const char* keyWord;
        const char* titleWord;
        std::array<int32_t, 4> ids; // 0: LFO 1 and 2 have no such row
        double defaultNormalized;
    };
    // The lines must stay in step with the types array below, which is read with the same index.
    // In the last line the ids run backwards: LFO 3 fades in with 638 and LFO 4 with 637, the same
    // match that the zone assignments use.
    const LfoRow lfoRows[] = {
        {"Waveform", "Waveform", {112, 128, 625, 631}, 0},
        {"Shape", "Shape", {113, 129, 626, 632}, 0},
        {"Frequency", "Frequency", {114, 130, 627, 633}, 0.5},
        {"SyncRate", "Sync Rate", {115, 131, 628, 634}, 9.0 / 22.0},
        {"SyncMode", "Sync Mode", {140, 142, 629, 635}, 0},
        {"Retrigger", "Retrigger", {141, 143, 630, 636}, 0},
        {"Phase", "Phase", {118, 134, 136, 138}, 0},
        {"RndPhase", "Rnd Phase", {119, 135, 137, 139}, 0},
        {"FadeIn", "Fade In", {0, 0, 638, 637}, 0},
    };
    // The null entry stands at the place of "Retrigger", whose type depends on the LFO and is
    // chosen inside the loop.
    ParameterType* const types[] = {t.lfoWave,   s.typePercent100, b.lfoFrequency, b.lfoNoteValues, t.lfoSyncMode,
                                    nullptr,     b.lfoPhase,       s.typeOffOn,    b.lfoFadeIn};
    for (int32_t lfo = 0; lfo < 4; ++lfo) {
        const std::string number = std::to_string(lfo + 1);
        for (size_t i = 0; i < std::size(lfoRows); ++i) {
            const LfoRow& row = lfoRows[i];
            const int32_t id = row.ids[size_t(lfo)];
            // Zero means "no row" in this list, yet it is also the real id of "MasterVolume".
            // Without this check LFO 1 and 2 would each add another row with id 0, and the index
            // would then point to the last of them.
            if (id == 0) continue;
            // LFO 1 and 2 choose their retrigger from a list, LFO 3 and 4 have a plain switch. The
            // index `lfo` counts from zero, so below 2 means the first two.
            ParameterType* type = types[i] != nullptr ? types[i] : (lfo < 2 ? t.lfoRetrigger : s.typeOffOn);
            rows.add(id, "LFO" + number + row.keyWord, "LFO " + number + " " + row.titleWord, type,
                     row.defaultNormalized);
        }
    }
}

void addThirdEnvelopeAndModDepthRows(SynthRows& rows, const SynthParameterTypes& t) {
    const SharedParameterTypes& s = sharedParameterTypes();
    rows.add(680, "Env3Level0", u"Env3 Level 0", s.typePercentBipolar100Int, 0.5);
    rows.add(681, "Env3Attack", u"Env3 Attack", t.envTime, 0);
    rows.add(682, "Env3Level1", u"Env3 Level 1", s.typePercentBipolar100Int, 0.5);
    rows.add(683, "Env3Decay", u"Env3 Decay", t.envTime, 0.25);
    rows.add(684, "Env3Sustain", u"Env3 Sustain", s.typePercentBipolar100Int, 0.5);
    rows.add(685, "Env3Release", u"Env3 Release", t.envTime, 0.25);
    rows.add(686, "Env3Level4", u"Env3 Level 4", s.typePercentBipolar100Int, 0.5);
    rows.add(687, "Env3Velocity", u"Env3 Velocity", s.typePercent100Int, 1);
    for (int32_t k = 1; k <= 16; ++k) {
        const std::string number = std::to_string(k);
        // Offset and depth alternate, two ids per matrix row: k = 1 gives 160 and 161, k = 16
        // gives 190 and 191. The assignment table computes the same ids from kFirstOffset, so both
        // have to change together.
        rows.add(160 + 2 * (k - 1), "Mod" + number + "Offset", "Mod " + number + " Offset", s.typePercentBipolar100,
                 0.5);
        rows.add(161 + 2 * (k - 1), "Mod" + number + "Depth", "Mod " + number + " Depth", s.typePercentBipolar100,
                 0.5);
    }
}

void addEffectRows(SynthRows& rows, const SynthParameterTypes& t, const BorrowedTypes& b) {
    const SharedParameterTypes& s = sharedParameterTypes();
    rows.add(256, "ModulationType", u"ModFX Type", t.modFxType, 0);
    rows.add(257, "ModDepth", u"ModFX Depth", s.typePercent100, 0.5);
    rows.add(258, "ModSpeed", u"ModFX Rate", t.modRate, 0.5);
    rows.add(259, "ModFB", u"ModFX Feedback", s.typePercentBipolar100Int, 0.5);
    rows.add(260, "ModPhase", u"ModFX Phase", t.phase180, 0.5);
    rows.add(261, "ModEnable", u"ModFX Enable", s.typeOffOn, 0);
    rows.add(262, "ModMix", u"ModFX Mix", s.typePercent100, 0.5);
    rows.add(263, "ModSync", u"ModFX Sync", s.typeOffOn, 0);
    rows.add(264, "ModSyncRate", u"ModFX Sync Rate", b.chorusSyncNote, 2.0 / 17.0);
    // The float literal is widened to double, which gives about 0.689999998 and not exactly 0.69;
    // dropping the suffix would shift the default very slightly.
    rows.add(270, "VintEnsRate", u"Ensemble Rate", b.ensembleRate, at(b.ensembleRate, double(0.69f)));
    rows.add(271, "VintEnsDepth", u"Ensemble Depth", s.typePercent100Int, 0.45);
    rows.add(272, "VintEnsShimmer", u"Ensemble Shimmer", b.ensembleShimmer, 0.38);
    rows.add(273, "VintEnsShimmerRate", u"Ensemble Shimmer Rate", b.ensembleShimmerRate, 0.89);
    rows.add(274, "VintEnsSync", u"Ensemble Sync", s.typeOffOn, 0);
    rows.add(275, "VintEnsSyncRate", u"Ensemble Sync Rate", b.ensembleSyncNote, 2.0 / 17.0);
    rows.add(276, "VintEnsMix", u"Ensemble Mix", s.typePercent100, 1);
    rows.add(511, "DelayType", u"Delay Type", t.delayType, 0);
    rows.add(512, "DelayEnable", u"Delay Enable", s.typeOffOn, 0);
    rows.add(513, "DelaySync", u"Delay Sync", s.typeOffOn, 0);
    rows.add(514, "DelayTime", u"Delay Time", t.delayTime, at(t.delayTime, 500));
    rows.add(519, "DelaySyncTime", u"Delay Sync Time", t.delaySyncTime, 0);
    // The default is computed on the balance type here. When the assignments are set up,
    // addSynthAssignments gives this row the multi delay's type but leaves the normalised default
    // as it is.
    rows.add(515, "DelayTimeLR", u"Delay Time L/R", t.delayBalance, at(t.delayBalance, 0));
    rows.add(516, "DelayFB", u"Delay Feedback", s.typePercent100, 0.5);
    rows.add(535, "DelayFBLR", u"Delay Feedback L/R", t.delayBalance, 0.5);
    rows.add(517, "DelayFilter", u"Delay High Damp", t.delayDamp, at(t.delayDamp, 15000));
    rows.add(518, "DelayMix", u"Delay Mix", s.typePercent100, 0.5);
    rows.add(520, "RevEnable", u"Reverb Enable", s.typeOffOn, 0);
    rows.add(521, "RevPredelay", u"Reverb Predelay", b.reverbPredelay, 0);
    rows.add(522, "RevRoomSize", u"Reverb Room Size", s.typePercent100Int, 1);
    rows.add(523, "RevTailMainTime", u"Reverb Time", s.typePercent100Int, 0.5);
    rows.add(524, "RevTailLowTime", u"Reverb Low Time", s.typePercentBipolar100Int, 0.625);
    rows.add(525, "RevTailHighTime", u"Reverb High Time", s.typePercentBipolar100Int, 0);
    rows.add(526, "RevTailLowFreq", u"Reverb Low Freq", b.reverbLowFreq, at(b.reverbLowFreq, 360));
    rows.add(527, "RevTailHighFreq", u"Reverb High Freq", b.reverbHighFreq, at(b.reverbHighFreq, 3600));
    rows.add(528, "RevHighCutFreq", u"Reverb High Cut", b.reverbHighCut, at(b.reverbHighCut, 4800));
    rows.add(529, "RevChorusingEnable", u"Reverb Chorusing Enable", s.typeOffOn, 1);
    rows.add(530, "RevChorusingDepth", u"Reverb Chorusing Depth", s.typePercent100Int, 0.09);
    rows.add(531, "RevChorusingRate", u"Reverb Chorusing Rate", b.reverbChorusingRate, 0.2);
    rows.add(532, "RevMix", u"Reverb Mix", s.typePercent100Int, 0.5);
}

void addEqAndPhaserRows(SynthRows& rows, const SynthParameterTypes& t, const BorrowedTypes& b) {
    const SharedParameterTypes& s = sharedParameterTypes();
    rows.add(640, "EqEnable", u"EQ Enable", s.typeOffOn, 0);
    struct Band {
        const char* key;
        const char* title;
        int32_t firstId;
        double frequency;
    };
    // Each band takes four ids in a row from its first: enable, gain, frequency and Q. "Mid1"
    // starts at 645, so its frequency is 647. The EQ assignments repeat this arithmetic.
    const Band bands[] = {{"Low", "Low", 641, 0.2811}, {"Mid1", "Mid1", 645, 0.5}, {"Mid2", "Mid2", 649, 0.5},
                          {"High", "High", 653, 0.8525}};
    for (const Band& band : bands) {
        const std::string key = std::string("Eq") + band.key;
        const std::string title = std::string("EQ ") + band.title;
        rows.add(band.firstId, key + "Enable", title + " Enable", s.typeOffOn, 1);
        rows.add(band.firstId + 1, key + "Gain", title + " Gain", t.eqGain, 0.5);
        // The type and default set here hold until addSynthAssignments replaces both with those of
        // the EQ module's own frequency parameter.
        rows.add(band.firstId + 2, key + "Freq", title + " Freq", t.eqFreq, band.frequency);
        rows.add(band.firstId + 3, key + "Q", title + " Q", t.eqQ, at(t.eqQ, 1.05));
    }
    rows.add(659, "PhaserEnable", u"Phaser Enable", s.typeOffOn, 0);
    // The phaser borrows the rate and the sync note types of the chorus, so a change to those rows
    // of the chorus table reaches the phaser too.
    rows.add(660, "PhaserRate", u"Phaser Rate", b.chorusRate, 0.5);
    rows.add(661, "PhaserPhase", u"Phaser Phase", t.phase180, 0.5);
    rows.add(662, "PhaserSync", u"Phaser Sync", s.typeOffOn, 0);
    rows.add(663, "PhaserSyncRate", u"Phaser Sync Rate", b.chorusSyncNote, 2.0 / 17.0);
    rows.add(664, "PhaserDepth", u"Phaser Depth", s.typePercent100, 0.5);
    rows.add(665, "PhaserShift", u"Phaser Shift", s.typePercent100, 0.5);
    rows.add(666, "PhaserFB", u"Phaser Feedback", s.typePercent100, 0.5);
    rows.add(667, "PhaserLowCut", u"Phaser Low Cut", s.typePercent100, 0.5);
    rows.add(668, "PhaserHighCut", u"Phaser High Cut", s.typePercent100, 0.5);
    rows.add(669, "PhaserMix", u"Phaser Mix", s.typePercent100, 0.5);
}

void addResonatorRows(SynthRows& rows, const SynthParameterTypes& t, const BorrowedTypes& b) {
    const SharedParameterTypes& s = sharedParameterTypes();
    const ParameterTable& resonator = resonatorParameterTable();
    rows.add(708, "ResoEnable", u"Resonator Enable", s.typeOffOn, 0);
    rows.add(709, "ResoShape", u"Resonator Shape", b.resonatorShape, 0);
    const char* const bandNames[] = {"Low", "Mid", "High"};
    // The three bands start at the two ends and the middle of the LFO source range, so no two
    // bands share a default source.
    const double lfoSources[] = {0, 0.5, 1};
    for (int32_t band = 0; band < 3; ++band) {
        const int32_t id = 710 + 10 * band;
        const std::string key = std::string("Reso") + bandNames[band];
        const std::string title = std::string("Resonator ") + bandNames[band] + " ";
        // The engine's cutoff rows are 10, 20 and 30, beside synth ids 710, 720 and 730. Both type
        // and default are read from that row, so the synth's cutoff starts where the engine's
        // does.
        const int32_t cutoffRow = 10 + 10 * band; // the resonator's own cutoff of the band
        rows.add(id, key + "Cutoff", title + "Cutoff", typeOf(resonator, cutoffRow), defaultOf(resonator, cutoffRow));
        rows.add(id + 1, key + "Resonance", title + "Resonance", b.filterResonance, 0.5);
        rows.add(id + 2, key + "Gain", title + "Gain", s.typePercent100Int, 1);
        rows.add(id + 3, key + "LFOSource", title + "LFO Source", b.resonatorLfoSource, lfoSources[band],
                 kSynthReportedList);
        rows.add(id + 4, key + "LFOMod", title + "LFO Modulation", b.resonatorModulation, 0.5);
        rows.add(id + 5, key + "CtrlSource", title + "Controller Source", t.arpCtrlSource, 0, kSynthReportedList);
        rows.add(id + 6, key + "CtrlMod", title + "Controller Modulation", b.resonatorModulation, 0.5);
    }
    for (int32_t lfo = 1; lfo <= 3; ++lfo) {
        // LFO 1 to 3 start at 760, 770 and 780 and use the first six ids of each ten.
        const int32_t id = 760 + 10 * (lfo - 1);
        const std::string key = "ResoLFO" + std::to_string(lfo);
        const std::string title = "Resonator LFO " + std::to_string(lfo) + " ";
        rows.add(id, key + "Waveform", title + "Waveform", t.lfoWave, 0, kSynthReportedList);
        rows.add(id + 1, key + "Shape", title + "Shape", s.typePercent100Int, 0);
        rows.add(id + 2, key + "Freq", title + "Freq", b.resonatorLfoFreq, 0.5);
        rows.add(id + 3, key + "SyncNote", title + "Sync Note", b.lfoNoteValues, 9.0 / 22.0);
        rows.add(id + 4, key + "TempoSync", title + "Tempo Sync", s.typeOffOn, 0);
        rows.add(id + 5, key + "PhaseSpread", title + "Phase Spread", s.typePercentBipolar100Int, 0.5);
    }
    rows.add(790, "ResoMix", u"Resonator Mix", s.typePercent100, 1);
}

void addArpeggiatorRows(SynthRows& rows, const BorrowedTypes& b) {
    const SharedParameterTypes& s = sharedParameterTypes();
    rows.add(1100, "ArpEnable", u"Arp Enable", s.typeOffOn, 0);
    rows.add(1101, "ArpMode", u"Arp Mode", b.phraseUserArpMode, 0);
    rows.add(1102, "ArpTriggerMode", u"Arp Trigger Mode", b.phraseTriggerMode, 0);
    rows.add(1103, "ArpRestartMode", u"Arp Restart Mode", b.phraseRestartMode, 0);
    rows.add(1104, "ArpKeyMode", u"Arp Key Mode", b.phraseKeyMode, 0);
    rows.add(1105, "ArpVelMode", u"Arp Vel Mode", b.phraseVelocityMode, 0);
    // The default is given as a plain value of the borrowed controller type, so it follows that
    // type if its range or list is altered.
    rows.add(1121, "ArpVelCtrl", u"Arp Vel Ctrl", b.phraseVelocityController, at(b.phraseVelocityController, 138));
    rows.add(1122, "ArpFetchCtrl", u"Arp Fetch Ctrl", s.typeOffOn, 0);
    rows.add(1106, "ArpHold", u"Arp Hold", b.phraseHoldMode, 0);
    rows.add(1107, "ArpWrap", u"Arp Wrap", b.phraseWrap, 0);
    rows.add(1108, "ArpKeyReplace", u"Arp Key Replace", b.phraseKeyReplace, 0.2);
    rows.add(1109, "ArpSync", u"Arp Sync", s.typeOffOn, 1);
    rows.add(1123, "ArpLoop", u"Arp Loop", s.typeOffOn, 1);
    rows.add(1110, "ArpTempo", u"Arp Tempo", b.phraseTempo, at(b.phraseTempo, 120));
    rows.add(1111, "ArpTempoScale", u"Arp Tempo Scale", b.phraseTempoScale, 9.0 / 22.0);
    rows.add(1112, "ArpGrooveQDepth", u"Arp Groove QDepth", s.typePercent100Int, 1);
    rows.add(1113, "ArpSwing", u"Arp Swing", b.swing, 0.5);
    rows.add(1114, "ArpGateScale", u"Arp Gate Scale", s.typePercent1To200, at(s.typePercent1To200, 50));
    rows.add(1115, "ArpVelScale", u"Arp Vel Scale", s.typePercent1To200, at(s.typePercent1To200, 100));
    rows.add(1116, "ArpOctave", u"Arp Octave", b.phraseOctaveRange, 0.5);
    rows.add(1117, "ArpSteps", u"Arp Steps", b.phrasePatternLength, 0);
    for (int32_t k = 1; k <= 3; ++k) {
        const std::string number = std::to_string(k);
        // The ids follow directly on "ArpSteps", which is 1117: k = 1 to 3 gives 1118 to 1120. In
        // the assignments these three depths go to matrix rows of the zone and not to the
        // arpeggiator module.
        rows.add(1117 + k, "ArpCtrl" + number + "Depth", "Arp Ctrl" + number + " Depth", s.typePercentBipolar100, 0.5);
    }
}

void addModulationRows(SynthRows& rows, const SynthParameterTypes& t, const BorrowedTypes& b) {
    for (int32_t k = 1; k <= 16; ++k) {
        // Five of every ten ids are used: row 1 has 810 to 814 and row 16 has 960 to 964.
        // SynthParam::kModSource1 and kModRowStride state the same start and distance for other
        // code, so they must agree with this line.
        const int32_t id = 810 + 10 * (k - 1);
        const std::string key = "Mod" + std::to_string(k);
        const std::string title = "Mod " + std::to_string(k) + " ";
        rows.add(id, key + "Source", title + "Source", b.modSources, 0);
        rows.add(id + 1, key + "Modifier", title + "Modifier", b.modSources2, 0);
        rows.add(id + 2, key + "Dest", title + "Dest", b.modDestinations, 0);
        rows.add(id + 3, key + "SrcNE", title + "SrcNE", t.sourceNumber, 0);
        rows.add(id + 4, key + "ModNE", title + "ModNE", t.sourceNumber, 0);
    }
}

/** Arpeggiator data and controllers, effect order and the four legacy rows. */
void addControllerAndLegacyRows(SynthRows& rows, const SynthParameterTypes& t, const BorrowedTypes& b) {
    const SharedParameterTypes& s = sharedParameterTypes();
    // The three data rows carry kSynthDataRow in place of the default flags, so they are not
    // marked automatable by default.
    rows.add(1130, "ArpUserData", u"Arp User Data", t.usrArpData, 0, kSynthDataRow);
    rows.add(1131, "ArpUserName", u"Arp User Name", s.typeString, 0, kSynthDataRow);
    rows.add(1132, "ArpQuantizeData", u"Arp Quantize Data", b.phraseQuantizeData, 0, kSynthDataRow);
    struct ControllerRun {
        const char* keyWord;
        int32_t firstId;
        ParameterType* type;
        double defaultNormalized;
    };
    // Each run covers three consecutive ids, one per controller: "Dest" is 1133 to 1135 and
    // "ModNE" is 1160 to 1162. That last id is the largest in the table and sets kLargestSynthId.
    const ControllerRun runs[] = {
        {"Dest", 1133, b.modDestinations, 0},   {"Polarity", 1139, namedParameterTypes().polarities, 0},
        {"On", 1142, s.typeOffOn, 1},           {"Modifier", 1145, b.modSources2, 0},
        {"ModNE", 1160, t.sourceNumber, 0},
    };
    for (const ControllerRun& run : runs) {
        for (int32_t k = 1; k <= 3; ++k) {
            const std::string number = std::to_string(k);
            rows.add(run.firstId + k - 1, "ArpCtrl" + number + run.keyWord,
                     "Arp Ctrl" + number + " " + run.keyWord, run.type, run.defaultNormalized, 0);
        }
    }
    // The leading zero makes the number octal, so each digit is one insert in three bits, with the
    // first insert in the lowest digit: 4, 7, 3 and so on up to 6. Seven digits take 21 bits and
    // fit the 23-bit type. Written without the zero it would be a different, decimal number.
    rows.add(1150, "EffectOrder", u"Effect Order", s.typeInt23Bit, at(s.typeInt23Bit, 06521374 /* inserts 4, 7, 3, 1, 2, 5, 6 */), 0);
    // The four rows with "_v1" keys stay in the table beside the newer "SyncMode" rows 140 and
    // 142, so their ids can still be looked up. They carry the legacy flag and use list types of
    // their own.
    rows.add(116, "LFO1SyncEnable_v1", u"LFO 1 Sync Enable", t.legacySyncEnable, 0, kSynthLegacyRow);
    rows.add(117, "LFO1SyncMode_v1", u"LFO 1 Sync Mode", t.legacySyncMode, 0, kSynthLegacyRow);
    rows.add(132, "LFO2SyncEnable_v1", u"LFO 2 Sync Enable", t.legacySyncEnable, 0, kSynthLegacyRow);
    rows.add(133, "LFO2SyncMode_v1", u"LFO 2 Sync Mode", t.legacySyncMode, 0, kSynthLegacyRow);
}

// The order of the calls fixes the position of every row, and positions are what
// synthParameterIndex returns, so moving a group shifts the positions of the groups after it.
std::vector<ParameterDef> makeSynthRows() {
    synthPlugParameterTypes(); // the plug-level step comes first
    const SynthParameterTypes& t = synthParameterTypes();
    // Created once and passed on by reference, so the engine tables are looked up a single time
    // for all groups.
    const BorrowedTypes b;
    SynthRows rows;
    addGlobalRows(rows, t, b);
    addOscillatorRows(rows, t);
    addSourceFilterEnvelopeRows(rows, t, b);
    addLfoRows(rows, t, b);
    addThirdEnvelopeAndModDepthRows(rows, t);
    addEffectRows(rows, t, b);
    addEqAndPhaserRows(rows, t, b);
    addResonatorRows(rows, t, b);
    addArpeggiatorRows(rows, b);
    addModulationRows(rows, t, b);
    addControllerAndLegacyRows(rows, t, b);
    return rows.take();
}

std::vector<ParameterDef> makeStepRows() {
    const SharedParameterTypes& s = sharedParameterTypes();
    const SynthPlugParameterTypes& p = synthPlugParameterTypes();
    // tableRow takes the flags before the default, the reverse of SynthRows::add, so a line cannot
    // be moved from one form to the other as it stands. Ids 1 to 9 count within a step and have
    // nothing to do with synth ids 1 to 9; the index below does not cover them.
    return {
        tableRow(1, u"Active", "Active", s.typeOffOn, kSynthAutomatable, 0),
        tableRow(2, u"Velocity", "Velocity", s.typeInt127, kSynthAutomatable, 1),
        tableRow(3, u"Length", "Length", p.stepLength, kSynthAutomatable, at(p.stepLength, 1.0)),
        tableRow(4, u"Transpose", "Transpose", p.stepTranspose, kSynthAutomatable, 0.5),
        tableRow(5, u"Control1", "Control1", s.typeInt127, kSynthAutomatable, 0),
        tableRow(6, u"Control2", "Control2", s.typeInt127, kSynthAutomatable, 0),
        tableRow(7, u"Control3", "Control3", s.typeInt127, kSynthAutomatable, 0),
        tableRow(8, u"SelKey", "SelKey", p.stepSelKey, kSynthAutomatable, 0),
        tableRow(9, u"Legato", "Legato", s.typeOffOn, kSynthAutomatable, 0),
    };
}

// Must be no smaller than the highest id in the synth table. The index array is sized from it and
// filled without a check, so a new row with a higher id needs this number raised first.
constexpr int32_t kLargestSynthId = 1162;

/** Row positions by id; -1 for ids the table lacks. */
struct SynthIndex {
    std::array<int16_t, kLargestSynthId + 1> positions;

    explicit SynthIndex(const ParameterTable& table) {
        positions.fill(-1);
        // Should an id occur twice, the later row wins and the earlier one can no longer be found
        // by id. Ids without a row, such as 15, keep the -1 from the fill.
        for (int32_t i = 0; i < table.count; ++i) positions[size_t(table.rows[i].id)] = int16_t(i);
    }
};

const SynthIndex& synthIndex() {
    // Asking for the table here builds it first if needed. The index is never deleted, so lookups
    // keep working while other statics are destroyed at exit.
    static const SynthIndex* index = new SynthIndex(synthParameterTable());
    return *index;
}

} // namespace

// The set is created on the first call and never deleted, since table rows point to its types for
// as long as the process runs. Each later call returns the same objects, so types can be compared
// by pointer.
const SynthParameterTypes& synthParameterTypes() {
    static const SynthParameterTypes* types = new SynthParameterTypes(makeSynthParameterTypes());
    return *types;
}

const SynthPlugParameterTypes& synthPlugParameterTypes() {
    static const SynthPlugParameterTypes* types = new SynthPlugParameterTypes(makeSynthPlugParameterTypes());
    return *types;
}

// Building the rows must not call synthParameterIndex or findSynthParameter, because both need
// this table finished.
const ParameterTable& synthParameterTable() {
    return tableOnce([] { return makeSynthRows(); });
}

int32_t synthParameterIndex(int32_t id) {
    // The range check comes before the array access, so negative and too large ids yield -1 just
    // as gaps in the numbering do.
    if (id < 0 || id > kLargestSynthId) return -1;
    return synthIndex().positions[size_t(id)];
}

// Returns null for an unknown id, so callers have to test the result. The pointer leads into the
// shared table and not to a copy, which is how adoptType in the assignment table changes a row's
// type for all readers.
const ParameterDef* findSynthParameter(int32_t id) {
    const int32_t index = synthParameterIndex(id);
    return index < 0 ? nullptr : &synthParameterTable().rows[index];
}

const ParameterDef& synthNumVoicesParameter() {
    // Id 2000 lies above kLargestSynthId and the row is not in the synth table, so
    // findSynthParameter(2000) returns null; this function is the way to reach it.
    static const ParameterDef* row = new ParameterDef(
        tableRow(2000, u"NumVoices", "Num Voices", synthPlugParameterTypes().numVoices, 0x2, 0));
    return *row;
}

const ParameterTable& synthStepParameterTable() {
    return tableOnce([] { return makeStepRows(); });
}

} // namespace Sonvar
