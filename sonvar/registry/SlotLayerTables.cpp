/*
 * Builds the parameter tables of layers and slots from two lists of literal rows. Both lists take
 * their types from one LayerTableTypes object, which mixes borrowed shared instances with types
 * created here. The note, pan and curve types, among others, serve both tables as the same object,
 * so a setting changed on one of them affects layers and slots alike.
 */
#include "sonvar/registry/SlotLayerTables.h"

#include "sonvar/core/ParameterTypeGMLogVolume.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeIntWithMinText.h"
#include "sonvar/core/ParameterTypeMidiChannel.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/registry/NamedParameterTypes.h"
#include "sonvar/registry/SharedParameterTypes.h"

namespace Sonvar {

namespace {

/** The layer and slot tables' types; they live as long as the process. */
struct LayerTableTypes {
    // Members are initialized in declaration order, so this reference must stay ahead of the
    // members below that read from it.
    const SharedParameterTypes& shared = sharedParameterTypes();
    ParameterType* octave4 = shared.typeOctave4;
    ParameterType* semitone12 = shared.typeSemitone12;
    ParameterType* cent100 = shared.typeCent100;
    ParameterType* offOn = shared.typeOffOn;
    ParameterType* bytes = shared.typeBytes;
    ParameterType* int127 = shared.typeInt127;
    ParameterType* note = shared.typeMidiNotePadded;
    ParameterType* curves = namedParameterTypes().typeVelocityCurve;
    ParameterType* level12dB = shared.typeLevel12dB;
    ParameterType* panLCR = shared.typePanLCR;
    ParameterType* text = shared.typeString;
    // Row 57 of the layers defaults to 1, which is the last entry, "Inherit", and not the entry
    // with index 1, "On".
    ParameterType* holdModes = new ParameterTypeStringList(3, {u"Off", u"On", u"Inherit"});
    ParameterType* keySwitchModes = new ParameterTypeStringList(2, {u"Permanent", u"Temporary"});
    ParameterType* velocityModes =
        new ParameterTypeStringList(4, {u"Note-on", u"Controller", u"Continuous", u"Ignore Range"});
    // The minimum is -1, so a normalized default of 0, as in layer row 63, means -1 and not
    // controller 0.
    ParameterType* velocityController = new ParameterTypeInt(-1, 146, u"", u"%.0f", 1);
    // Layer rows 71 and 72 share this type but start at opposite ends: the preload level at 0, the
    // desired level at 32.
    ParameterType* preload = new ParameterTypeInt(0, 32, u"", u"%.0f", 1);

