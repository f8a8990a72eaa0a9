/*
 * Holds the synth's parameter table to literal expectations: order, ids, keys, titles, flags,
 * types and defaults. The tests go through `row`, which looks a parameter up by id, and
 * `plainDefault`, which converts a row's default with the row's own type, or walk the table by
 * index. The host parameters come first and the layer controller's own follow, so positions matter
 * as much as ids. The voice count and the step parameters are kept outside the main table and are
 * checked last.
 */
#include "sonvar/registry/SynthParameterTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/registry/ParameterTypeEnvTime.h"
#include "tests/sonvar/core/ParameterTypeTesting.h"
#include "tests/support/FreshProcess.h"

namespace {

using Sonvar::ParameterDef;
using sonvartest::shown;
using sonvartest::utf8;

const Sonvar::ParameterTable& table() {
    return Sonvar::synthParameterTable();
}

// A missing id is recorded as a failure and an empty row is returned, so the caller still gets a
// valid reference. `EXPECT` is used since the fatal `ASSERT` macros work only in functions that
// return void.
const ParameterDef& row(int32_t id) {
    const ParameterDef* def = Sonvar::findSynthParameter(id);
    EXPECT_NE(def, nullptr) << id;
    // Static because it is returned by reference and has to outlive the call.
    static ParameterDef none;
    return def != nullptr ? *def : none;
}

// Defaults are stored normalized; the row's type turns them into the unit a reader knows, such as
// 440 for id 1.
double plainDefault(int32_t id) {
    const ParameterDef& def = row(id);
    return def.type->toPlain(def.defaultNormalized);
}

TEST(SynthParameterTableTest, HoldsUniqueIdsInTableOrder) {
    ASSERT_EQ(table().count, Sonvar::kSynthParameterCount);
    std::set<int32_t> ids;
    // Holds strings and not the `key` pointers, so two rows with equal text clash even if their
    // literals have different addresses.
    std::set<std::string> keys;
    for (int32_t i = 0; i < table().count; ++i) {
        const ParameterDef& def = table().rows[i];
        EXPECT_TRUE(ids.insert(def.id).second) << "duplicate id " << def.id;
        EXPECT_TRUE(keys.insert(def.key).second) << "duplicate key " << def.key;
        EXPECT_NE(def.type, nullptr) << def.key;
        EXPECT_EQ(def.unitId, 0);
        EXPECT_GE(def.defaultNormalized, 0.0) << def.key;
        EXPECT_LE(def.defaultNormalized, 1.0) << def.key;
        // The lookup by id must be the exact inverse of the table's order. Index and id are not
        // the same thing: id 8 sits at index 9.
        EXPECT_EQ(Sonvar::synthParameterIndex(def.id), i);
    }
    // 2000 is the id of the voice count, which has a definition of its own outside this table. 15
    // is a gap in the numbering, with 14 and 16 in neighbouring rows.
    EXPECT_EQ(Sonvar::synthParameterIndex(2000), -1);
    EXPECT_EQ(Sonvar::synthParameterIndex(-1), -1);
    EXPECT_EQ(Sonvar::findSynthParameter(15), nullptr);

    EXPECT_STREQ(table().rows[0].key, "MasterVolume");
    EXPECT_EQ(table().rows[0].id, 0);
    // Index 392 is the last row, which agrees with the 393 rows counted by their flags further
    // down.
    EXPECT_STREQ(table().rows[392].key, "LFO2SyncMode_v1");
    EXPECT_EQ(table().rows[392].id, 133);
    // The first row after the host parameters: its index equals their number, 290, just behind
    // "ArpCtrl3Depth" at 289.
    EXPECT_EQ(Sonvar::synthParameterIndex(810), Sonvar::kSynthHostParameterCount);
    EXPECT_STREQ(table().rows[Sonvar::kSynthHostParameterCount].key, "Mod1Source");
}

// One expected row. `index` is its place in the table, and `flags` is compared as a whole value,
// so an additional bit fails too.
struct RowCase {
    int32_t id;
    int32_t index;
    const char* key;
    const char* title;
    int32_t flags;
};

TEST(SynthParameterTableTest, RowsOfEachSectionSitWhereTheyBelong) {
    // Order does not follow the ids: LFO 4's fade-in has id 637 and index 116, LFO 3's has 638 and
    // 107. A title cannot be derived from its key either, as "FilterType" is shown as "Distortion
    // Type".
    const RowCase cases[] = {
        {14, 14, "PitchKeyFollow", "Pitch Key Follow", 0x1},
        {8, 9, "Polyphony", "Polyphony", 0x0},
        {16, 15, "Osc1Octave", "Osc 1 Octave", 0x1},
        {20, 21, "Osc1Wave", "Osc 1 Waveform", 0x1},
        {621, 50, "Osc3Enable", "Osc 3 Enable", 0x1},
        {622, 51, "InputLevel", "Input Level", 0x1},
        {64, 63, "FilterType", "Distortion Type", 0x1},
        {80, 71, "Amp Level", "Level", 0x1},
        {105, 82, "DCFVelocity", "DCF Velocity", 0x1},
        {112, 83, "LFO1Waveform", "LFO 1 Waveform", 0x1},
        {638, 107, "LFO3FadeIn", "LFO 3 Fade In", 0x1},
        {637, 116, "LFO4FadeIn", "LFO 4 Fade In", 0x1},
        {680, 117, "Env3Level0", "Env3 Level 0", 0x1},
        {160, 125, "Mod1Offset", "Mod 1 Offset", 0x1},
        {191, 156, "Mod16Depth", "Mod 16 Depth", 0x1},
        {256, 157, "ModulationType", "ModFX Type", 0x1},
        {669, 223, "PhaserMix", "Phaser Mix", 0x1},
        {708, 224, "ResoEnable", "Resonator Enable", 0x1},
        {713, 229, "ResoLowLFOSource", "Resonator Low LFO Source", 0x2000001},
        {735, 245, "ResoHighCtrlSource", "Resonator High Controller Source", 0x2000001},
        {760, 247, "ResoLFO1Waveform", "Resonator LFO 1 Waveform", 0x2000001},
        {790, 265, "ResoMix", "Resonator Mix", 0x1},
        {1100, 266, "ArpEnable", "Arp Enable", 0x1},
        {1120, 289, "ArpCtrl3Depth", "Arp Ctrl3 Depth", 0x1},
        {964, 369, "Mod16ModNE", "Mod 16 ModNE", 0x1},
        {1130, 370, "ArpUserData", "Arp User Data", 0x100000},
        {1132, 372, "ArpQuantizeData", "Arp Quantize Data", 0x100000},
        {1141, 378, "ArpCtrl3Polarity", "Arp Ctrl3 Polarity", 0x0},
        {1162, 387, "ArpCtrl3ModNE", "Arp Ctrl3 ModNE", 0x0},
        {1150, 388, "EffectOrder", "Effect Order", 0x0},
        {116, 389, "LFO1SyncEnable_v1", "LFO 1 Sync Enable", 0x800000},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Sonvar::synthParameterIndex(c.id), c.index);
        const ParameterDef& def = row(c.id);
        EXPECT_STREQ(def.key, c.key);
        EXPECT_EQ(utf8(def.title.c_str()), c.title);
        EXPECT_EQ(def.flags, c.flags);
    }
}

