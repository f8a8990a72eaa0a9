/*
 * Defines the rows of the LFO, step modulator, X-LFO and the two halves of a modulation-matrix
 * row. The row makers take their value types from one process-wide ModulatorTableTypes, which
 * creates some types itself and borrows the rest from the shared and named sets. The public
 * functions pass a row maker to tableOnce and return the resulting table. Defaults are normalised
 * to 0..1, so the meaning of a default depends on the type in the same row, and changing a range
 * or a list length also shifts the default.
 */
#include "sonvar/registry/ModulatorParameterTables.h"

#include <string>

#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeFloatExp.h"
#include "sonvar/core/ParameterTypeFloatOptionalStepped.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeIntWithMinText.h"
#include "sonvar/core/ParameterTypeMenuStringList.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/registry/NamedParameterTypes.h"
#include "sonvar/registry/SharedParameterTypes.h"
#include "sonvar/voice/ModulationLists.h"

namespace Sonvar {

namespace {

// Row flags, combined with bitwise or. kMenuReported already contains the kReported bit (0x6000000
// = 0x4000000 | 0x2000000) and goes with the rows whose type is a menu list.
constexpr int32_t kReported = 0x2000000;
constexpr int32_t kMenuReported = 0x6000000;
// Set on every row of the X-LFO table and on no row of the other tables here.
constexpr int32_t kXlfo = 0x40000000;

/** The types of the modulator tables; they live as long as the process. */
struct ModulatorTableTypes {
    // Borrowed from the shared set, so the same type object also serves other tables and must not
    // be altered for this one.
    ParameterType* offOn = sharedParameterTypes().typeOffOn;
    ParameterType* lfoWaveforms = new ParameterTypeMenuStringList(
        0, {u"Sine", u"Triangle", u"Saw", u"Pulse", u"Ramp", u"Log", u"S & H 1", u"S & H 2"});
    // Minimum 0, middle 1, maximum 30: the normalised default 0.5 of the Frequency row therefore
    // means 1 Hz, not 15 Hz.
    ParameterType* lfoFrequency = new ParameterTypeFloatExp(u"Hz", u"%.2f", 2, 0.0, 1.0, 30.0, 0.01f);
    // The order of the names is the stored value. The Sync Note default 9/22 selects index 9 of
    // 0..22, which is "1/4"; inserting a name would move it.
    ParameterType* noteValues = new ParameterTypeStringList(
        23, {u"1/64", u"1/32", u"1/16T", u"1/16", u"1/8T", u"1/16D", u"1/8", u"1/4T", u"1/8D", u"1/4", u"1/2T",
             u"1/4D", u"1/2", u"1/1T", u"1/2D", u"4/4", u"5/4", u"6/4", u"7/4", u"8/4", u"16/4", u"32/4", u"64/4"});
    // Serves Delay, Fade In, Hold and Fade Out alike. Half way is 100 ms, which leaves half of the
    // travel to the short times.
    ParameterType* lfoTime = new ParameterTypeFloatExp(u"ms", u"%.0f", 0, 0.0, 100.0, 5000.0, 0.0f);
    ParameterType* degrees = new ParameterTypeFloat(u"deg", u"%.0f", 0, 0.0, 360.0, 1.0f);
    // The default 0.25 selects index 1 of 0..4, "One Shot + Sustain".
    ParameterType* envelopeModes = new ParameterTypeStringList(
        5, {u"One Shot", u"One Shot + Sustain", u"Hold + Fade Out", u"Sustain + Fade Out", u"Sustain"});
    ParameterType* syncModes = new ParameterTypeStringList(3, {u"Off", u"Tempo + Retrig", u"Tempo + Beat"});
    ParameterType* percent100Int = sharedParameterTypes().typePercent100Int;
    ParameterType* lfoRetrigger = new ParameterTypeStringList(2, {u"Off", u"On"});

