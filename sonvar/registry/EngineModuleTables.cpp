#include "sonvar/registry/EngineModuleTables.h"

#include <string>
#include <vector>

#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeMask.h"
#include "sonvar/core/ParameterTypeMidiController.h"
#include "sonvar/core/ParameterTypeOffOn.h"
#include "sonvar/core/ParameterTypePan.h"
#include "sonvar/core/ParameterTypeRAMSaveData.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/core/ParameterTypedBLevelFloat.h"

namespace Sonvar {

namespace {

constexpr int32_t kTableMonitoredReadOnly = 0xA00002;

/** The shared types of the two tables; they live as long as the process. */
struct EngineTableTypes {
    ParameterType* level12dB = new ParameterTypedBLevelFloat(u"dB", u"%.1f", 1, -96.0, 12.0);
    ParameterType* cent100 = new ParameterTypeFloat(u"cent", u"%.0f", 0, -100.0, 100.0, 1.0f);
    ParameterType* decibel96 = new ParameterTypeFloat(u"dB", u"%.1f", 1, -96.0, 0.0, 0.0f);
    ParameterType* offOn = new ParameterTypeOffOn;
    ParameterType* mask = new ParameterTypeMask;
    ParameterType* panLCR = new ParameterTypePan(u"LCR");
    ParameterType* maxVoices = new ParameterTypeInt(1, 1024, u"", u"%.0f", 1);
    ParameterType* maxCpu = new ParameterTypeInt(10, 100, u"", u"%.0f", 1);
    ParameterType* soloCount = new ParameterTypeInt(0, 5000, u"", u"%.0f", 1);
    ParameterType* hardSteal = new ParameterTypeInt(5, 100, u"", u"%.0f", 1);
    ParameterType* faderPos = new ParameterTypeInt(0, 8, u"", u"%.0f", 1);
    ParameterType* latchController = new ParameterTypeMidiController(true, u"", u"-");
    ParameterType* ramSave = new ParameterTypeRAMSaveData;
    ParameterType* busTypes = new ParameterTypeStringList(5, {u"Bus", u"Aux 1", u"Aux 2", u"Aux 3", u"Aux 4"});
    ParameterType* soloGroups = makeSoloGroups();

