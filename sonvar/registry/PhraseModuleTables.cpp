/*
 * Builds the parameter tables of the phrase player, its states, its event recorder and the Mono
 * LFO from rows that pair an id and titles with a type and a normalized default. Each public
 * accessor hands its row builder to tableOnce. The builders draw their types from one process-wide
 * PhraseTableTypes object, from the shared and named type sets, and from the zone's LFO table.
 * State rows are copied out of the main table, so asking for them first also brings the main table
 * into being.
 */
#include "sonvar/registry/PhraseModuleTables.h"

#include <string>

#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeMask.h"
#include "sonvar/core/ParameterTypeMidiController.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/registry/ModulatorParameterTables.h"
#include "sonvar/registry/NamedParameterTypes.h"
#include "sonvar/registry/SharedParameterTypes.h"
#include "sonvar/voice/EventRecorder.h"
#include "sonvar/voice/PhraseDataValues.h"
#include "sonvar/voice/Swing.h"

namespace Sonvar {

namespace {

// These are values for tableRow's fifth argument. Rows that need another combination write the
// number directly, as row 25 does with 0x2200000, which includes the bit of kReported.
constexpr int32_t kReported = 0x2000000;
constexpr int32_t kDataRow = 0x500000;
constexpr int32_t kTextRow = 0x4100000;
constexpr int32_t kHidden = 0x40000000;

/** The phrase player's types; they live as long as the process. */
struct PhraseTableTypes {
    // In each string list the leading count must equal the number of names that follow, so change
    // both together.
    ParameterType* holdMode = new ParameterTypeStringList(3, {u"Off", u"On", u"Gated"});
    ParameterType* triggerMode = new ParameterTypeStringList(3, {u"Immediately", u"Next Beat", u"Next Measure"});
    // Row 12 defaults to 9/22, which is entry 9 of these 23 counted from zero: "1/16". Adding a
    // name changes the denominator, and adding one before "1/16" the numerator too, so that
    // default must be adjusted with the list.
    ParameterType* tempoScale = new ParameterTypeStringList(
        23, {u"1/128", u"1/64T", u"1/128D", u"1/64", u"1/32T", u"1/64D", u"1/32", u"1/16T", u"1/32D", u"1/16", u"1/8T",
             u"1/16D", u"1/8", u"1/4T", u"1/8D", u"1/4", u"1/2T", u"1/4D", u"1/2", u"1/1T", u"1/2D", u"3/4", u"4/4"});
    ParameterType* variation = new ParameterTypeInt(0, 7, u"", u"%.0f", 1);
    // The range is symmetric, so row 20's default of 0.5 lands on -3 + 0.5 * 6 = 0, no octave
    // shift.
    ParameterType* octaveRange = new ParameterTypeInt(-3, 3, u"", u"%.0f", 1);
    // Row 11's default of 23/59 gives 5 + 295 * 23/59 = 5 + 115 = 120. A change to either limit
    // moves that default unless the fraction is worked out again.
    ParameterType* tempo = new ParameterTypeFloat(u"%", u"%.1f", 1, 5.0, 300.0, 0.1f);
    // Row 108's long default is about 480/4980, so it gives 20 + 480 = 500 ms at the shown
    // precision.
    ParameterType* time = new ParameterTypeFloat(u"ms", u"%.1f", 2, 20.0, 5000.0, 0.1f);
    ParameterType* restartMode = new ParameterTypeStringList(4, {u"Off", u"New Chord", u"New Note", u"Sync to Host"});
    ParameterType* keyMode = new ParameterTypeStringList(3, {u"Sort", u"As Played", u"Direct"});
    ParameterType* velocityMode = new ParameterTypeStringList(3, {u"Original", u"As Played", u"Original + As Played"});
    // The range starts at 0, so row 33's default of 138/1153 stands for the integer 138; the
    // denominator has to follow the maximum here.
    ParameterType* velocityController = new ParameterTypeInt(0, 1153, u"", u"%.0f", 1);
    ParameterType* arpData = new ParameterTypeArpeggioData;
    ParameterType* userArpMode = new ParameterTypeStringList(
        9, {u"Step", u"Chord", u"Up", u"Down", u"Up/Down 1", u"Up/Down 2", u"Down/Up 1", u"Down/Up 2", u"Random"});
    // The minimum is 1, so row 103's default of 0 means a length of one step, not an empty
    // pattern.
    ParameterType* patternLength = new ParameterTypeInt(1, 32, u"", u"%.0f", 1);
    ParameterType* userArpData = new ParameterTypeUsrArpData;
    // Row 130's normalized default of 0 is the lower end, -1.0, and not tick 0.
    ParameterType* currentTick = new ParameterTypeFloat(u"ppq", u"%.1f", 2, -1.0, 32.0, 0.0f);
    // This is an instance of its own beside the shared typeMask that row 23 uses, so settings
    // changed on one do not reach the other.
    ParameterType* triggerPad = new ParameterTypeMask;
    ParameterType* userController = new ParameterTypeMidiController(true, u"", u"-"); // -1: none, as the player reads it
    ParameterType* wrap = makeWrap();
    // Row 150's default of 0.2 is 1/5, entry 1 of these six: "Arp".
    ParameterType* keyReplace = new ParameterTypeStringList(6, {u"Off", u"Arp", u"Rest", u"1st", u"Last", u"All"});
    ParameterType* quantizeData = new ParameterTypeUsrQuanData;
    ParameterType* swing = new ParameterTypeSwing;
    ParameterType* recorderData = new ParameterTypeEventRecorderData;