TEST(SynthParameterTableTest, FlagCountsMatchTheRowKinds) {
    int automatable = 0, none = 0, lists = 0, data = 0, legacy = 0;
    for (int32_t i = 0; i < table().count; ++i) {
        // Matches the whole flag value, so each row falls into one group. A 0x2000001 row counts
        // under `lists` alone, although it carries bit 0x1 as well. A combination not named here
        // fails with the row's key.
        switch (table().rows[i].flags) {
        case 0x1: ++automatable; break;
        case 0x0: ++none; break;
        case 0x2000001: ++lists; break;
        case 0x100000: ++data; break;
        case 0x800000: ++legacy; break;
        default: ADD_FAILURE() << table().rows[i].key;
        }
    }
    // The five groups add up to the full table: 354 + 9 + 23 + 3 + 4 = 393.
    EXPECT_EQ(automatable, 354);
    EXPECT_EQ(lists, 9);
    EXPECT_EQ(none, 23);
    EXPECT_EQ(data, 3);
    EXPECT_EQ(legacy, 4);
}

// A default in plain units. The tolerance belongs to the row: tiny where the expected value is
// exact, wider where it is written rounded, as with 8321.17 and a tolerance of 1.0.
struct DefaultCase {
    int32_t id;
    double plain;
    double tolerance;
};

