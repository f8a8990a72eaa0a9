/*
 * Builds two parameter tables, one for the layer's voice management and one for the zones' voice
 * control. The rows point at value types that are gathered in one struct, partly taken from the
 * shared and named type collections and partly created here. The first request for either table
 * creates that struct, and the other table then uses the same one. Each table is made from its row
 * list through tableOnce and handed out by reference.
 */
#include "sonvar/registry/VoiceParameterTables.h"

#include <vector>

#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeIntWithMinText.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/core/ParameterTypeVoiceGroupsData.h"
#include "sonvar/registry/NamedParameterTypes.h"
#include "sonvar/registry/SharedParameterTypes.h"

namespace Sonvar {

namespace {

/** The types of the two tables; they live as long as the process. */
struct VoiceTableTypes {
    // These two references must stay ahead of the other members: members are initialised in
    // declaration order, and later initialisers read from both.
    const SharedParameterTypes& shared = sharedParameterTypes();
    const NamedParameterTypes& named = namedParameterTypes();
    ParameterType* offOn = shared.typeOffOn;
    // In the string lists here the leading number equals the count of texts that follow, so adding
    // a text means raising the number too.
    ParameterType* voiceManagerMode = new ParameterTypeStringList(3, {u"Off", u"On", u"Program"});
    ParameterType* layerPolyphony = named.typeLayerPolyphony;
    ParameterType* keyPolyphony = makeNumberedList(1, 32, nullptr, u"Any");
    // An item is identified by its position, so inserting or reordering texts changes what an
    // existing value selects.
    ParameterType* voiceMode = new ParameterTypeStringList(
        6, {u"Last Note Priority", u"First Note Priority", u"Low Note Priority", u"High Note Priority",
            u"Steal Lowest Amplitude", u"Steal Released Notes"});
    ParameterType* triggerMode = new ParameterTypeStringList(
        5, {u"Normal", u"Resume", u"Legato", u"Resume Keeps Zone", u"Legato Keeps Zone"});
    // Used by row 9 of the manager table and row 7 of the control table. Their last arguments,
    // 99/999 and 11/111, are the same fraction, about 0.0991.
    ParameterType* noteFadeOut = named.typeNoteFadeOut;
    ParameterType* protectedVoices = new ParameterTypeInt(0, 128, u"Voices", u"%.0f", 1);
    ParameterType* voiceGroupsData = new ParameterTypeVoiceGroupsData;
    ParameterType* sustainMode =
        new ParameterTypeStringList(5, {u"Hold Loudest", u"Hold Last", u"Hold First", u"Hold All", u"Release All"});