    ParameterType* slopeModes = new ParameterTypeStringList(
        4, {u"No Slope", u"Slope on Rising Edges", u"Slope on Falling Edges", u"Slope on All Edges"});
    // The Steps default 7/15 gives 2 + 30 * 7/15 = 16 steps.
    ParameterType* steps = new ParameterTypeInt(2, 32, u"Steps", u"%.0f", 1);
    // Unlike the LFO's frequency the minimum is not 0. It is the float 0.01f widened to double,
    // which is slightly less than the double 0.01, so the two literals are not interchangeable.
    ParameterType* stepFrequency =
        new ParameterTypeFloatExp(u"Hz", u"%.2f", 2, double(0.01f), 1.0, 30.0, 0.01f);
    // Runs from long to short, the reverse of the LFO's note list. The default 0.5 selects index 4
    // of 0..8, "1/16".
    ParameterType* stepNoteValues = new ParameterTypeStringList(
        9, {u"1/1", u"1/2", u"1/4", u"1/8", u"1/16", u"1/32", u"1/64", u"1/128", u"1/256"});
    ParameterType* retriggerModes = namedParameterTypes().retriggerModes;
    ParameterType* stepSyncModes = namedParameterTypes().stepSyncModes;
    // Bipolar, so the default 0.5 of the 32 step rows is level 0.
    ParameterType* stepLevel = new ParameterTypeFloat(u"", u"%.2f", 2, -1.0, 1.0, 0.0f);

    ParameterType* tempo = sharedParameterTypes().typeTempo;
    ParameterType* xlfoRetrigger =
        new ParameterTypeStringList(4, {u"Off", u"First Note", u"Each Note", u"Sync to Host"});
    ParameterType* xlfoWaveforms = new ParameterTypeMenuStringList(
        0, {u"Sine", u"Cosine", u"Triangle", u"Square", u"Saw Up", u"Saw Down", u"Log Up", u"Log Down", u"Exp Up",
             u"Exp Down", u"Const 0 %", u"Const 25 %", u"Const 50 %", u"Const 75 %", u"Const 100 %", u"Hold"});
    ParameterType* xlfoRate = new ParameterTypeFloatOptionalStepped(13, u"", u"%.0f", 0, 0.0, 100.0, 0.0f);