    // Makes a list of "Off" followed by "1" to "32", so that an entry's index equals the number it
    // shows and index 0 means off.
    static ParameterType* makeWrap() {
        // Static storage keeps the characters behind the item pointers alive after the return,
        // whether or not the list type copies them.
        static std::u16string names[33];
        static const char16_t* items[34] = {}; // null-terminated
        names[0] = u"Off";
        for (int32_t i = 1; i <= 32; ++i) {
            // Decimal digits are ASCII, so widening each char to char16_t yields correct UTF-16
            // text with no conversion step.
            const std::string digits = std::to_string(i);
            names[i].assign(digits.begin(), digits.end());
        }
        // The pointers are collected once all strings are final, because a later assignment to a
        // string could invalidate its c_str(). The loop stops at 33, which leaves the last of the
        // 34 slots null as the terminator.
        for (int32_t i = 0; i < 33; ++i) items[i] = names[i].c_str();
        return new ParameterTypeStringList(33, items);
    }
};

// The object is created on the first call and never deleted, so the type pointers held by table
// rows stay valid even while other statics are destroyed at exit.
PhraseTableTypes& phraseTableTypes() {
    static PhraseTableTypes* types = new PhraseTableTypes;
    return *types;
}

// Defaults are normalized to 0..1 over the type's range, not given in its units. Velocity Scale
// and Gate Scale, for example, use 99/199 on a range of 1..200, which is 1 + 99 = 100 percent.
std::vector<ParameterDef> makePhrasorRows() {
    PhraseTableTypes& t = phraseTableTypes();
    const SharedParameterTypes& s = sharedParameterTypes();
    return {
        tableRow(1, u"Bypass", "Bypass", s.typeOffOn, kReported, 0),
        tableRow(3, u"Trigger Mode", "TriggerMode", t.triggerMode, 0, 0),
        tableRow(4, u"Swing Factor", "Swing", t.swing, 0, 0.5),
        tableRow(5, u"Hold Mode", "Hold", t.holdMode, 0, 0),
        tableRow(6, u"High Key", "HighKey", s.typeMidiNotePadded, 0, 1),
        tableRow(7, u"Low Key", "LowKey", s.typeMidiNotePadded, 0, 0),
        tableRow(8, u"Low Velocity", "LowVel", s.typeInt127, 0, 0),
        tableRow(9, u"High Velocity", "HighVel", s.typeInt127, 0, 1),
        tableRow(10, u"Sync to Host", "Sync", s.typeOffOn, 0, 1),
        tableRow(11, u"Tempo", "Tempo", t.tempo, 0, 23.0 / 59.0),
        tableRow(12, u"Tempo Scale", "TempoScale", t.tempoScale, 0, 9.0 / 22.0),
        tableRow(13, u"Key Mode", "KeyMode", t.keyMode, 0, 0),
        tableRow(14, u"Velocity Mode", "VelMode", t.velocityMode, 0, 0),
        tableRow(15, u"Velocity Scale", "VelocityScale", s.typePercent1To200, 0, 99.0 / 199.0),
        tableRow(16, u"Gate Scale", "GateScale", s.typePercent1To200, 0, 99.0 / 199.0),
        tableRow(17, u"Loop", "Loop", s.typeOffOn, 0, 1),
        tableRow(18, u"Active", "Active", s.typeOffOn, 0, 0),
        tableRow(19, u"Arp Data", "ArpData", t.arpData, kDataRow, 0),
        tableRow(20, u"Octave Range", "OctaveRange", t.octaveRange, 0, 0.5),
        tableRow(21, u"Restart Mode", "RestartMode", t.restartMode, 0, 0),
        tableRow(22, u"Phrase Filename", "Filename", s.typeString, kTextRow, 0),
        tableRow(24, u"Filter Noises", "FilterNoises", s.typeOffOn, kReported, 0),
        tableRow(23, u"Bypass Mask", "BypassMask", s.typeMask, kHidden, 0),
        tableRow(25, u"Variation", "ActiveState", t.variation, 0x2200000, 0),
        tableRow(26, u"Trigger Pad", "TriggerPad", t.triggerPad, kHidden, 0),
        tableRow(27, u"Mute", "Mute", s.typeOffOn, kReported, 0),
        tableRow(29, u"Note Repeat Mode", "NoteRepeatMode", s.typeOffOn, kReported, 0),
        tableRow(30, u"Restart on Variation Change", "RestartOnState", s.typeOffOn, kReported, 0),
        tableRow(32, u"State Automation", "StateAutomation", s.typeOffOn, kReported, 0),
        tableRow(33, u"Velocity Controller", "VelController", t.velocityController, 0x10000000, 138.0 / 1153.0),
        tableRow(34, u"Fetch Controller", "FetchController", s.typeOffOn, kReported, 0),
        tableRow(100, u"User Mode", "UserMode", s.typeOffOn, 0, 0),
        tableRow(102, u"User Arp Mode", "UserArpMode", t.userArpMode, 0, 0),
        tableRow(103, u"Pattern Length", "PatternLength", t.patternLength, 0, 0),
        tableRow(104, u"User Arp Data", "UsrArpData", t.userArpData, kDataRow, 0),
        tableRow(105, u"User Arp Name", "UsrArpName", s.typeString, kTextRow, 0),
        tableRow(106, u"Enable Phrase", "EnablePhrase", s.typeOffOn, kReported, 1),
        tableRow(107, u"Tempo Sync", "TempoSync", s.typeOffOn, kReported, 1),
        tableRow(108, u"Time", "Time", t.time, 0, 0.09638553857803345),
        tableRow(120, u"User CC1", "UsrCC1", t.userController, kReported, 0),
        tableRow(121, u"User CC2", "UsrCC2", t.userController, kReported, 0),
        tableRow(124, u"User CC3", "UsrCC3", t.userController, kReported, 0),
        tableRow(125, u"User CC1 On", "C1On", s.typeOffOn, kReported, 1),
        tableRow(128, u"User CC2 On", "C2On", s.typeOffOn, kReported, 1),
        tableRow(151, u"User CC3 On", "C3On", s.typeOffOn, kReported, 1),
        tableRow(130, u"Current Tick", "CurrentTick", t.currentTick, 0x200002, 0),
        tableRow(140, u"Wrap", "Wrap", t.wrap, 0, 0),
        tableRow(150, u"Key Replace", "KeyReplace", t.keyReplace, 0, 0.2),
        tableRow(162, u"Quantize Amount", "GrooveQuantizeDepth", s.typePercent100Int, 0, 1),
        tableRow(161, u"Quantize Data", "QuantizeData", t.quantizeData, kDataRow, 0),
    };
}

/** The main table's rows of the 21 state ids, in the state order; "PatternLength" is titled
    without a blank and "Key Replace" defaults to "Off" there. */
std::vector<ParameterDef> makeStateRows() {
    // The order here becomes the row order of the state table. Each id needs a row in the main
    // table, because the loop dereferences the result of find directly.
    static constexpr int32_t kStateOrder[] = {4, 11, 12, 15, 16, 19, 20, 22, 24, 27, 26,
                                              100, 102, 103, 104, 105, 140, 150, 106, 107, 108};
    // This call builds the main table if nobody has asked for it yet, so callers may request the
    // two tables in either order.
    const ParameterTable& main = phrasorParameterTable();
    std::vector<ParameterDef> rows;
    for (int32_t id : kStateOrder) {
        // The row is copied, so the two overrides below leave the main table untouched, while both
        // rows still point to the same type instance.
        ParameterDef row = *main.find(id);
        if (id == 103) row.title = u"PatternLength";
        if (id == 150) row.defaultNormalized = 0.0;
        rows.push_back(row);
    }
    return rows;
}

// Row 2 takes its type from the phrase player's set, so building this small table also creates the
// whole PhraseTableTypes object if it does not exist yet.
std::vector<ParameterDef> makeRecorderRows() {
    const SharedParameterTypes& s = sharedParameterTypes();
    return {
        tableRow(1, u"State", "State", s.typeOffOn, kReported, 0),
        tableRow(2, u"MidiEvents", "MidiEvents", phraseTableTypes().recorderData, 0x10F00000, 0),
        tableRow(3, u"StorePPQ", "StorePPQ", s.typeOffOn, kReported, 0),
    };
}

std::vector<ParameterDef> makeMonoLfoRows() {
    // The LFO's own types, from the zone's LFO table.
    const ParameterTable& lfo = lfoParameterTable();
    // Ids 1, 2, 3, 4 and 20 must stay present in the LFO table, since the lookup is dereferenced
    // at once. The types are borrowed and not cloned, so a setting changed on one of them shows in
    // both tables.
    const auto typeOf = [&](int32_t id) { return lfo.find(id)->type; };
    const SharedParameterTypes& s = sharedParameterTypes();
    return {
        tableRow(1, u"Waveform", "WaveForm", typeOf(1), 0x6000000, 0),
        tableRow(2, u"Frequency", "Rate", typeOf(2), 0, 0.5),
        tableRow(3, u"Sync Note", "RateSync", typeOf(3), kReported, 9.0 / 22.0),
        tableRow(20, u"Phase", "InitPhase", typeOf(20), 0, 0),
        tableRow(21, u"Random Phase", "RandomPhase", s.typeOffOn, kReported, 0),
        tableRow(4, u"Sync Mode", "Sync", typeOf(4), kReported, 0),
        tableRow(5, u"Shape", "Shape", s.typePercent100Int, 0, 0),
        tableRow(6, u"Retrigger Mode", "Trigger", namedParameterTypes().retriggerModes, kReported, 0),
        tableRow(50, u"Bypass", "Bypass", s.typeOffOn, kReported, 0),
        tableRow(100, u"Phase Monitor", "PhaseMonitor", s.typePercent100, 0x200002, 0),
    };
}

} // namespace

const ParameterTable& phrasorParameterTable() {
    return tableOnce([] { return makePhrasorRows(); });
}

// The dependency runs one way: this builder asks for the main table. The main builder must not ask
// for this one in turn, or the two would wait on each other during their first build.
const ParameterTable& phrasorStateParameterTable() {
    return tableOnce([] { return makeStateRows(); });
}

const ParameterTable& eventRecorderParameterTable() {
    return tableOnce([] { return makeRecorderRows(); });
}

const ParameterTable& monoLfoParameterTable() {
    return tableOnce([] { return makeMonoLfoRows(); });
}

} // namespace Sonvar