    // Slot row 21 defaults to the minimum, 0, for which the type is given the infinity sign as its
    // text.
    ParameterType* slotPolyphony = new ParameterTypeIntWithMinText(0, 128, u"Voices", u"%.0f", u"\u221E", 1);
    ParameterType* slotVolume = new ParameterTypeGMLogVolume;
    ParameterType* slotMidiChannel = new ParameterTypeMidiChannel(4, false);
    // The settings match the shared 0..127 type, which the program change row uses, but this is a
    // separate instance, so changing it leaves other tables alone.
    ParameterType* slotVelocity = new ParameterTypeInt(0, 127, u"", u"%.0f", 1);
    // Slot row 35 defaults to 0.5, which gives -64 + 0.5 * 128 = 0, no transposition.
    ParameterType* slotTranspose = new ParameterTypeInt(-64, 64, u"", u"%.0f", 1);
    ParameterType* percent0To1 = shared.typePercent0To1;
};

// Whichever table is requested first creates the types; the other then reuses them. They are never
// deleted, because the rows keep plain pointers to them.
LayerTableTypes& tableTypes() {
    static LayerTableTypes* types = new LayerTableTypes;
    return *types;
}

// Low limits default to 0 and high limits to 1, so a new layer spans velocities 0 to 127 and the
// whole note range. Octave, Coarse and Fine use 0.5 on symmetric ranges, which is zero shift:
// Coarse gives -12 + 0.5 * 24 = 0.
std::vector<ParameterDef> makeLayerRows() {
    LayerTableTypes& t = tableTypes();
    return {
        tableRow(21, u"Octave", "Octave", t.octave4, 0, 0.5),
        tableRow(22, u"Coarse", "Coarse", t.semitone12, 0, 0.5),
        tableRow(23, u"Fine", "Fine", t.cent100, 0, 0.5),
        tableRow(24, u"Layer Mute", "LayerMute", t.offOn, 0, 0),
        tableRow(25, u"Layer Solo", "LayerSolo", t.offOn, 0, 0),
        tableRow(26, u"Preloaded Bytes", "PreloadedBytes", t.bytes, 0xA00002, 0),
        tableRow(27, u"Low Vel", "LowVel", t.int127, 0, 0),
        tableRow(28, u"High Vel", "HighVel", t.int127, 0, 1),
        tableRow(29, u"Low Key", "LowKey", t.note, 0, 0),
        tableRow(30, u"High Key", "HighKey", t.note, 0, 1),
        tableRow(31, u"Level Velocity Curve", "VelocityToLevelCurve", t.curves, 0x2000000, 0),
        tableRow(32, u"Midi Mute", "LayerMidiMute", t.offOn, 0, 0),
        tableRow(33, u"Enable Repedalling", "Repedalling", t.offOn, 0, 0),
        tableRow(34, u"Enable Sostenuto", "Sostenuto", t.offOn, 0, 1),
        tableRow(35, u"Enable Zavuvuva Management", "ZavuvuvaManagement", t.offOn, 0x20000000, 0),
        tableRow(36, u"Key Switch Start Key", "ZavuvuvaStartKey", t.note, 0, 0),
        tableRow(37, u"Transpose Key Switches", "ZavuvuvaUseTranspose", t.offOn, 0, 0),
        tableRow(38, u"Level", "Level", t.level12dB, 0, 0.5),
        tableRow(39, u"Pan", "Pan", t.panLCR, 0, 0.5),
        tableRow(41, u"Enable Sustain", "Sustain", t.offOn, 0x20000000, 0),
        tableRow(50, u"Propagate Quick Controls", "PropagateQC", t.offOn, 0, 1),
        tableRow(51, u"Disable Sound Editing", "DisableSoundEdit", t.offOn, 0, 0),
        tableRow(52, u"Category", "Category", t.text, 0x40100000, 0),
        tableRow(55, u"Bypass Insert Effects", "BypassInserts", t.offOn, 0x40000000, 0),
        tableRow(57, u"Hold Midi Controllers", "HoldMidiCtrl", t.holdModes, 0x20000000, 1),
        tableRow(58, u"Keyswitch Mode", "KeySwitchMode", t.keySwitchModes, 0, 0),
        tableRow(59, u"Default Keyswitch", "DefaultSwitch", t.note, 0, 0),
        tableRow(60, u"Enable Velocity Fade", "EnableVelocityFade", t.offOn, 0x2000000, 1),
        tableRow(61, u"Velocity Controller Mode", "VelocityControllerMode", t.velocityModes, 0x2000000, 0),
        tableRow(62, u"Inherit Velocity Settings", "InheritVelocitySettings", t.offOn, 0x22000000, 1),
        tableRow(63, u"Velocity Controller", "VelocityController", t.velocityController, 0x20000000, 0),
        tableRow(70, u"Global Alternate Keys", "GlobalAlternate", t.text, 0x40100000, 0),
        tableRow(71, u"Layer Preload Level", "PreloadLevel", t.preload, 0x2000000, 0),
        tableRow(72, u"Desired Preload Level", "DesiredPreloadLevel", t.preload, 0x2000000, 1),
    };
}

// Ids have meaning only together with their table, as the two sets overlap: 27 is the low velocity
// of a layer but the MIDI channel of a slot. Look a row up in the table of the object it belongs
// to.
std::vector<ParameterDef> makeSlotRows() {
    LayerTableTypes& t = tableTypes();
    return {
        tableRow(21, u"Slot Polyphony", "Voices", t.slotPolyphony, 0, 0),
        tableRow(23, u"Volume", "Vol", t.slotVolume, 0, 1),
        tableRow(24, u"Pan", "Pan", t.panLCR, 0, 0.5),
        tableRow(25, u"Mute", "Mute", t.offOn, 0x2000000, 0),
        tableRow(26, u"Solo", "Solo", t.offOn, 0x2000000, 0),
        tableRow(27, u"MIDI Channel", "Midi", t.slotMidiChannel, 0, 0),
        tableRow(28, u"Low Vel", "LowVel", t.slotVelocity, 0, 0),
        tableRow(29, u"High Vel", "HighVel", t.slotVelocity, 0, 1),
        tableRow(30, u"Low Key", "LowKey", t.note, 0, 0),
        tableRow(31, u"High Key", "HighKey", t.note, 0, 1),
        tableRow(34, u"Level Velocity Curve", "VelCrv", t.curves, 0x2000000, 0),
        tableRow(35, u"Transpose", "Transpose", t.slotTranspose, 0, 0.5),
        tableRow(36, u"Program Change", "PrgChg", t.int127, 0x2208000, 0),
        tableRow(37, u"Expression Volume", "Exp", t.percent0To1, 0, 1),
    };
}

} // namespace

const ParameterTable& slotParameterTable() {
    return tableOnce([] { return makeSlotRows(); });
}

const ParameterTable& layerParameterTable() {
    return tableOnce([] { return makeLayerRows(); });
}

} // namespace Sonvar