    // Two separate source types: the source table's rows use this one, while the second, with its
    // additional entry, leaves only through secondModulationSourceType().
    ParameterType* sources = makeModulationSourceType(false);
    ParameterType* secondSources = makeModulationSourceType(true);
    ParameterType* info = sharedParameterTypes().typeString;
    ParameterType* polarities = namedParameterTypes().polarities;
    ParameterType* percent100 = sharedParameterTypes().typePercent100;
    ParameterType* functions = new ParameterTypeStringList(
        11, {u"Linear", u"LogPositive", u"LogNegative", u"Sine", u"Triangle", u"Pulse", u"SawPulse", u"Pulse15_85",
             u"Pulse30_70", u"SineComplex", u"Custom"});
    ParameterType* percentBipolar100 = sharedParameterTypes().typePercentBipolar100;
    ParameterType* funcData = new ParameterTypeFuncData;
    // The minimum -1 stands for "Default" rather than for a time. The row's normalised default 0
    // lands on it, so smoothing starts as "Default" and not as 0 ms.
    ParameterType* smoothing = new ParameterTypeIntWithMinText(-1, 1000, u"ms", u"%.0f", u"Default", 1);
    ParameterType* destinations = makeModulationDestinationType();
};

// The set is created on first use and never deleted, because table rows keep plain pointers to its
// types. Initialisation of the local static is thread-safe, so concurrent first callers get the
// same set.
ModulatorTableTypes& modulatorTableTypes() {
    static ModulatorTableTypes* types = new ModulatorTableTypes;
    return *types;
}

// Each row gives id, title, internal name, type, flags and normalised default. The rows are not
// sorted by id: 15 follows 21, and 4 to 6 come near the end. A row's position therefore says
// nothing about its id.
std::vector<ParameterDef> makeLfoRows() {
    ModulatorTableTypes& t = modulatorTableTypes();
    return {
        tableRow(1, u"Waveform", "WaveForm", t.lfoWaveforms, kMenuReported, 0),
        tableRow(2, u"Frequency", "Rate", t.lfoFrequency, 0, 0.5),
        tableRow(3, u"Sync Note", "RateSync", t.noteValues, kReported, 9.0 / 22.0),
        tableRow(10, u"Delay", "Delay", t.lfoTime, 0, 0),
        tableRow(11, u"Fade In", "FadeIn", t.lfoTime, 0, 0),
        tableRow(12, u"Hold", "Hold", t.lfoTime, 0, 0),
        tableRow(13, u"Fade Out", "FadeOut", t.lfoTime, 0, 0),
        tableRow(14, u"Envelope Inverse", "EnvInv", t.offOn, kReported, 0),
        tableRow(20, u"Phase", "InitPhase", t.degrees, 0, 0),
        tableRow(21, u"Random Phase", "RandomPhase", t.offOn, kReported, 0),
        tableRow(15, u"Envelope Mode", "EnvMode", t.envelopeModes, kReported, 0.25),
        tableRow(4, u"Sync Mode", "Sync", t.syncModes, kReported, 0),
        tableRow(5, u"Shape", "Shape", t.percent100Int, 0, 0),
        tableRow(6, u"Retrigger Mode", "Trigger", t.lfoRetrigger, kReported, 0),
        tableRow(22, u"Y3 LFO Compatibility", "Y3Compatibility", t.offOn, kReported, 0),
    };
}

// Eight fixed rows and 32 step rows make 40. The defaults of 1 select the last list entry: "Each
// Note" for the retrigger mode.
std::vector<ParameterDef> makeStepModulatorRows() {
    ModulatorTableTypes& t = modulatorTableTypes();
    std::vector<ParameterDef> rows = {
        tableRow(1, u"Triplet", "Triplets", t.offOn, kReported, 0),
        tableRow(2, u"Slope", "Slope", t.slopeModes, kReported, 0),
        tableRow(3, u"Slope Amount", "SlopeAmount", t.percent100Int, 0, 0),
        tableRow(4, u"Steps", "Steps", t.steps, 0, 7.0 / 15.0),
        tableRow(5, u"Frequency", "Frequency", t.stepFrequency, 0, 0.5),
        tableRow(6, u"Note Value", "NoteResolution", t.stepNoteValues, kReported, 0.5),
        tableRow(7, u"Retrigger Mode", "Trigger", t.retriggerModes, 0, 1),
        tableRow(8, u"Sync Mode", "Sync", t.stepSyncModes, kReported, 1),
    };
    // Step n has id 10 + n, so the steps take ids 11 to 42 and leave 9 and 10 unused. The count
    // matches the maximum of the Steps type; raising one calls for the other.
    for (int32_t n = 1; n <= 32; ++n)
        rows.push_back(numberedRow(10 + n, "Step", "Step", n, t.stepLevel, 0, 0.5));
    return rows;
}

// Ids run without a gap from 1 to 37, in row order: 3 general rows, 13 X waveforms, 13 Y waveforms
// and 8 closing rows.
std::vector<ParameterDef> makeXlfoRows() {
    ModulatorTableTypes& t = modulatorTableTypes();
    std::vector<ParameterDef> rows = {
        tableRow(1, u"Tempo Sync", "Sync", t.offOn, kXlfo, 1),
        tableRow(2, u"Tempo", "Tempo", t.tempo, kXlfo, 119.0 / 299.0),
        tableRow(3, u"Retrigger Mode", "Trigger", t.xlfoRetrigger, kXlfo | kReported, 0),
    };
    // X waveforms take ids 4 to 16 and Y waveforms 17 to 29, directly before the closing rows at
    // 30. A fourteenth X waveform would collide with the first Y id.
    for (int32_t n = 1; n <= 13; ++n)
        rows.push_back(numberedRow(3 + n, "Waveform X", "WaveformX", n, t.xlfoWaveforms, kXlfo | kMenuReported, 0));
    for (int32_t n = 1; n <= 13; ++n)
        rows.push_back(numberedRow(16 + n, "Waveform Y", "WaveformY", n, t.xlfoWaveforms, kXlfo | kMenuReported, 0));
    const std::vector<ParameterDef> tail = {
        tableRow(30, u"Rate X", "RateX", t.xlfoRate, kXlfo, 1.0 / 3.0),
        tableRow(31, u"Rate Y", "RateY", t.xlfoRate, kXlfo, 1.0 / 3.0),
        tableRow(32, u"Free Rate X", "FreeX", t.offOn, kXlfo | kReported, 0),
        tableRow(33, u"Free Rate Y", "FreeY", t.offOn, kXlfo | kReported, 0),
        tableRow(34, u"Phase X", "InitPhaseX", t.degrees, kXlfo, 0),
        tableRow(35, u"Phase Y", "InitPhaseY", t.degrees, kXlfo, 0),
        tableRow(36, u"Random Phase X", "RandomPhaseX", t.offOn, kXlfo | kReported, 0),
        tableRow(37, u"Random Phase Y", "RandomPhaseY", t.offOn, kXlfo | kReported, 0),
    };
    rows.insert(rows.end(), tail.begin(), tail.end());
    return rows;
}

// One table describes both sources of a matrix row. Minimum 0 and Maximum 1 leave the full span
// open by default. Ids 9 and 11 are unused.
std::vector<ParameterDef> makeSourceRows() {
    ModulatorTableTypes& t = modulatorTableTypes();
    return {
        tableRow(1, u"Source", "Source", t.sources, kReported, 0),
        tableRow(2, u"Info", "Info", t.info, 0x100000, 0),
        tableRow(3, u"Polarity", "Polarity", t.polarities, kReported, 0),
        tableRow(4, u"Minimum", "Minimum", t.percent100, 0, 0),
        tableRow(5, u"Maximum", "Maximum", t.percent100, 0, 1),
        tableRow(6, u"Function", "Function", t.functions, kReported, 0),
        tableRow(7, u"Offset", "Offset", t.percentBipolar100, 0, 0.5),
        tableRow(8, u"Range", "Range", t.percent100, 0, 1),
        tableRow(10, u"FuncData", "FuncData", t.funcData, 0x500000, 0),
        tableRow(12, u"Smoothing", "Smoothing", t.smoothing, 0, 0),
    };
}

// Bypass has id 10, away from ids 1 and 2, so ids here are not row positions either.
std::vector<ParameterDef> makeDestinationRows() {
    ModulatorTableTypes& t = modulatorTableTypes();
    return {
        tableRow(1, u"Destination", "Destination", t.destinations, kReported, 0),
        tableRow(2, u"Depth", "Depth", t.percentBipolar100, 0, 0.5),
        tableRow(10, u"Bypass", "Bypass", t.offOn, kReported, 0),
    };
}

} // namespace

const ParameterTable& lfoParameterTable() {
    return tableOnce([] { return makeLfoRows(); });
}

const ParameterTable& stepModulatorParameterTable() {
    return tableOnce([] { return makeStepModulatorRows(); });
}

const ParameterTable& xlfoParameterTable() {
    return tableOnce([] { return makeXlfoRows(); });
}

const ParameterTable& modulationSourceParameterTable() {
    return tableOnce([] { return makeSourceRows(); });
}

const ParameterTable& modulationDestinationParameterTable() {
    return tableOnce([] { return makeDestinationRows(); });
}

// The source table is the same for both sources and names the first source type. Code that needs
// the second source's list has to fetch it here; the pointer stays owned by the type set.
ParameterType* secondModulationSourceType() {
    return modulatorTableTypes().secondSources;
}

} // namespace Sonvar