TEST(SynthParameterTableTest, DefaultsReadBackAsTheirPlainValues) {
    // The EQ rows take the EQ effect's defaults at the process's first synth controller: in a
    // process without one.
    tonaro::testing::inAFreshProcess([] {
        const DefaultCase cases[] = {
            {514, 500.0, 1e-9},     // "DelayTime"
            {4, 98.9778, 0.01},     // "GlideTime"
            {1110, 120.0, 1e-9},    // "ArpTempo"
            {1150, 1745660, 1e-6},  // "EffectOrder"
            {1, 440.0, 1e-9},       // "MasterTune"
            {9, 2.0, 1e-9},         // "PBRangeUp"
            {10, -2.0, 1e-9},       // "PBRangeDn"
            {97, 156.613, 0.01},    // "DCADecay"
            {270, 0.69, 1e-6},      // "VintEnsRate", computed
            {526, 360.0, 1e-6},     // "RevTailLowFreq", computed
            {527, 3600.0, 1e-6},    // "RevTailHighFreq", computed
            {528, 4800.0, 1e-6},    // "RevHighCutFreq", computed
            {517, 15000.0, 1e-9},   // "DelayFilter"
            {644, 1.05, 1e-9},      // "EqLowQ"
            {643, 248.833, 0.1},    // "EqLowFreq"
            {655, 8321.17, 1.0},    // "EqHighFreq"
            {1121, 138.0, 1e-9},    // "ArpVelCtrl"
            {1114, 50.0, 1e-9},     // "ArpGateScale"
            {1115, 100.0, 1e-9},    // "ArpVelScale"
            {710, 150.0, 0.01},     // "ResoLowCutoff"
            {720, 600.0, 0.01},     // "ResoMidCutoff"
            {730, 2400.0, 0.01},    // "ResoHighCutoff"
        };
        for (const DefaultCase& c : cases) {
            SCOPED_TRACE(c.id);
            EXPECT_NEAR(plainDefault(c.id), c.plain, c.tolerance);
        }
        // For the computed defaults the stored number is checked as well as the plain one, since
        // the same plain value could come from another range. 0.6276 stands for 360 in row 526,
        // while 0.2553 stands for 3600 in row 527.
        EXPECT_NEAR(row(270).defaultNormalized, 0.426, 0.0005);
        EXPECT_NEAR(row(526).defaultNormalized, 0.6276, 0.0001);
        EXPECT_NEAR(row(527).defaultNormalized, 0.2553, 0.0001);
        EXPECT_NEAR(row(528).defaultNormalized, 0.7618, 0.0001);
    });
}

