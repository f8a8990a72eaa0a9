#include "sonvar/registry/SlotLayerTables.h"

#include "sonvar/core/ParameterTypeBytes.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeMidiNote.h"
#include "sonvar/core/ParameterTypeOffOn.h"
#include "sonvar/core/ParameterTypePan.h"
#include "sonvar/core/ParameterTypeString.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/core/ParameterTypedBLevelFloat.h"

namespace Sonvar {

namespace {

/** The layer table's types; they live as long as the process. */
struct LayerTableTypes {
    ParameterType* octave4 = new ParameterTypeInt(-4, 4, u"oct", u"%.0f", 1);
    ParameterType* semitone12 = new ParameterTypeInt(-12, 12, u"semi", u"%.0f", 1);
    ParameterType* cent100 = new ParameterTypeFloat(u"cent", u"%.0f", 0, -100.0, 100.0, 1.0f);
    ParameterType* offOn = new ParameterTypeOffOn;
    ParameterType* bytes = new ParameterTypeBytes;
    ParameterType* int127 = new ParameterTypeInt(0, 127, u"", u"%.0f", 1);
    ParameterType* note = new ParameterTypeMidiNote<true>;
    ParameterType* curves = new ParameterTypeStringList(
        10, {u"Linear", u"Squared", u"Squared Inverse", u"2 Poles Squared", u"2 Poles Squared Inverse", u"Cubic",
             u"Quadric", u"dB", u"Logarithmic", u"Constant (127)"});
    ParameterType* level12dB = new ParameterTypedBLevelFloat(u"dB", u"%.1f", 1, -96.0, 12.0);
    ParameterType* panLCR = new ParameterTypePan(u"LCR");
    ParameterType* text = new ParameterTypeString(u"");
    ParameterType* holdModes = new ParameterTypeStringList(3, {u"Off", u"On", u"Inherit"});
    ParameterType* keySwitchModes = new ParameterTypeStringList(2, {u"Permanent", u"Temporary"});
    ParameterType* velocityModes =
        new ParameterTypeStringList(4, {u"Note-on", u"Controller", u"Continuous", u"Ignore Range"});
    ParameterType* velocityController = new ParameterTypeInt(-1, 146, u"", u"%.0f", 1);
    ParameterType* preload = new ParameterTypeInt(0, 32, u"", u"%.0f", 1);
    ParameterType* slotPolyphony = new ParameterTypeInt(0, 128, u"", u"%.0f", 1);
    ParameterType* slotVolume = new ParameterTypeFloat(u"", u"%.2f", 2, 0.0, 1.0, 0.0f);
    ParameterType* slotMidiChannel = new ParameterTypeInt(0, 63, u"", u"%.0f", 1);
    ParameterType* slotTranspose = new ParameterTypeInt(-64, 64, u"semi", u"%.0f", 1);
    ParameterType* percent0To1 = new ParameterTypeFloat(u"%", u"%.0f", 0, 0.0, 1.0, 0.0f);
};

LayerTableTypes& tableTypes() {
    static LayerTableTypes* types = new LayerTableTypes;
    return *types;
}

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

std::vector<ParameterDef> makeSlotRows() {
    LayerTableTypes& t = tableTypes();
    return {
        tableRow(21, u"Slot Polyphony", "Voices", t.slotPolyphony, 0, 0),
        tableRow(23, u"Volume", "Vol", t.slotVolume, 0, 1),
        tableRow(24, u"Pan", "Pan", t.panLCR, 0, 0.5),
        tableRow(25, u"Mute", "Mute", t.offOn, 0x2000000, 0),
        tableRow(26, u"Solo", "Solo", t.offOn, 0x2000000, 0),
        tableRow(27, u"MIDI Channel", "Midi", t.slotMidiChannel, 0, 0),
        tableRow(28, u"Low Vel", "LowVel", t.int127, 0, 0),
        tableRow(29, u"High Vel", "HighVel", t.int127, 0, 1),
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
