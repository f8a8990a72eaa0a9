/*
 * Defines the parameter tables of the synth zone, its ring modulator and its send gains. Each
 * accessor hands tableOnce() a lambda that lists the rows: id, title, key, type, flags and
 * normalized default. The types behind the rows come from one SynthZoneTypes object, made on first
 * use, so rows of different tables can point to the same type object. Runs of modulation offsets
 * that differ in nothing but id, title and key are appended by addOffsets().
 */
#include "sonvar/registry/SynthZoneTables.h"

#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/registry/NamedParameterTypes.h"
#include "sonvar/registry/SharedParameterTypes.h"
#include "sonvar/voice/ModulationMatrixLiveData.h"

namespace Sonvar {

namespace {

/** The types of the three tables; they live as long as the process. */
struct SynthZoneTypes {
    // Borrowed from the shared set, like the other members taken from sharedParameterTypes() and
    // namedParameterTypes(); those made with `new` belong to this struct. The rows hold plain
    // pointers to them all.
    ParameterType* offOn = sharedParameterTypes().typeOffOn;
    // The leading number equals the count of names, here and in the other string lists of this
    // struct, so adding a name means raising it as well.
    ParameterType* zoneType = new ParameterTypeStringList(3, {u"Synth", u"Sample", u"Grain"});
    ParameterType* subOscWave = new ParameterTypeStringList(
        6, {u"Sine", u"Triangle", u"Saw", u"Square", u"Pulse Wide", u"Pulse Narrow"});
    ParameterType* oscLevel = namedParameterTypes().oscLevel;
    ParameterType* percent100 = sharedParameterTypes().typePercent100;
    ParameterType* degrees = namedParameterTypes().oscPhase;
    ParameterType* subOscRetrigger = namedParameterTypes().oscRetriggerModes;
    // The upper end is 2^24, up to which a single-precision float holds every whole number
    // exactly.
    ParameterType* triggerCount = new ParameterTypeInt(0, 16777216, u"", u"%.0f", 1);
    ParameterType* offset = sharedParameterTypes().typePercentBipolar100;
    ParameterType* liveData = new ParameterTypeModulationMatrixLiveData;
    ParameterType* polarity = namedParameterTypes().polarities;
    // The two source lists don't overlap, so no choice of sources can multiply an oscillator with
    // itself.
    ParameterType* ringSource1 = new ParameterTypeStringList(2, {u"Osc 1", u"Sub"});
    ParameterType* ringSource2 = new ParameterTypeStringList(2, {u"Osc 2", u"Osc 3"});
    ParameterType* ringLevel = new ParameterTypeFloat(u"%", u"%.0f", 1, 0.0, 100.0, 1.0f);
    ParameterType* sendGain = sharedParameterTypes().typeDecibelExp96;
};

// The first call makes the object, and the language lets one thread do it while others wait. It
// isn't deleted, so the type pointers in the rows stay valid even while other statics are
// destroyed at process exit.
const SynthZoneTypes& types() {
    static const SynthZoneTypes* made = new SynthZoneTypes;
    return *made;
}

// Also contained in the 0x42000000 of "Use Slot Gain" and the two polarity rows, which is this bit
// together with 0x40000000.
constexpr int32_t kPlainFlag = 0x2000000;

/** Rows `first`.. with one title and key each, the offset type and the middle default. */
void addOffsets(std::vector<ParameterDef>& rows, int32_t first, std::initializer_list<const char16_t*> titles,
                std::initializer_list<const char*> keys) {
    // Keys advance in step with the titles and their end isn't tested, so there must be at least
    // as many keys as titles. With `first` 200, "Amp Env Attack" gets id 200 and "DCAAttOffset",
    // and the fourth pair gets 203.
    auto key = keys.begin();
    int32_t id = first;
    for (const char16_t* title : titles) rows.push_back(tableRow(id++, title, *key++, types().offset, 0, 0.5));
}

} // namespace

// The ids rise through the whole table, with gaps between the groups. Titles and keys are separate
// texts and can differ: id 101 shows as "Sub Osc Level" but has the key "SubOscMix". The defaults
// are normalized, so 0 on a string list is its first name, "Synth" for the zone type.
const ParameterTable& synthZoneParameterTable() {
    return tableOnce([] {
        const SynthZoneTypes& t = types();
        std::vector<ParameterDef> rows = {
            tableRow(1, u"Zone Type", "ZoneType", t.zoneType, kPlainFlag, 0),
            tableRow(10, u"Filter Bypass", "FilterBypass", t.offOn, kPlainFlag, 0),
            tableRow(11, u"Filter Env Bypass", "FilterEnvBypass", t.offOn, kPlainFlag, 0),
            tableRow(12, u"LFO Bypass", "LFOBypass", t.offOn, kPlainFlag, 0),
            tableRow(13, u"Modulation Matrix Bypass", "MatrixBypass", t.offOn, kPlainFlag, 0),
            tableRow(14, u"Step Modulator Bypass", "StepModBypass", t.offOn, kPlainFlag, 0),
            tableRow(100, u"Sub Osc Wave", "SubOscWave", t.subOscWave, 0, 0),
            tableRow(101, u"Sub Osc Level", "SubOscMix", t.oscLevel, 0, 0),
            tableRow(102, u"Mute", "Mute", t.offOn, kPlainFlag, 0),
            tableRow(103, u"Solo", "Solo", t.offOn, kPlainFlag, 0),
            tableRow(104, u"Sub Osc On", "SubOscOn", t.offOn, 0, 0),
            tableRow(105, u"Use Slot Gain", "UseSlotGain", t.offOn, 0x42000000, 0),
            tableRow(106, u"Sub Osc Phase", "SubOscPhase", t.degrees, 0, 0),
            tableRow(107, u"Sub Osc Retrigger Mode", "SubOscRetriggerMode", t.subOscRetrigger, 0, 0),
            tableRow(110, u"Audio Input On", "AudioInOn", t.offOn, 0, 0),
            tableRow(111, u"Audio Input Level", "AudioInputMix", t.oscLevel, 0, 0),
            tableRow(120, u"Trigger Count", "TriggerCount", t.triggerCount, 0x200000, 0),
            tableRow(121, u"LFO1 Phase Monitor", "LFO1Monitor", t.percent100, 0x200002, 0),
            tableRow(122, u"LFO2 Phase Monitor", "LFO2Monitor", t.percent100, 0x200002, 0),
            tableRow(130, u"Y3 Zone Compatibility", "Sonvar3Mode", t.offOn, kPlainFlag, 0),
        };
        // Offset groups start ten ids apart up to 230, so a group has room for ten rows before it
        // would run into the next one. The seven pitch rows below take 220 to 226.
        addOffsets(rows, 200, {u"Amp Env Attack", u"Amp Env Decay", u"Amp Env Sustain", u"Amp Env Release"},
                   {"DCAAttOffset", "DCADecOffset", "DCASusOffset", "DCARelOffset"});
        addOffsets(rows, 210, {u"Filter Env Attack", u"Filter Env Decay", u"Filter Env Sustain", u"Filter Env Release"},
                   {"DCFAttOffset", "DCFDecOffset", "DCFSusOffset", "DCFRelOffset"});
        addOffsets(rows, 220,
                   {u"Pitch Env Attack", u"Pitch Env Decay", u"Pitch Env Sustain", u"Pitch Env Release",
                    u"Pitch Env Start Level", u"Pitch Env Att Level", u"Pitch Env Rel Level"},
                   {"PitchAttOffset", "PitchDecOffset", "PitchSusOffset", "PitchRelOffset", "PitchL0Offset",
                    "PitchL1Offset", "PitchLROffset"});
        addOffsets(rows, 230,
                   {u"User Env Attack", u"User Env Decay", u"User Env Sustain", u"User Env Release",
                    u"User Env Start Level", u"User Env Att Level", u"User Env Rel Level"},
                   {"UserAttOffset", "UserDecOffset", "UserSusOffset", "UserRelOffset", "UserL0Offset", "UserL1Offset",
                    "UserLROffset"});
        // Starts at 250 rather than 240, and its two rows take 250 and 251.
        addOffsets(rows, 250, {u"Cutoff Modulation Offset", u"Resonance Modulation Offset"},
                   {"CutoffModOffset", "ResoModOffset"});
        rows.push_back(tableRow(300, u"Mod-Matrix Live Data", "MatrixLiveData", t.liveData, 0xf00002, 0));
        // The polarity rows default to the top of the normalized range, unlike the other rows
        // around them, which start at 0.
        rows.push_back(tableRow(310, u"Pitch Envelope Polarity", "PitchEnvPolarity", t.polarity, 0x42000000, 1));
        rows.push_back(tableRow(311, u"User Envelope Polarity", "UserEnvPolarity", t.polarity, 0x42000000, 1));
        rows.push_back(tableRow(320, u"Preview Zone", "PreviewZone", t.offOn, 0x1800000, 0));
        return rows;
    });
}

// With the defaults the modulator is off, takes "Osc 1" and "Osc 2", the first name of each source
// list, and has a level of 0 percent.
const ParameterTable& ringModulatorParameterTable() {
    return tableOnce([] {
        const SynthZoneTypes& t = types();
        return std::vector<ParameterDef>{
            tableRow(1, u"On", "On", t.offOn, 0, 0),
            tableRow(2, u"Source1", "RingModSource1", t.ringSource1, 0, 0),
            tableRow(3, u"Source2", "RingModSource2", t.ringSource2, 0, 0),
            tableRow(10, u"Level", "RingModLevel", t.ringLevel, 0, 0),
        };
    });
}

// The switch for gain n has id 100 + n, so Gain3 is 3 and its "Use Slot Gain3" is 103. The
// switches default to on and the gains to the bottom of their range. Adding a send therefore takes
// a row in both runs, with matching numbers.
const ParameterTable& sendGainsParameterTable() {
    return tableOnce([] {
        const SynthZoneTypes& t = types();
        return std::vector<ParameterDef>{
            tableRow(1, u"Gain1", "Gain1", t.sendGain, 0, 0),
            tableRow(2, u"Gain2", "Gain2", t.sendGain, 0, 0),
            tableRow(3, u"Gain3", "Gain3", t.sendGain, 0, 0),
            tableRow(4, u"Gain4", "Gain4", t.sendGain, 0, 0),
            tableRow(101, u"Use Slot Gain1", "UseSlotGain1", t.offOn, 0x40000000, 1),
            tableRow(102, u"Use Slot Gain2", "UseSlotGain2", t.offOn, 0x40000000, 1),
            tableRow(103, u"Use Slot Gain3", "UseSlotGain3", t.offOn, 0x40000000, 1),
            tableRow(104, u"Use Slot Gain4", "UseSlotGain4", t.offOn, 0x40000000, 1),
        };
    });
}

} // namespace Sonvar