    // Serves both the key-on delay and the release delay, so a new range here changes rows 2 and
    // 28 of the control table together.
    ParameterType* delayTime = new ParameterTypeInt(0, 5000, u"ms", u"%.0f", 1);
    // After "Off" at position 0, position n stands for 1/2^(n-1): position 4 is 1/8 and position 9
    // is 1/256. Rows 3, 27 and 29 share this list; triplets are separate on/off rows, not items.
    ParameterType* syncNoteValues = new ParameterTypeStringList(
        10, {u"Off", u"1/1", u"1/2", u"1/4", u"1/8", u"1/16", u"1/32", u"1/64", u"1/128", u"1/256"});
    ParameterType* priorities = named.typeLowNormalHighHold;
    ParameterType* voiceGroups = named.typeOffOr1To128;
    ParameterType* glideTime = named.typeTime5000msExp;
    ParameterType* glideGroup = named.typeInt1To32;
    ParameterType* releaseModes = new ParameterTypeStringList(
        7, {u"Off", u"Note-on Env", u"Note-off Env", u"Note-on Vel", u"Note-off Vel", u"Current Amplitude", u"Random"});
    ParameterType* percent100Int = shared.typePercent100Int;
    ParameterType* unisonVoices = named.unisonVoices;
    ParameterType* unisonDetune = named.unisonDetune;
    ParameterType* unisonDelay = named.unisonDelay;
    // The range has 17 values: 0, shown as "-", and the numbers 1 to 16.
    ParameterType* variationGroup = new ParameterTypeIntWithMinText(0, 16, u"", u"%.0f", u"-", 1);
    ParameterType* glideModes = new ParameterTypeStringList(2, {u"Constant Time", u"Constant Speed"});
    ParameterType* glideCurves = new ParameterTypeStringList(3, {u"Linear", u"Exponential", u"Quantized"});
    ParameterType* percentBipolar100 = shared.typePercentBipolar100;
};

// Both row builders go through here, so a type used in both tables is one object.
VoiceTableTypes& voiceTableTypes() {
    // A function-local static is initialised once even if two threads call at the same time. The
    // struct is never deleted, so the raw type pointers stored in the rows stay valid during
    // static destruction as well.
    static VoiceTableTypes* types = new VoiceTableTypes;
    return *types;
}

// The first number of a row is its id, not its position: 7 and 12 to 19 are not used, so the row
// for id 20 is the eleventh. Ids within the table must stay unique. The two texts of a row are
// independent too; row 22 pairs "Sustain Mode" with "SustainPedal".
std::vector<ParameterDef> makeVoiceManagerRows() {
    VoiceTableTypes& t = voiceTableTypes();
    return {
        tableRow(1, u"Voice Manager", "Voice Management", t.voiceManagerMode, 0x2000000, 0),
        tableRow(2, u"Polyphony", "LayerPolyphony", t.layerPolyphony, 0, 1),
        tableRow(3, u"Key Polyphony", "KeyPolyphony", t.keyPolyphony, 0, 1),
        tableRow(4, u"Voice Mode", "VoiceMode", t.voiceMode, 0x2000000, 0),
        tableRow(5, u"Trigger Mode", "TriggerMode", t.triggerMode, 0x2000000, 0),
        tableRow(6, u"Mono Mode", "MonoMode", t.offOn, 0, 0),
        tableRow(8, u"Voice Manager Layer", "VoiceManagerLayer", t.offOn, 0, 1),
        tableRow(9, u"Note Fade Out", "NoteFadeOut", t.noteFadeOut, 0, 99.0 / 999.0),
        tableRow(10, u"Low Amplitude Stealing", "LowAmplitudeStealing", t.offOn, 0, 0),
        tableRow(11, u"Number of protected Voices", "NumProtectedNotes", t.protectedVoices, 0, 0),
        tableRow(20, u"Voice Groups", "VoiceGroups", t.offOn, 0, 0),
        tableRow(21, u"Voice Group Table", "VoiceGroupsData", t.voiceGroupsData, 0x500000, 0),
        tableRow(22, u"Sustain Mode", "SustainPedal", t.sustainMode, 0x2000000, 0),
        tableRow(23, u"SustainHandling", "SustainModeActive", t.offOn, 0, 0),
        tableRow(24, u"Retrigger Voices", "Retrigger", t.offOn, 0, 0),
        tableRow(25, u"Independant Trunk", "IndependantTrunk", t.offOn, 0x60000000, 0),
        tableRow(26, u"Play Release", "NoteOffRelease", t.offOn, 0, 0),
    };
}

// Ids 12, 24 and 33 to 39 are not used. Writers address a row by group and id, so Glide Time, id 8
// in group 52, is 0x340008; renumbering a row would send such writes elsewhere. The last argument
// lies between 0 and 1 in every row.
std::vector<ParameterDef> makeVoiceControlRows() {
    VoiceTableTypes& t = voiceTableTypes();
    return {
        tableRow(1, u"Sync", "Sync", t.offOn, 0x2000000, 0),
        tableRow(2, u"Key On Delay Time", "KeyOnDelay", t.delayTime, 0, 0),
        tableRow(3, u"Key On Delay Note Value", "KeyOnDelaySync", t.syncNoteValues, 0x2000000, 0),
        tableRow(4, u"Priority", "Priority", t.priorities, 0x2000000, 1.0 / 3.0),
        tableRow(5, u"Voice Group", "VoiceGroup", t.voiceGroups, 0, 0),
        tableRow(6, u"Triplets", "Triplets", t.offOn, 0x2000000, 0),
        tableRow(7, u"Voice Fade Out Time", "VoiceFadeOut", t.noteFadeOut, 0, 11.0 / 111.0),
        tableRow(8, u"Glide Time", "Glide", t.glideTime, 0, 0.216),
        tableRow(9, u"Glide On", "GlideOn", t.offOn, 0x2000000, 0),
        tableRow(10, u"Glide Fingered", "Fingered", t.offOn, 0x2000000, 0),
        tableRow(11, u"Use Start Range", "UseStartRange", t.offOn, 0x2000000, 0),
        tableRow(13, u"Glide Group", "GlideGroup", t.glideGroup, 0, 0),
        tableRow(14, u"Release Mode", "VCReleaseMode", t.releaseModes, 0x2000000, 0),
        tableRow(15, u"Release Level Amount", "VCLevelAmount", t.percent100Int, 0, 1),
        tableRow(16, u"Unison Enable", "UnisonEnable", t.offOn, 0, 0),
        tableRow(17, u"Unison Voices", "UnisonVoices", t.unisonVoices, 0, 0),
        tableRow(18, u"Unison Detune", "UnisonDetune", t.unisonDetune, 0, 0),
        tableRow(19, u"Unison Pan Offset", "UnisonPan", t.percent100Int, 0, 0),
        tableRow(20, u"Unison Delay", "UnisonDelay", t.unisonDelay, 0, 0),
        tableRow(21, u"Variation Group", "VariationGroup", t.variationGroup, 0, 0),
        tableRow(22, u"Glide Mode", "GlideMode", t.glideModes, 0x2000000, 0),
        tableRow(23, u"Glide Curve", "GlideCurve", t.glideCurves, 0x2000000, 0),
        tableRow(25, u"Glide Sync", "GlideSync", t.offOn, 0, 0),
        tableRow(26, u"Glide Sync Triplet", "GlideSyncT", t.offOn, 0, 0),
        tableRow(27, u"Glide Sync Value", "GlideSyncV", t.syncNoteValues, 0, 0),
        tableRow(28, u"Release Delay Time", "ReleaseDelay", t.delayTime, 0, 0),
        tableRow(29, u"Release Delay Sync Value", "ReleaseDelaySyncV", t.syncNoteValues, 0, 0),
        tableRow(30, u"Release Delay Sync Triplet", "ReleaseDelaySyncT", t.offOn, 0, 0),
        tableRow(31, u"Release Delay Sync", "ReleaseSync", t.offOn, 0x2000000, 0),
        tableRow(32, u"Unison Distribution", "UnisonDistribution", t.percentBipolar100, 0, 0.5),
        tableRow(40, u"Trigger Note Off", "TriggerNoteOff", t.offOn, 0x12000000, 0),
    };
}

} // namespace

const ParameterTable& voiceManagerParameterTable() {
    return tableOnce([] { return makeVoiceManagerRows(); }); // a lambda: one table per call site
}

// The two row builders have the same function type, while every lambda has a type of its own; that
// difference is what keeps this table apart from the voice-manager one.
const ParameterTable& voiceControlParameterTable() {
    return tableOnce([] { return makeVoiceControlRows(); });
}

} // namespace Sonvar