    static ParameterType* makeSoloGroups() {
        static std::u16string names[32];
        static const char16_t* items[33] = {}; // null-terminated
        for (int32_t i = 0; i < 32; ++i) {
            const std::string digits = std::to_string(i + 1);
            names[i].assign(digits.begin(), digits.end());
            items[i] = names[i].c_str();
        }
        return new ParameterTypeStringList(32, items);
    }
};

EngineTableTypes& engineTableTypes() {
    static EngineTableTypes* types = new EngineTableTypes;
    return *types;
}

std::vector<ParameterDef> makeInstanceRows() {
    EngineTableTypes& t = engineTableTypes();
    return {
        tableRow(10, u"Volume", "Vol", t.level12dB, 0, 0.5),
        tableRow(11, u"Tune", "Tune", t.cent100, 0, 0.5),
        tableRow(20, u"MaxVoices", "MaxVoices", t.maxVoices, 0, 0.1241446725317693),
        tableRow(21, u"MaxCPU", "MaxCPU", t.maxCpu, 0, 8.0 / 9.0),
        tableRow(22, u"ZoneSoloCount", "ZoneSoloCount", t.soloCount, 0x40000000, 0),
        tableRow(23, u"LayerSoloCount", "LayerSoloCount", t.soloCount, 0x40000000, 0),
        tableRow(24, u"SlotSoloCount", "SlotSoloCount", t.soloCount, 0x40000000, 0),
        tableRow(25, u"Eco Mode", "EcoMode", t.offOn, 0, 0),
        tableRow(26, u"Hard Steal Time", "VoiceFadeOut", t.hardSteal, 0, 0),
        tableRow(27, u"Latch Controller", "LatchResetController", t.latchController, 0, 0),
        tableRow(28, u"Latch Reset", "HoldReset", t.offOn, 0, 0),
        tableRow(29, u"Note On To Note Off Velocity", "NoteOnVelToNoteOff", t.offOn, 0, 0),
        tableRow(30, u"Enable NRPN", "EnableNRPN", t.offOn, 0, 0),
        tableRow(98, u"MidiReset", "MidiReset", t.offOn, 0, 0),
        tableRow(99, u"Bypass", "Bypass", t.offOn, 0x10000, 0),
        tableRow(100, u"BypassMask", "BypassMask", t.mask, 0, 0),
        tableRow(101, u"RAM save data", "RAMSaveData", t.ramSave, 0x500000, 0),
    };
}

std::vector<ParameterDef> makeBusRows() {
    EngineTableTypes& t = engineTableTypes();
    static const char16_t* const kLevelTitles[8] = {u"VU Level 0", u"VU Level 1", u"VU Level 2", u"VU Level 3",
                                                    u"VU Level 4", u"VU Level 5", u"VU Level 6", u"VU Level 7"};
    static const char* const kLevelKeys[8] = {"VULevel0", "VULevel1", "VULevel2", "VULevel3",
                                              "VULevel4", "VULevel5", "VULevel6", "VULevel7"};
    static const char16_t* const kPeakTitles[8] = {u"VU Peak Level 0", u"VU Peak Level 1", u"VU Peak Level 2",
                                                   u"VU Peak Level 3", u"VU Peak Level 4", u"VU Peak Level 5",
                                                   u"VU Peak Level 6", u"VU Peak Level 7"};
    static const char* const kPeakKeys[8] = {"VUPeakLevel0", "VUPeakLevel1", "VUPeakLevel2", "VUPeakLevel3",
                                             "VUPeakLevel4", "VUPeakLevel5", "VUPeakLevel6", "VUPeakLevel7"};
    std::vector<ParameterDef> rows = {
        tableRow(10, u"Level", "Vol", t.level12dB, 0, 0.5),
        tableRow(11, u"Pan", "Pan", t.panLCR, 0, 0.5),
        tableRow(12, u"Bus Mute", "Mute", t.offOn, 0x2000000, 0),
        tableRow(13, u"Bus Solo", "Solo", t.offOn, 0x2000000, 0),
        tableRow(14, u"Fader Pos", "FaderPos", t.faderPos, 0x40000000, 0),
        tableRow(15, u"Use Slot Gain", "UseSlotGain", t.offOn, 0x42000000, 0),
    };
    for (int32_t n = 0; n < 8; ++n)
        rows.push_back(tableRow(16 + n, kLevelTitles[n], kLevelKeys[n], t.decibel96,
                                kTableMonitoredReadOnly | (n >= 6 ? 0x40000000 : 0), 0));
    rows.push_back(tableRow(24, u"BypassMask", "BypassMask", t.mask, 0x40000000, 0));
    for (int32_t n = 0; n < 8; ++n)
        rows.push_back(tableRow(25 + n, kPeakTitles[n], kPeakKeys[n], t.decibel96,
                                kTableMonitoredReadOnly | (n >= 6 ? 0x40000000 : 0), 0));
    rows.push_back(tableRow(33, u"VU Peak Reset", "VUPeakReset", t.offOn, 0x1800000, 0));
    rows.push_back(tableRow(34, u"Bus Type", "BusType", t.busTypes, 0x2000000, 0));
    rows.push_back(tableRow(35, u"Bus Solo Group 1", "BusSoloGrp1", t.soloGroups, 0x42000000, 0));
    rows.push_back(tableRow(36, u"Bus Solo Group 2", "BusSoloGrp2", t.soloGroups, 0x42000000, 0));
    rows.push_back(tableRow(37, u"Bypass Implicit Solo", "BypassImplicitSolo", t.offOn, 0x42000000, 0));
    return rows;
}

} // namespace

ParameterDef tableRow(int32_t id, const char16_t* title, const char* key, ParameterType* type, int32_t flags,
                      double defaultNormalized) {
    ParameterDef row;
    row.set(id, title, key, type, 0, flags, defaultNormalized, 0.0);
    return row;
}

const ParameterDef* ParameterTable::find(int32_t id) const {
    for (int32_t i = 0; i < count; ++i) {
        if (rows[i].id == id) return &rows[i];
    }
    return nullptr;
}

double ParameterTable::toPlain(int32_t id, double normalized) const {
    const ParameterDef* row = find(id);
    return row != nullptr && row->type != nullptr ? row->type->toPlain(normalized) : normalized;
}

const ParameterTable& instanceParameterTable() {
    static const std::vector<ParameterDef>* rows = new std::vector<ParameterDef>(makeInstanceRows());
    static const ParameterTable table{rows->data(), int32_t(rows->size())};
    return table;
}

const ParameterTable& busParameterTable() {
    static const std::vector<ParameterDef>* rows = new std::vector<ParameterDef>(makeBusRows());
    static const ParameterTable table{rows->data(), int32_t(rows->size())};
    return table;
}

} // namespace Sonvar
