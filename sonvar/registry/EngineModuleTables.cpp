/*
 * Builds the parameter tables of the instance and bus modules and supplies the row helpers that
 * other tables use too. Each accessor goes through tableOnce, which runs its row builder on first
 * use and keeps the resulting vector for good. The builders take their parameter types from one
 * shared set and make rows with tableRow, or with numberedRow for runs such as the VU levels.
 * Lookups then scan the finished rows by id.
 */
#include "sonvar/registry/EngineModuleTables.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "sonvar/assignments/ParameterTypeRAMSaveData.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeMidiController.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/registry/NamedParameterTypes.h"
#include "sonvar/registry/SharedParameterTypes.h"

namespace Sonvar {

namespace {

constexpr int32_t kTableMonitoredReadOnly = 0xA00002;

/** The shared types of the two tables; they live as long as the process. */
struct EngineTableTypes {
    // Must stay the first member: members are initialised in declaration order, and the pointers
    // below are read through this reference.
    const SharedParameterTypes& shared = sharedParameterTypes();
    ParameterType* level12dB = shared.typeLevel12dB;
    ParameterType* cent100 = shared.typeCent100;
    ParameterType* decibel96 = shared.typeDecibel96;
    ParameterType* offOn = shared.typeOffOn;
    ParameterType* mask = shared.typeMask;
    ParameterType* panLCR = shared.typePanLCR;
    ParameterType* maxVoices = new ParameterTypeInt(1, 1024, u"", u"%.0f", 1);
    ParameterType* maxCpu = new ParameterTypeInt(10, 100, u"", u"%.0f", 1);
    ParameterType* soloCount = new ParameterTypeInt(0, 5000, u"", u"%.0f", 1);
    ParameterType* hardSteal = new ParameterTypeInt(5, 100, u"", u"%.0f", 1);
    ParameterType* faderPos = new ParameterTypeInt(0, 8, u"", u"%.0f", 1);
    ParameterType* latchController = new ParameterTypeMidiController(true, u"", u"-");
    ParameterType* ramSave = new ParameterTypeRAMSaveData;
    ParameterType* busTypes = new ParameterTypeStringList(5, {u"Bus", u"Aux 1", u"Aux 2", u"Aux 3", u"Aux 4"});
    ParameterType* soloGroups = makeNumberedList(1, 32, nullptr, nullptr);
};

EngineTableTypes& engineTableTypes() {
    // Allocated once and never freed, because the rows of both tables keep pointing at these
    // types. Initialisation of the local static is thread-safe, so two tables may be built at the
    // same time.
    static EngineTableTypes* types = new EngineTableTypes;
    return *types;
}

// Defaults are normalized, so a plain default has to be converted to its place in the range. On a
// linear scale MaxVoices gets 127/1023 = 0.12414..., which is 128 in 1..1024, and MaxCPU gets
// 80/90 = 8/9, which is 90 in 10..100. Changing a range above without its default here shifts the
// plain default.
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

// Ids run from 10 to 37 without a gap: six single rows, VU levels 16-23, the mask at 24, VU peaks
// 25-32, then five more single rows. Lengthening either run of eight would collide with the id
// that follows it.
std::vector<ParameterDef> makeBusRows() {
    EngineTableTypes& t = engineTableTypes();
    std::vector<ParameterDef> rows = {
        tableRow(10, u"Level", "Vol", t.level12dB, 0, 0.5),
        tableRow(11, u"Pan", "Pan", t.panLCR, 0, 0.5),
        tableRow(12, u"Bus Mute", "Mute", t.offOn, 0x2000000, 0),
        tableRow(13, u"Bus Solo", "Solo", t.offOn, 0x2000000, 0),
        tableRow(14, u"Fader Pos", "FaderPos", t.faderPos, 0x40000000, 0),
        tableRow(15, u"Use Slot Gain", "UseSlotGain", t.offOn, 0x42000000, 0),
    };
    // Numbering starts at 0, giving "VULevel0" to "VULevel7". The last two, ids 22 and 23, carry
    // an additional flag bit, as do 31 and 32 in the peak run.
    for (int32_t n = 0; n < 8; ++n)
        rows.push_back(numberedRow(16 + n, "VU Level", "VULevel", n, t.decibel96,
                                   kTableMonitoredReadOnly | (n >= 6 ? 0x40000000 : 0), 0));
    rows.push_back(tableRow(24, u"BypassMask", "BypassMask", t.mask, 0x40000000, 0));
    for (int32_t n = 0; n < 8; ++n)
        rows.push_back(numberedRow(25 + n, "VU Peak Level", "VUPeakLevel", n, t.decibel96,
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

const char* keptKey(const std::string& text) {
    static std::mutex lock;
    static std::deque<std::string>* keys = new std::deque<std::string>; // stable addresses
    // The lock covers both the append and the c_str call. Appending to a deque leaves existing
    // strings where they are; a vector could move them and invalidate short keys stored inside the
    // string objects. Equal texts are not merged, so each call adds an entry.
    std::lock_guard<std::mutex> locked(lock);
    return keys->emplace_back(text).c_str();
}

std::u16string numberedTitle(const char* stem, int32_t n) {
    const std::string text = std::string(stem) + " " + std::to_string(n);
    // Widens char by char without decoding UTF-8, so stems have to be plain ASCII.
    return std::u16string(text.begin(), text.end());
}

ParameterDef numberedRow(int32_t id, const char* titleStem, const char* keyStem, int32_t n, ParameterType* type,
                         int32_t flags, double defaultNormalized) {
    // The joined string is a temporary, so the row needs the kept copy. For "VU Level", "VULevel"
    // and 0 the key is "VULevel0" and the title "VU Level 0"; with a null title stem, "QC" and 3
    // give "QC3" for both.
    const char* key = keptKey(keyStem + std::to_string(n));
    const std::u16string title = titleStem != nullptr ? numberedTitle(titleStem, n) : std::u16string(key, key + std::strlen(key));
    return tableRow(id, title.c_str(), key, type, flags, defaultNormalized);
}

// Ids have gaps and don't start at 0, so they can't serve as indexes. The first match wins, and an
// empty table gives null.
const ParameterDef* ParameterTable::find(int32_t id) const {
    for (int32_t i = 0; i < count; ++i) {
        if (rows[i].id == id) return &rows[i];
    }
    return nullptr;
}

double ParameterTable::toPlain(int32_t id, double normalized) const {
    const ParameterDef* row = find(id);
    // An unknown id passes the value through just like a row without a type, so the result alone
    // doesn't reveal a wrong id.
    return row != nullptr && row->type != nullptr ? row->type->toPlain(normalized) : normalized;
}

const ParameterTable& instanceParameterTable() {
    // The lambda is needed even though it only forwards. Passing makeInstanceRows and makeBusRows
    // directly would give both calls the same function pointer type, hence one tableOnce
    // instantiation, and whichever table was asked for second would get the other's rows.
    return tableOnce([] { return makeInstanceRows(); });
}

const ParameterTable& busParameterTable() {
    return tableOnce([] { return makeBusRows(); });
}

} // namespace Sonvar