TEST(SynthParameterTableTest, ListDefaultsNameTheirEntries) {
    struct ListCase {
        int32_t id;
        const char* text;
    };
    // The expected text depends on both the default and the type's entries, so a list whose
    // entries are reordered without moving the default fails here.
    const ListCase cases[] = {
        {12, "8"},          {19, "Single"},    {25, "On"},         {41, "On"},     {621, "Off"},
        {115, "1/4"},       {264, "1/4"},      {1111, "1/16"},     {1108, "Arp"},  {723, "LFO 2"},
        {733, "LFO 3"},     {715, "Arp Ctrl 1"}, {5, "Last"},      {65, "LP24"},   {26, "Free Phase"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(shown(*row(c.id).type, row(c.id).defaultNormalized), c.text);
    }
}

TEST(SynthParameterTableTest, LfoRetriggersDifferBetweenZoneAndModuleLfos) {
    for (int32_t id : {141, 143}) {
        // `itemCount` is read from the string list class, so the cast both checks the type's class
        // and gives access to the count.
        auto* list = dynamic_cast<Sonvar::ParameterTypeStringList*>(row(id).type);
        ASSERT_NE(list, nullptr) << id;
        EXPECT_EQ(list->itemCount(), 3) << id;
    }
    // These two share one type object with a single step, that is two values, where 141 and 143
    // offer three entries.
    EXPECT_EQ(row(630).type, row(636).type);
    EXPECT_EQ(row(630).type->stepCount(), 1);
    EXPECT_EQ(shown(*row(630).type, 1), "On");
}

TEST(SynthParameterTableTest, EnvelopeTimesShareOneEnvTimeType) {
    // The rows are compared with this one pointer, so a second type with the same range would not
    // pass.
    Sonvar::ParameterType* envTime = Sonvar::synthParameterTypes().envTime;
    for (int32_t id : {96, 97, 99, 100, 101, 103, 681, 683, 685}) EXPECT_EQ(row(id).type, envTime) << id;
    EXPECT_TRUE(row(1130).type->isTypeOf("ParameterTypeUsrArpDataVintarro"));
    EXPECT_EQ(row(1131).type->getValueKind(), Sonvar::ParameterType::kKindString);
}

TEST(SynthParameterTableTest, PlugLevelRowsSwapNumVoicesTitleAndKey) {
    const ParameterDef& voices = Sonvar::synthNumVoicesParameter();
    EXPECT_EQ(voices.id, 2000);
    // Title and key stand the other way round from the usual rows: here the key has the space,
    // while "Osc1Octave" is a key with the title "Osc 1 Octave".
    EXPECT_EQ(utf8(voices.title.c_str()), "NumVoices");
    EXPECT_STREQ(voices.key, "Num Voices");
    EXPECT_EQ(voices.flags, 0x2);
    // The top is 1024, and halfway gives 0.5 * 1024 = 512, shown without decimals.
    EXPECT_DOUBLE_EQ(voices.type->toPlain(1.0), 1024.0);
    EXPECT_EQ(shown(*voices.type, 0.5), "512");

    // `key` is compared with the title too, as the step rows use one text for both.
    struct StepCase {
        int32_t id;
        const char* key;
        double plain;
    };
    const StepCase steps[] = {{1, "Active", 0}, {2, "Velocity", 127}, {3, "Length", 1.0},  {4, "Transpose", 0},
                              {5, "Control1", 0}, {6, "Control2", 0}, {7, "Control3", 0}, {8, "SelKey", 0},
                              {9, "Legato", 0}};
    // A separate table with its own numbering: id 1 is "Active" here and the master tuning in the
    // main table.
    const Sonvar::ParameterTable& stepTable = Sonvar::synthStepParameterTable();
    ASSERT_EQ(stepTable.count, 9);
    for (int32_t i = 0; i < 9; ++i) {
        const ParameterDef& def = stepTable.rows[i];
        SCOPED_TRACE(steps[i].key);
        // The ids run from 1 in table order, so the row at index `i` has id `i` + 1.
        EXPECT_EQ(def.id, steps[i].id);
        EXPECT_STREQ(def.key, steps[i].key);
        EXPECT_EQ(utf8(def.title.c_str()), steps[i].key);
        EXPECT_EQ(def.flags, 0x1);
        EXPECT_NEAR(def.type->toPlain(def.defaultNormalized), steps[i].plain, 1e-6);
    }
    // Ends of the ranges, picked by index, which is one less than the id: row 3 is "Transpose"
    // with its lowest value, row 7 "SelKey" and row 2 "Length" with their highest. The length
    // reaches 32 although its default is 1.
    EXPECT_EQ(shown(*stepTable.rows[3].type, 0.0), "-36");
    EXPECT_EQ(shown(*stepTable.rows[7].type, 1.0), "A");
    EXPECT_EQ(shown(*stepTable.rows[2].type, 1.0), "32.00");
}

} // namespace
