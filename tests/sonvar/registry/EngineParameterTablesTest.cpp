// The engine's parameter tables against their rows: counts, ids and order, keys, flags, types and
// defaults, the layouts built from them and the start-up list.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "brimvale/base/Binding/Value.h"
#include "brimvale/base/String.h"
#include "sonvar/core/ComponentLayout.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/AmpFilterEnvelopeTables.h"
#include "sonvar/registry/DocumentClassIds.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "sonvar/registry/EngineModuleTables.h"
#include "sonvar/registry/LayerComponentTables.h"
#include "sonvar/registry/LayerSlotLayouts.h"
#include "sonvar/registry/ModulatorParameterTables.h"
#include "sonvar/registry/NamedParameterTypes.h"
#include "sonvar/registry/OscillatorParameterTables.h"
#include "sonvar/registry/PhraseModuleTables.h"
#include "sonvar/registry/SharedParameterTypes.h"
#include "sonvar/registry/SlotLayerTables.h"
#include "sonvar/registry/StartupTables.h"
#include "sonvar/registry/SynthZoneTables.h"
#include "sonvar/registry/VariationGroupTables.h"
#include "sonvar/registry/VoiceParameterTables.h"
#include "sonvar/voice/Filter.h"
#include "sonvar/voice/LFO.h"
#include "sonvar/voice/ModulationMatrix.h"
#include "sonvar/voice/PhrasorAlgo.h"
#include "sonvar/voice/PhrasorArpeggio.h"
#include "sonvar/voice/PhrasorLayout.h"
#include "sonvar/voice/SynthZoneProcessor.h"
#include "tests/sonvar/core/ParameterTypeTesting.h"

namespace {

using Sonvar::ParameterDef;
using Sonvar::ParameterTable;
using Sonvar::ParameterType;
using sonvartest::shown;
using sonvartest::utf8;

// The flag bits a table row may carry. The start-up test rejects a row with any other bit, so a
// new flag has to be added here as well.
constexpr int32_t kKnownFlags = 0x1 | 0x2 | 0x8000 | 0x10000 | 0x100000 | 0x200000 | 0x400000 | 0x800000 |
                                0x1000000 | 0x2000000 | 0x4000000 | 0x8000000 | 0x10000000 | 0x20000000 | 0x40000000;

// Finds a row that must exist. A missing id throws with its number, so callers can use the
// reference without a null check and the test fails with a readable message.
const ParameterDef& row(const ParameterTable& table, int32_t id) {
    const ParameterDef* found = table.find(id);
    if (found == nullptr) throw std::runtime_error("no row " + std::to_string(id));
    return *found;
}

/** The text a table row's type shows for its default. */
std::string defaultText(const ParameterTable& table, int32_t id) {
    const ParameterDef& r = row(table, id);
    return shown(*r.type, r.defaultNormalized);
}

// Turns a row's stored default, which lies between 0 and 1, into the plain value its type gives.
// This lets the tests state defaults as 22000 or -1.
double defaultPlain(const ParameterTable& table, int32_t id) {
    const ParameterDef& r = row(table, id);
    return r.type->toPlain(r.defaultNormalized);
}

// The text is converted to its wide form first, because it is read as UTF-16 below. An empty text
// is replaced by an empty literal and never asked for its characters.
std::string textOf(Brimvale::Binding::Value& value) {
    Brimvale::String text;
    value.toString(text);
    text.toWideString();
    return utf8(text.isEmpty() ? u"" : text.text16());
}

/** The text a new value object of a row shows (its default). */
std::string valueText(const ParameterTable& table, int32_t id) {
    // The caller owns the new value object. Its text is copied into a string before the object is
    // released.
    Brimvale::Binding::Value* value = row(table, id).createValue();
    const std::string text = textOf(*value);
    value->release();
    return text;
}

// Steps lie between entries, so a list with 16 entries has 15 steps. This holds for list types and
// says nothing useful about continuous ones.
int32_t entries(const ParameterType& list) {
    return list.stepCount() + 1;
}

// The ids are kept in row order and not sorted, because the order is itself part of what the tests
// check.
std::vector<int32_t> ids(const ParameterTable& table) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < table.count; ++i) out.push_back(table.rows[i].id);
    return out;
}

/** `first`..`last` appended to `out`. */
std::vector<int32_t> run(std::vector<int32_t> out, int32_t first, int32_t last) {
    // Both ends are included, and a last id below the first adds nothing. The vector is taken by
    // value and returned so that calls can be nested: run({10, 11}, 20, 30) gives 10, 11 and then
    // 20 to 30.
    for (int32_t id = first; id <= last; ++id) out.push_back(id);
    return out;
}

// A class id next to the four words it is expected to consist of.
struct ClassIdCase {
    Brimvale::FUID id;
    uint32_t words[4];
};

/** Each id is the one its four words make. */
void expectClassIds(std::initializer_list<ClassIdCase> cases) {
    // On failure the first word is printed in hex, which is enough to find the case in the list.
    for (const ClassIdCase& c : cases)
        EXPECT_EQ(c.id, Brimvale::FUID(c.words[0], c.words[1], c.words[2], c.words[3])) << std::hex << c.words[0];
}

// The start-up list

TEST(ModuleTableListTest, EveryTableIsListedOnceWithItsRowCountAndWellFormedRows) {
    // Two sets are needed: one catches a table listed twice under different names, the other a
    // name given to two tables.
    std::set<const ParameterTable*> seen;
    std::set<std::string> names;
    for (const Sonvar::ModuleTableEntry& entry : Sonvar::moduleTableList()) {
        const ParameterTable& table = entry.table();
        EXPECT_TRUE(seen.insert(&table).second) << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        // The listed row count is written down separately from the table, so adding or removing a
        // row means changing both places.
        ASSERT_EQ(table.count, entry.rows) << entry.name;
        // Ids must be unique within one table only, hence a new set for each. Different tables
        // reuse the same small numbers.
        std::set<int32_t> unique;
        for (int32_t i = 0; i < table.count; ++i) {
            const ParameterDef& r = table.rows[i];
            const std::string where = std::string(entry.name) + " row " + std::to_string(r.id);
            EXPECT_TRUE(unique.insert(r.id).second) << where;
            EXPECT_GE(r.id, 0) << where;
            // An id must fit into 16 bits because the layouts combine it as group << 16 | id. A
            // larger one would spill into the group number and could name another group's
            // parameter.
            EXPECT_LT(r.id, 0x10000) << where;
            ASSERT_NE(r.key, nullptr) << where;
            EXPECT_NE(r.key[0], '\0') << where;
            EXPECT_FALSE(r.title.empty()) << where;
            EXPECT_TRUE(r.shortTitle.empty()) << where;
            EXPECT_NE(r.type, nullptr) << where;
            EXPECT_EQ(r.unitId, 0) << where;
            // Clears the known bits, so anything left over is a flag that is not in kKnownFlags.
            EXPECT_EQ(r.flags & ~kKnownFlags, 0) << where;
            EXPECT_GE(r.defaultNormalized, 0.0) << where;
            EXPECT_LE(r.defaultNormalized, 1.0) << where;
            // Bit 0x8000000 marks a row with a step size of its own, such as the quick controls
            // with 0.5. Without it the step size has to stay 0, or the row would carry a value
            // that its flags do not announce.
            if ((r.flags & 0x8000000) == 0) {
                EXPECT_EQ(r.stepSize, 0.0) << where;
            }
        }
    }
    // Agrees with the counts by kind in the next test: 5 + 12 + 5 + 2 + 4 + 5 = 33. A new table
    // changes this number and one of those.
    EXPECT_EQ(seen.size(), 33u);
}

TEST(ModuleTableListTest, ListsEachKindOfModule) {
    using K = Sonvar::ModuleKind;
    // One counter for each kind, with the kind's numeric value as the index. The array must grow
    // with the enumeration if a kind is added.
    int32_t counts[6] = {};
    for (const Sonvar::ModuleTableEntry& entry : Sonvar::moduleTableList()) ++counts[int32_t(entry.kind)];
    EXPECT_EQ(counts[int32_t(K::kModule)], 5);
    EXPECT_EQ(counts[int32_t(K::kVoiceComponent)], 12);
    EXPECT_EQ(counts[int32_t(K::kLayerComponent)], 5);
    EXPECT_EQ(counts[int32_t(K::kMatrixRow)], 2);
    EXPECT_EQ(counts[int32_t(K::kMidiModule)], 4);
    EXPECT_EQ(counts[int32_t(K::kEffectModule)], 5);
}

// Compares complete id sequences, so a row that is added, lost or moved fails the test. The order
// counts: the amplifier lists 40 to 51 before 20 to 24, and the reverb starts with 13, 1, 0.
TEST(ModuleTableListTest, RowsKeepTheirListedOrderWhereIdsDoNotAscend) {
    struct Case {
        const char* name;
        const ParameterTable& table;
        std::vector<int32_t> ids;
    };
    // Nested runs read from the inside out. For the envelope-like short tables the ids are written
    // in full, while longer tables use runs and some get their remaining ids further down.
    const Case cases[] = {
        {"oscillator", Sonvar::oscParameterTable(), {1, 2, 3, 4, 5, 6, 7, 8, 10, 30, 31, 32, 33}},
        {"pitch", Sonvar::pitchParameterTable(), {1, 2, 3, 10, 11, 12, 20, 21, 30, 31}},
        {"ring modulator", Sonvar::ringModulatorParameterTable(), {1, 2, 3, 10}},
        {"filter", Sonvar::filterParameterTable(),
         run(run(run({}, 1, 8), 49, 55), 60, 61)},
        {"amplifier", Sonvar::amplifierParameterTable(),
         run(run(run({1, 4, 10, 11}, 40, 51), 20, 24), 30, 34)},
        {"envelope", Sonvar::envelopeParameterTable(),
         {1, 2, 3, 10, 11, 15, 16, 17, 20, 30, 31, 32, 33, 40, 41, 42, 43, 44, 50, 100}},
        {"LFO", Sonvar::lfoParameterTable(), {1, 2, 3, 10, 11, 12, 13, 14, 20, 21, 15, 4, 5, 6, 22}},
        {"step modulator", Sonvar::stepModulatorParameterTable(), run(run({}, 1, 8), 11, 42)},
        {"XLFO", Sonvar::xlfoParameterTable(), run({}, 1, 37)},
        {"modulation source", Sonvar::modulationSourceParameterTable(), {1, 2, 3, 4, 5, 6, 7, 8, 10, 12}},
        {"modulation destination", Sonvar::modulationDestinationParameterTable(), {1, 2, 10}},
        {"voice control", Sonvar::voiceControlParameterTable(),
         run(run(run({}, 1, 11), 13, 23), 25, 32)},
        {"send gains", Sonvar::sendGainsParameterTable(), {1, 2, 3, 4, 101, 102, 103, 104}},
        {"quick controls", Sonvar::quickControlParameterTable(), run(run(run({}, 1, 11), 100, 110), 200, 200)},
        {"SNA control", Sonvar::snaControlParameterTable(), run({}, 1, 9)},
        {"variation groups", Sonvar::variationGroupsParameterTable(), run({1}, 101, 116)},
        {"MIDI-controller filter", Sonvar::midiControllerFilterParameterTable(), run({}, 1, 10)},
        {"layer", Sonvar::layerParameterTable(),
         run(run({}, 21, 39), 41, 41)},
        {"instance", Sonvar::instanceParameterTable(), run({10, 11}, 20, 30)},
        {"bus", Sonvar::busParameterTable(), run({}, 10, 37)},
        {"zone", Sonvar::synthZoneParameterTable(), run(run({1}, 10, 14), 100, 107)},
        {"slot", Sonvar::slotParameterTable(), {21, 23, 24, 25, 26, 27, 28, 29, 30, 31, 34, 35, 36, 37}},
        {"voice manager", Sonvar::voiceManagerParameterTable(),
         {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 20, 21, 22, 23, 24, 25, 26}},
        {"mono LFO", Sonvar::monoLfoParameterTable(), {1, 2, 3, 20, 21, 4, 5, 6, 50, 100}},
        {"event recorder", Sonvar::eventRecorderParameterTable(), {1, 2, 3}},
        {"reverb", Sonvar::reverbParameterTable(), run(run(run({13, 1, 0}, 2, 12), 14, 19), 21, 24)},
        {"gain", Sonvar::gainParameterTable(), {1, 3, 4, 5, 6, 7, 8}},
        {"chorus/flanger", Sonvar::chorusFlangerParameterTable(), run({}, 1, 18)},
        {"ensemble", Sonvar::vintageEnsembleParameterTable(), run({}, 1, 15)},
    };
    // Tails that the runs above do not reach.
    std::vector<int32_t> filter = cases[3].ids;
    // The filter's sequence starts from the fourth case, taken by position, so a case inserted
    // before it would have to change that index. The finished order is 1 to 8, 49 to 55, 60, 61,
    // 63, 64, 12 to 22 and 40 to 42.
    for (int32_t id : {63, 64}) filter.push_back(id);
    filter = run(filter, 12, 22);
    for (int32_t id : {40, 41, 42}) filter.push_back(id);
    // The tails are chosen by the case's name. A renamed case would lose its tail here and then
    // fail the comparison.
    for (const Case& c : cases) {
        std::vector<int32_t> expected = c.ids;
        const std::string name = c.name;
        if (name == "filter") expected = filter;
        if (name == "voice control") expected.push_back(40);
        if (name == "quick controls") expected = run(expected, 300, 310);
        // With this tail the layer has 19 + 1 + 14 = 34 rows, the first number in the sum the
        // layer layout's size is checked against further down.
        if (name == "layer") {
            for (int32_t id : {50, 51, 52, 55, 57, 58, 59, 60, 61, 62, 63, 70, 71, 72}) expected.push_back(id);
        }
        if (name == "instance") {
            for (int32_t id : {98, 99, 100, 101}) expected.push_back(id);
        }
        if (name == "zone") {
            for (int32_t id : {110, 111, 120, 121, 122, 130}) expected.push_back(id);
            // Appends four runs one after another: 200 to 203, 210 to 213, 220 to 226 and 230 to
            // 236.
            expected = run(run(run(run(expected, 200, 203), 210, 213), 220, 226), 230, 236);
            for (int32_t id : {250, 251, 300, 310, 311, 320}) expected.push_back(id);
        }
        EXPECT_EQ(ids(c.table), expected) << c.name;
    }
    // Two ids inside gaps: the oscillator goes from 8 to 10 and the filter from 61 to 63. A search
    // must answer null there and not the nearest row.
    EXPECT_EQ(Sonvar::oscParameterTable().find(9), nullptr);
    EXPECT_EQ(Sonvar::filterParameterTable().find(62), nullptr);
}

TEST(ModuleTableListTest, BuildingStopsCleanlyWhenARowFails) {
    // The rows made before the failure are freed with their vector (the leak check sees them); the
    // table is built again on the next call.
    static int attempts = 0;
    // The counter is static, so the lambda can use it without a capture and it keeps its value
    // from one call to the next.
    const auto make = [] {
        std::vector<ParameterDef> rows;
        rows.push_back(Sonvar::tableRow(1, u"First", "First", Sonvar::sharedParameterTypes().typeOffOn, 0, 0));
        // The first call sees 0, leaves 1 and throws with one row already made. The second sees 1,
        // leaves 2 and goes on to the second row.
        if (attempts++ == 0) throw std::runtime_error("no type");
        rows.push_back(Sonvar::tableRow(2, u"Second", "Second", Sonvar::sharedParameterTypes().typeOffOn, 0, 1));
        return rows;
    };
    EXPECT_THROW(Sonvar::tableOnce(make), std::runtime_error);
    const ParameterTable& table = Sonvar::tableOnce(make);
    EXPECT_EQ(table.count, 2);
    // The third call returns the table already built without running the lambda again, so the
    // counter stays at 2.
    EXPECT_EQ(&Sonvar::tableOnce(make), &table);
    EXPECT_EQ(attempts, 2);
}

// Oscillator, noise, ring modulator and pitch

TEST(OscillatorTablesTest, RowsReadAsTheirPlainDefaultsAndTexts) {
    const ParameterTable& osc = Sonvar::oscParameterTable();
    EXPECT_EQ(defaultText(osc, 1), "Sine");
    EXPECT_EQ(entries(*row(osc, 1).type), 16);
    // The normalised value 1.0 selects the last entry of a list, so this line and the count above
    // fix both the length of the list and its end.
    EXPECT_EQ(shown(*row(osc, 1).type, 1.0), "Square XOR");
    EXPECT_EQ(row(osc, 1).flags, 0x2000000);
    EXPECT_EQ(defaultText(osc, 10), "33");
    EXPECT_EQ(std::string(row(osc, 10).key), "Mix");
    for (int32_t id : {5, 6, 7}) EXPECT_DOUBLE_EQ(defaultPlain(osc, id), 0.0) << id;
    EXPECT_EQ(defaultText(osc, 8), "Free Phase");
    EXPECT_EQ(utf8(row(osc, 4).type->unit().c_str()), "deg");
    EXPECT_EQ(std::string(row(osc, 31).key), "Number");
    EXPECT_EQ(std::string(row(osc, 33).key), "Spread");

    const ParameterTable& noise = Sonvar::noiseParameterTable();
    EXPECT_EQ(defaultText(noise, 1), "White");
    EXPECT_EQ(shown(*row(noise, 1).type, 1.0), "Pink BPF");
    const ParameterTable& ring = Sonvar::ringModulatorParameterTable();
    EXPECT_EQ(defaultText(ring, 2), "Osc 1");
    EXPECT_EQ(shown(*row(ring, 2).type, 1.0), "Sub");
    EXPECT_EQ(defaultText(ring, 3), "Osc 2");
    EXPECT_EQ(shown(*row(ring, 3).type, 1.0), "Osc 3");
    EXPECT_EQ(std::string(row(ring, 10).key), "RingModLevel");

    const ParameterTable& pitch = Sonvar::pitchParameterTable();
    EXPECT_EQ(defaultText(pitch, 30), "+2");
    EXPECT_EQ(defaultText(pitch, 31), "-2");
    // Bending up and down use one type object and differ only in their stored defaults, +2 and -2.
    EXPECT_EQ(row(pitch, 30).type, row(pitch, 31).type);
    EXPECT_EQ(utf8(row(pitch, 30).type->unit().c_str()), "semi");
    EXPECT_DOUBLE_EQ(defaultPlain(pitch, 1), 0.0);
    EXPECT_DOUBLE_EQ(row(pitch, 1).type->toPlain(0.0), -5.0);
    // The note text has two spaces between the letter and the octave, and the comparison is exact.
    EXPECT_EQ(defaultText(pitch, 21), "C  3");
    EXPECT_DOUBLE_EQ(defaultPlain(pitch, 20), 100.0);
    EXPECT_EQ(row(pitch, 11).flags, 0x2000000);
}

// The zone puts the oscillator rows under groups 11, 12 and 13. The copies are reached by their
// combined id, for example 11 << 16 | 1 = 720897 for row 1 of the first oscillator.
TEST(OscillatorTablesTest, TheThreeOscillatorGroupsShareOneTable) {
    const Sonvar::ComponentLayout& zone = Sonvar::OrbinZoneProcessor::layout();
    const ParameterTable& osc = Sonvar::oscParameterTable();
    for (int32_t id : {1, 3, 10, 33}) {
        for (int32_t group : {11, 12, 13}) {
            const ParameterDef* copy = zone.findParameter(group << 16 | id);
            ASSERT_NE(copy, nullptr) << group << ":" << id;
            // Compares addresses: the copied rows still point to the table's type objects. Keys
            // are compared as text, since the copies need only say the same.
            EXPECT_EQ(copy->type, row(osc, id).type) << group << ":" << id;
            EXPECT_EQ(std::string(copy->key), row(osc, id).key);
        }
    }
    // The zone's sub-oscillator and audio input read the oscillator's level, phase and retrigger.
    const ParameterTable& own = Sonvar::synthZoneParameterTable();
    // These are rows of the zone's own table, with ids of their own, that borrow their types from
    // the oscillator table.
    EXPECT_EQ(row(own, 101).type, row(osc, 10).type);
    EXPECT_EQ(row(own, 111).type, row(osc, 10).type);
    EXPECT_EQ(row(own, 106).type, row(osc, 4).type);
    EXPECT_EQ(row(own, 107).type, row(osc, 8).type);
}

// Filter, amplifier and envelope

TEST(FilterAmpEnvelopeTablesTest, RowsReadAsTheirPlainDefaultsAndTexts) {
    const ParameterTable& filter = Sonvar::filterParameterTable();
    EXPECT_EQ(defaultText(filter, 1), "Off");
    EXPECT_EQ(entries(*row(filter, 1).type), 11);
    EXPECT_NEAR(defaultPlain(filter, 2), 22000.0, 1e-6);
    EXPECT_EQ(defaultText(filter, 49), "Single");
    EXPECT_EQ(entries(*row(filter, 50).type), 30);
    // The four filter shape rows share one type, so they offer the same 30 entries in the same
    // order.
    for (int32_t id : {51, 52, 53}) EXPECT_EQ(row(filter, id).type, row(filter, 50).type);
    EXPECT_EQ(defaultText(filter, 50), "LP24");
    EXPECT_EQ(row(filter, 40).type, row(filter, 41).type);
    EXPECT_DOUBLE_EQ(defaultPlain(filter, 40), 0.0);
    EXPECT_DOUBLE_EQ(defaultPlain(filter, 41), 0.0);
    EXPECT_EQ(defaultText(filter, 22), "Post");
    EXPECT_NEAR(defaultPlain(filter, 14), 2000.0, 0.1);
    EXPECT_NEAR(defaultPlain(filter, 13), std::sqrt(20.0 * 1000.0), 0.01); // the geometric mean in the middle
    // The cutoff spans 10 to 22000 Hz, a ratio of 2200. The zone's cutoff constants, tested
    // further down, are built on the same ratio.
    EXPECT_NEAR(row(filter, 2).type->toPlain(0.0), 10.0, 1e-9);
    for (int32_t id = 12; id <= 22; ++id) EXPECT_EQ(row(filter, id).flags, 0x40000000) << id;
    // The stored default went through float before it became a double. An exact comparison has to
    // take the same way, as the plain double 60.0 / 127.0 differs in its last digits.
    EXPECT_EQ(row(filter, 6).defaultNormalized, double(float(60.0 / 127.0)));

    const ParameterTable& amp = Sonvar::amplifierParameterTable();
    EXPECT_EQ(defaultText(amp, 24), "-3dB");
    EXPECT_EQ(defaultText(amp, 33), "12dB");
    EXPECT_EQ(row(amp, 23).flags, 0x3000000);
    EXPECT_DOUBLE_EQ(defaultPlain(amp, 46), -1.0);
    // These rows share the type of row 46, so a change to that type's range affects all four.
    for (int32_t id : {47, 48, 49}) EXPECT_EQ(row(amp, id).type, row(amp, 46).type);
    EXPECT_DOUBLE_EQ(defaultPlain(amp, 1), 0.0);
    EXPECT_EQ(row(amp, 34).defaultNormalized, 1.0);

    const ParameterTable& envelope = Sonvar::envelopeParameterTable();
    EXPECT_DOUBLE_EQ(defaultPlain(envelope, 10), 1.0);
    EXPECT_DOUBLE_EQ(defaultPlain(envelope, 11), 2.0);
    EXPECT_DOUBLE_EQ(defaultPlain(envelope, 20), 2.0);
    EXPECT_EQ(defaultText(envelope, 3), "Sustain");
    EXPECT_EQ(entries(*row(envelope, 3).type), 4);
    EXPECT_EQ(defaultText(envelope, 31), "Linear");
    EXPECT_EQ(defaultText(envelope, 33), "Attack");
    // 0x500000 combines the bits 0x400000 and 0x100000. The comparison is exact, so a further bit
    // would fail as well.
    EXPECT_EQ(row(envelope, 50).flags, 0x500000);
    EXPECT_EQ(row(envelope, 100).flags, 0x200002);
    EXPECT_DOUBLE_EQ(defaultPlain(envelope, 30), 100.0);
    // One velocity-curve list for the envelope, layer and slot.
    EXPECT_EQ(row(envelope, 31).type, Sonvar::namedParameterTypes().typeVelocityCurve);
    EXPECT_EQ(row(Sonvar::layerParameterTable(), 31).type, row(envelope, 31).type);
    EXPECT_EQ(row(Sonvar::slotParameterTable(), 34).type, row(envelope, 31).type);
}

// The zone holds the envelope table four times, under groups 5 to 8, and gives some of the copies
// other defaults and types. The test checks the copies first and then that the shared table still
// has its own values.
TEST(FilterAmpEnvelopeTablesTest, TheZoneAdjustsOnlyItsCopiesOfTheEnvelopeRows) {
    const Sonvar::ComponentLayout& zone = Sonvar::OrbinZoneProcessor::layout();
    const ParameterTable& envelope = Sonvar::envelopeParameterTable();
    const struct {
        int32_t group;
        double zeroLastLevel;
        bool flatPoints;
    } groups[] = {{5, 1.0, false}, {6, 0.0, false}, {7, 0.0, true}, {8, 0.0, true}};
    for (const auto& g : groups) {
        // Row 16 defaults to 1.0 in the envelope table. Group 5 keeps that, while groups 6, 7 and
        // 8 start from 0.0.
        const ParameterDef* zero = zone.findParameter(g.group << 16 | 16);
        const ParameterDef* points = zone.findParameter(g.group << 16 | 50);
        ASSERT_NE(zero, nullptr);
        ASSERT_NE(points, nullptr);
        EXPECT_EQ(zero->defaultNormalized, g.zeroLastLevel) << g.group;
        // Groups 7 and 8 take the flat points type in place of the table's. Groups 5 and 6 still
        // point to the table's own type object.
        EXPECT_EQ(points->type, g.flatPoints ? Sonvar::flatEnvelopePointsType() : row(envelope, 50).type) << g.group;
    }
    // If the zone had adjusted the shared rows and not its copies, this default would now be 0.0
    // for every user of the table.
    EXPECT_EQ(row(envelope, 16).defaultNormalized, 1.0);
    EXPECT_NE(Sonvar::flatEnvelopePointsType(), row(envelope, 50).type);
    EXPECT_EQ(zone.findParameter(16), nullptr); // copies answer only by their combined id
    EXPECT_EQ(zone.findParameter(20 << 16 | 41)->type, row(Sonvar::filterParameterTable(), 40).type);
}

// Modulators and the matrix row

TEST(ModulatorTablesTest, RowsReadAsTheirPlainDefaultsAndTexts) {
    const ParameterTable& lfo = Sonvar::lfoParameterTable();
    EXPECT_EQ(defaultText(lfo, 1), "Sine");
    EXPECT_EQ(row(lfo, 1).flags, 0x6000000);
    EXPECT_NEAR(defaultPlain(lfo, 2), 1.0, 1e-9);
    EXPECT_EQ(defaultText(lfo, 3), "1/4");
    EXPECT_EQ(entries(*row(lfo, 3).type), 23);
    EXPECT_NEAR(row(lfo, 10).type->toPlain(0.5), 100.0, 1e-9);
    // The four rows share one type, so the value of 100 at the middle checked above holds for each
    // of them.
    for (int32_t id : {11, 12, 13}) EXPECT_EQ(row(lfo, id).type, row(lfo, 10).type);
    EXPECT_EQ(defaultText(lfo, 15), "One Shot + Sustain");
    EXPECT_EQ(defaultText(lfo, 4), "Off");
    EXPECT_EQ(shown(*row(lfo, 6).type, 1.0), "On");

    const ParameterTable& step = Sonvar::stepModulatorParameterTable();
    EXPECT_DOUBLE_EQ(defaultPlain(step, 4), 16.0);
    EXPECT_EQ(defaultText(step, 6), "1/16");
    EXPECT_EQ(defaultText(step, 7), "Each Note");
    EXPECT_EQ(defaultText(step, 8), "Tempo + Beat");
    // The two lists show the same entries but are separate objects, so nothing may rely on
    // comparing their addresses.
    EXPECT_NE(row(step, 8).type, row(lfo, 4).type); // a second instance with the LFO's entries
    // The lower end was stored as a float. Widened to double it is slightly below 0.01, so the
    // expected value is widened in the same way.
    EXPECT_EQ(row(step, 5).type->toPlain(0.0), double(0.01f));
    EXPECT_EQ(utf8(row(step, 11).title.c_str()), "Step 1");
    // A step's id is its number plus 10, so step 1 has id 11 and step 32 has id 42.
    EXPECT_EQ(std::string(row(step, 42).key), "Step32");
    for (int32_t id = 12; id <= 42; ++id) EXPECT_EQ(row(step, id).type, row(step, 11).type) << id;
    EXPECT_DOUBLE_EQ(defaultPlain(step, 20), 0.0);

    const ParameterTable& xlfo = Sonvar::xlfoParameterTable();
    EXPECT_EQ(defaultText(xlfo, 2), "120.0");
    EXPECT_EQ(row(xlfo, 2).type, Sonvar::sharedParameterTypes().typeTempo);
    for (int32_t id = 1; id <= 37; ++id) EXPECT_NE(row(xlfo, id).flags & 0x40000000, 0) << id;
    // The 26 waveform rows are two blocks of 13: X has ids 4 to 16 and Y has 17 to 29. Id 16 is
    // therefore X 13 and id 17 is Y 1, the two rows checked by name below.
    for (int32_t id = 4; id <= 29; ++id) {
        EXPECT_EQ(row(xlfo, id).type, row(xlfo, 4).type) << id;
        // 0x46000000 is the bit shared by the whole XLFO table, 0x40000000, plus the two bits
        // 0x4000000 and 0x2000000 that the LFO's waveform row carries too.
        EXPECT_EQ(row(xlfo, id).flags, 0x46000000) << id;
    }
    EXPECT_EQ(entries(*row(xlfo, 4).type), 16);
    EXPECT_EQ(utf8(row(xlfo, 16).title.c_str()), "Waveform X 13");
    EXPECT_EQ(std::string(row(xlfo, 17).key), "WaveformY1");
    EXPECT_EQ(defaultText(xlfo, 3), "Off");
    EXPECT_EQ(row(xlfo, 34).type, row(xlfo, 35).type);

    const ParameterTable& source = Sonvar::modulationSourceParameterTable();
    EXPECT_EQ(defaultText(source, 1), "-");
    EXPECT_EQ(entries(*row(source, 1).type), 41);
    EXPECT_EQ(defaultText(source, 12), "Default");
    EXPECT_EQ(defaultText(source, 3), "Unipolar");
    EXPECT_EQ(entries(*row(source, 6).type), 11);
    EXPECT_EQ(row(source, 2).flags, 0x100000);
    EXPECT_EQ(row(source, 10).flags, 0x500000);
    const ParameterTable& destination = Sonvar::modulationDestinationParameterTable();
    EXPECT_EQ(defaultText(destination, 1), "-");
    EXPECT_EQ(entries(*row(destination, 1).type), 131);
    EXPECT_DOUBLE_EQ(defaultPlain(destination, 2), 0.0);
}

// A matrix row uses the source table twice, as group 1 and as group 2. The second copy gets a type
// with one more entry, 42 instead of 41, and the first keeps the type of the table.
TEST(ModulatorTablesTest, OnlyTheSecondSourceOfAMatrixRowOffersSampleAndHold) {
    const Sonvar::ComponentLayout& matrixRow = Sonvar::ModulationMatrixRow::layout();
    EXPECT_EQ(matrixRow.ownerClassId(), Sonvar::kModulationMatrixRowClassId);
    const ParameterDef* first = matrixRow.findParameter(0x10001);
    const ParameterDef* second = matrixRow.findParameter(0x20001);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(entries(*first->type), 41);
    EXPECT_EQ(entries(*second->type), 42);
    // The additional entry is the last one, so positions 0 to 40 are not moved by it.
    EXPECT_EQ(shown(*second->type, 1.0), "Sample & Hold");
    EXPECT_EQ(second->type, Sonvar::secondModulationSourceType());
    EXPECT_EQ(first->type, row(Sonvar::modulationSourceParameterTable(), 1).type);
    // Group 10 holds the destination table, here asked for its row 2.
    ASSERT_NE(matrixRow.findParameter(10 << 16 | 2), nullptr);
    EXPECT_EQ(matrixRow.findParameter(1), nullptr); // no table of its own
}

// Voice control, sends and the layer's groups

TEST(VoiceControlAndLayerGroupTablesTest, RowsReadAsTheirPlainDefaultsAndTexts) {
    const ParameterTable& vc = Sonvar::voiceControlParameterTable();
    EXPECT_DOUBLE_EQ(defaultPlain(vc, 7), 100.0);
    EXPECT_EQ(defaultText(vc, 4), "Normal");
    EXPECT_EQ(defaultText(vc, 5), "Off");
    // "Off" comes first, followed by 1 to 128, which makes 129 entries.
    EXPECT_EQ(entries(*row(vc, 5).type), 129);
    EXPECT_EQ(shown(*row(vc, 5).type, 1.0), "128");
    EXPECT_EQ(defaultText(vc, 21), "-");
    EXPECT_DOUBLE_EQ(defaultPlain(vc, 13), 1.0);
    EXPECT_DOUBLE_EQ(defaultPlain(vc, 17), 2.0);
    EXPECT_NEAR(defaultPlain(vc, 8), 99.0, 1.0);
    // 500 in the middle and 5000 at the end show that the scale is not linear. A linear one ending
    // at 5000 would be near 2500 at 0.5.
    EXPECT_NEAR(row(vc, 8).type->toPlain(0.5), 500.0, 1e-9);
    EXPECT_NEAR(row(vc, 8).type->toPlain(1.0), 5000.0, 1e-9);
    EXPECT_EQ(row(vc, 28).type, row(vc, 2).type);
    EXPECT_EQ(row(vc, 27).type, row(vc, 3).type);
    EXPECT_EQ(row(vc, 40).flags, 0x12000000);
    const Sonvar::NamedParameterTypes& named = Sonvar::namedParameterTypes();
    // Where a type is shared between tables, the tests compare addresses. Two equal but separate
    // types would pass every check on text and range and still fail here.
    EXPECT_EQ(row(vc, 18).type, row(Sonvar::oscParameterTable(), 32).type);
    EXPECT_EQ(row(vc, 18).type, named.unisonDetune);
    EXPECT_EQ(row(vc, 7).type, row(Sonvar::voiceManagerParameterTable(), 9).type);
    EXPECT_EQ(row(vc, 8).type, named.typeTime5000msExp);
    EXPECT_EQ(row(vc, 32).type, Sonvar::sharedParameterTypes().typePercentBipolar100);

    const ParameterTable& sends = Sonvar::sendGainsParameterTable();
    // Each send has two rows: the gain under n, and a second one under 100 + n that starts at 1.0.
    for (int32_t n = 1; n <= 4; ++n) {
        EXPECT_EQ(row(sends, n).type, Sonvar::sharedParameterTypes().typeDecibelExp96);
        EXPECT_EQ(row(sends, 100 + n).defaultNormalized, 1.0);
        EXPECT_EQ(row(sends, 100 + n).flags, 0x40000000);
    }

    const ParameterTable& qc = Sonvar::quickControlParameterTable();
    // Each quick control has three rows: its value under n, its name under 99 + n and its bypass
    // under 299 + n. For the eleventh these are 11, 110 and 310. Id 200 is the bypass for the
    // whole set.
    for (int32_t n = 1; n <= 11; ++n) {
        const ParameterDef& value = row(qc, n);
        EXPECT_EQ(std::string(value.key), "QC" + std::to_string(n));
        EXPECT_EQ(utf8(value.title.c_str()), value.key);
        EXPECT_EQ(value.flags, 0x8000000);
        EXPECT_EQ(value.stepSize, 0.5);
        EXPECT_EQ(defaultText(qc, n), "50.0");
        EXPECT_EQ(std::string(row(qc, 99 + n).key), "Name" + std::to_string(n));
        EXPECT_EQ(row(qc, 99 + n).flags, 0x100000);
        EXPECT_EQ(std::string(row(qc, 299 + n).key), "Bypass" + std::to_string(n));
    }
    EXPECT_EQ(std::string(row(qc, 200).key), "Bypass");
    Brimvale::Binding::Value* value = row(qc, 1).createValue();
    // One increment moves by the row's own step size of 0.5, so the default of 50.0 becomes 50.5.
    value->increment();
    EXPECT_EQ(textOf(*value), "50.5");
    value->release();

    const ParameterTable& sna = Sonvar::snaControlParameterTable();
    EXPECT_EQ(utf8(row(sna, 8).title.c_str()), "Parameter Name 8");
    // Ids 1 to 8 are the parameter names, with the number in the key, and id 9 after them is the
    // bypass.
    EXPECT_EQ(std::string(row(sna, 8).key), "Name8");
    EXPECT_EQ(std::string(row(sna, 9).key), "SNABypass");

    const ParameterTable& variation = Sonvar::variationGroupsParameterTable();
    // A group's id is 100 plus its number, so 116 is group 16.
    EXPECT_EQ(utf8(row(variation, 116).title.c_str()), "Mode Group 16");
    EXPECT_EQ(std::string(row(variation, 116).key), "Mode16");
    EXPECT_EQ(shown(*row(variation, 101).type, 1.0), "Random Exclusive");

    const ParameterTable& filter = Sonvar::midiControllerFilterParameterTable();
    EXPECT_EQ(std::string(row(filter, 5).key), "Volume");
    EXPECT_EQ(utf8(row(filter, 10).title.c_str()), "Filter Program Change");
    for (int32_t id = 1; id <= 10; ++id) EXPECT_EQ(row(filter, id).type, Sonvar::sharedParameterTypes().typeOffOn);
}

// The same table sits under group 5 in the layer and under group 1 in the slot. A combined id
// therefore means something only together with its layout: 0x10005 is "Volume" in the slot but
// "TriggerMode" in the layer.
TEST(VoiceControlAndLayerGroupTablesTest, LayerAndSlotFindTheControllerFilterUnderTheirGroups) {
    const Sonvar::ComponentLayout& layer = Sonvar::layerComponentLayout();
    const Sonvar::ComponentLayout& slot = Sonvar::slotComponentLayout();
    EXPECT_EQ(layer.ownerClassId(), Sonvar::kLayerProcessorClassId);
    EXPECT_EQ(slot.ownerClassId(), Sonvar::kSlotProcessorClassId);
    ASSERT_NE(layer.findParameter(0x50005), nullptr);
    ASSERT_NE(slot.findParameter(0x10005), nullptr);
    EXPECT_EQ(std::string(layer.findParameter(0x50005)->key), "Volume");
    EXPECT_EQ(std::string(slot.findParameter(0x10005)->key), "Volume");
    EXPECT_EQ(std::string(layer.findParameter(0x10005)->key), "TriggerMode"); // group 1: voice manager
    EXPECT_EQ(slot.findParameter(0x50005), nullptr);
    // Own rows keep their ids; each group holds its whole table.
    EXPECT_EQ(std::string(layer.findParameter(63)->key), "VelocityController");
    EXPECT_EQ(std::string(slot.findParameter(21)->key), "Voices");
    // The layer's own 34 rows, then the groups in order: voice manager 17, quick controls 34, SNA
    // control 9, variation groups 17 and controller filter 10, together 121.
    EXPECT_EQ(layer.parameters().size(), size_t(34 + 17 + 34 + 9 + 17 + 10));
    EXPECT_EQ(slot.parameters().size(), size_t(14 + 10));
    // This and the next two lines look up the last row of groups 2, 4 and 3, so a group that was
    // cut short would be noticed.
    EXPECT_NE(layer.findParameter(2 << 16 | 310), nullptr);
    EXPECT_NE(layer.findParameter(4 << 16 | 116), nullptr);
    EXPECT_NE(layer.findParameter(3 << 16 | 9), nullptr);
}

TEST(VoiceControlAndLayerGroupTablesTest, TwoThreadsAskingAtOnceGetOneLayout) {
    // Goes through pointers to the functions that return the layouts, so the same race is run for
    // layer, slot and phrase player.
    for (const Sonvar::ComponentLayout& (*layout)() : {&Sonvar::layerComponentLayout, &Sonvar::slotComponentLayout,
                                                        &Sonvar::phrasorComponentLayout}) {
        const Sonvar::ComponentLayout* seen[2] = {};
        // The threads capture the loop's variables by reference. They are joined in the same
        // round, before those variables go out of scope.
        std::thread first([&] { seen[0] = &layout(); });
        std::thread second([&] { seen[1] = &layout(); });
        first.join();
        second.join();
        EXPECT_EQ(seen[0], seen[1]);
        // A later call must give the address the threads saw, so the layout is kept and not
        // rebuilt for each caller.
        EXPECT_EQ(seen[0], &layout());
    }
}

// Layer, instance and bus

TEST(LayerInstanceBusTablesTest, RowsReadAsTheirPlainDefaultsAndTexts) {
    const ParameterTable& instance = Sonvar::instanceParameterTable();
    EXPECT_DOUBLE_EQ(defaultPlain(instance, 20), 128.0);
    // The stored fraction is compared exactly. A change to the type's range that left the fraction
    // alone would alter the plain value above, so the two checks hold each other in place.
    EXPECT_EQ(row(instance, 20).defaultNormalized, 0.1241446725317693);
    EXPECT_DOUBLE_EQ(defaultPlain(instance, 21), 90.0);
    EXPECT_DOUBLE_EQ(defaultPlain(instance, 26), 5.0);
    // Reads the text from a new value object and not from the type, so it also covers the object
    // the row creates.
    EXPECT_EQ(valueText(instance, 27), "-");
    EXPECT_EQ(row(instance, 22).type, row(instance, 24).type);
    EXPECT_EQ(row(instance, 99).flags, 0x10000);
    EXPECT_EQ(row(instance, 101).flags, 0x500000);
    EXPECT_EQ(std::string(row(instance, 26).key), "VoiceFadeOut");

    const ParameterTable& bus = Sonvar::busParameterTable();
    // The eight meters have their level under 16 + n and their peak under 25 + n, that is 16 to 23
    // and 25 to 32. The last two, 6 and 7, carry the additional bit 0x40000000, as the EQ's meters
    // from the seventh on do.
    for (int32_t n = 0; n <= 7; ++n) {
        const int32_t meterFlags = n < 6 ? 0xA00002 : 0x40A00002;
        EXPECT_EQ(row(bus, 16 + n).flags, meterFlags) << n;
        EXPECT_EQ(row(bus, 25 + n).flags, meterFlags) << n;
        EXPECT_EQ(std::string(row(bus, 16 + n).key), "VULevel" + std::to_string(n));
        EXPECT_EQ(utf8(row(bus, 25 + n).title.c_str()), "VU Peak Level " + std::to_string(n));
    }
    EXPECT_EQ(row(bus, 33).flags, 0x1800000);
    EXPECT_EQ(defaultText(bus, 34), "Bus");
    EXPECT_EQ(defaultText(bus, 35), "1");
    EXPECT_EQ(entries(*row(bus, 35).type), 32);
    EXPECT_EQ(row(bus, 35).type, row(bus, 36).type);
    EXPECT_EQ(row(bus, 10).type, Sonvar::sharedParameterTypes().typeLevel12dB);

    const ParameterTable& layer = Sonvar::layerParameterTable();
    EXPECT_EQ(row(layer, 26).flags, 0xA00002);
    EXPECT_EQ(defaultText(layer, 57), "Inherit");
    EXPECT_DOUBLE_EQ(defaultPlain(layer, 63), -1.0);
    EXPECT_DOUBLE_EQ(defaultPlain(layer, 72), 32.0);
    EXPECT_EQ(row(layer, 71).type, row(layer, 72).type);
    EXPECT_DOUBLE_EQ(defaultPlain(layer, 28), 127.0);
    // The rows named here carry the bit 0x20000000, and row 27 below is the counter-example
    // without it. The other bits of these rows are left open.
    for (int32_t id : {35, 41, 57, 62, 63}) EXPECT_NE(row(layer, id).flags & 0x20000000, 0) << id;
    EXPECT_EQ(row(layer, 27).flags & 0x20000000, 0);
}

// Phrase player, recorder and mono LFO

TEST(PhraseModuleTablesTest, RowsReadAsTheirPlainDefaultsAndTexts) {
    const ParameterTable& main = Sonvar::phrasorParameterTable();
    EXPECT_EQ(defaultText(main, 11), "120.0");
    EXPECT_EQ(defaultText(main, 108), "500.0");
    EXPECT_EQ(defaultText(main, 12), "1/16");
    EXPECT_DOUBLE_EQ(defaultPlain(main, 33), 138.0);
    EXPECT_EQ(defaultText(main, 150), "Arp");
    EXPECT_DOUBLE_EQ(defaultPlain(main, 15), 100.0);
    EXPECT_EQ(defaultText(main, 140), "Off");
    EXPECT_EQ(entries(*row(main, 140).type), 33);
    const std::vector<int32_t> order = ids(main);
    // Gives a row's position in the table. An id that is missing gives the number of rows, so a
    // comparison with it fails instead of reading past the end.
    const auto at = [&](int32_t id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    // Row 24 stands directly before row 23, and below it 162 directly before 161. The table is
    // deliberately checked by position here, since a search by id would not notice a swap.
    EXPECT_EQ(at(23), at(24) + 1);
    EXPECT_EQ(at(161), at(162) + 1);
    EXPECT_EQ(at(161), 49);

    const ParameterTable& state = Sonvar::phrasorStateParameterTable();
    // The state table holds a selection of the main table's ids in an order of its own, with 27
    // before 26 and 106 to 108 after 150.
    EXPECT_EQ(ids(state), (std::vector<int32_t>{4, 11, 12, 15, 16, 19, 20, 22, 24, 27, 26, 100, 102, 103, 104, 105,
                                                140, 150, 106, 107, 108}));
    // The same id has different titles in the two tables: one word in the state table, two in the
    // main one. A title is therefore no way to match their rows.
    EXPECT_EQ(utf8(row(state, 103).title.c_str()), "PatternLength");
    EXPECT_EQ(utf8(row(main, 103).title.c_str()), "Pattern Length");
    // Row 150 starts as "Off" in the state table but as "Arp" in the main table, so the defaults
    // of one cannot stand in for those of the other.
    EXPECT_EQ(defaultText(state, 150), "Off");
    EXPECT_EQ(row(state, 11).type, row(main, 11).type);

    EXPECT_EQ(row(Sonvar::eventRecorderParameterTable(), 2).flags, 0x10F00000);

    const ParameterTable& mono = Sonvar::monoLfoParameterTable();
    const ParameterTable& lfo = Sonvar::lfoParameterTable();
    EXPECT_EQ(row(mono, 1).type, row(lfo, 1).type);
    EXPECT_EQ(row(mono, 2).type, row(lfo, 2).type);
    // Row 6 takes the type of the step modulator's row 7, not that of the LFO's row 6. Only the
    // default differs: "Off" here and "Each Note" there.
    EXPECT_EQ(row(mono, 6).type, row(Sonvar::stepModulatorParameterTable(), 7).type);
    EXPECT_EQ(defaultText(mono, 6), "Off");
    EXPECT_EQ(row(mono, 100).flags, 0x200002);
}

// Class ids name the modules, so a changed word would make a module unknown to whatever refers to
// it by the old id. The words are written out here independently of the constants they check.
TEST(PhraseModuleTablesTest, ModulesAndLayoutsCarryTheirClassIds) {
    expectClassIds({
        {Sonvar::kPhrasorProcessorClassId, {0xFEF19AC5, 0xE4ECADD1, 0xA438FEAB, 0x8FD2EC22}},
        {Sonvar::kPhrasorControllerClassId, {0xAB1235D2, 0xDEFF41DF, 0xAC3D3FFA, 0x315FD41D}},
        {Sonvar::kMonoLfoProcessorClassId, {0x76399508, 0xCD3D41EC, 0x80662D38, 0xCFD49356}},
        {Sonvar::kMonoLfoControllerClassId, {0x97992E10, 0x64CE4810, 0xBAA170BB, 0x68401876}},
        {Sonvar::kStdLayerParameterProcessorClassId, {0x2B528F10, 0xCEE84B50, 0xBA4F7DBB, 0x185E8A83}},
        {Sonvar::kStdLayerParameterControllerClassId, {0x6E320A1A, 0xB2824D5B, 0xA86FB30D, 0xCCB212E7}},
        {Sonvar::OrbinZoneProcessor::kClassId, {0xB5098AFA, 0x12134E77, 0x88A5923A, 0x439EBC1B}},
        {Sonvar::OrbinZoneProcessor::kControllerClassId, {0x8BD3C615, 0xF6AB4E18, 0x842CBCAC, 0xF6957525}},
        {Sonvar::kLayerProcessorClassId, {0xF8C3D047, 0xF7C342BA, 0xAFE30D3A, 0xBA738E2F}},
        {Sonvar::kSlotProcessorClassId, {0x561B96B4, 0x642B406A, 0x9D27B811, 0xC7D88AAE}},
        {Sonvar::kModulationMatrixRowClassId, {0x22A1AE95, 0x917F4FB8, 0xBBE2C4C3, 0x4B209B11}},
    });
    EXPECT_EQ(Sonvar::phrasorComponentLayout().ownerClassId(), Sonvar::kPhrasorProcessorClassId);
    EXPECT_EQ(Sonvar::OrbinZoneProcessor::layout().ownerClassId(), Sonvar::OrbinZoneProcessor::kClassId);
    const Sonvar::ComponentLayout& phrasor = Sonvar::phrasorComponentLayout();
    // The phrase player's layout holds row 150 once in each of groups 1 to 7. Group 8 has none,
    // which marks the end of the series, and group 100 is a separate one asked for its row 2.
    for (int32_t group = 1; group <= 7; ++group) EXPECT_NE(phrasor.findParameter(group << 16 | 150), nullptr) << group;
    EXPECT_EQ(phrasor.findParameter(8 << 16 | 150), nullptr);
    EXPECT_NE(phrasor.findParameter(100 << 16 | 2), nullptr);
}

// The built-in pattern is one object for the whole process. Filling it must be repeatable: a
// second fill that added its step again would give two events.
TEST(PhraseModuleTablesTest, TheDefaultPhraseIsFilledOnceWithOneStep) {
    Sonvar::PhrasorAlgo::fillBuiltInPattern();
    Sonvar::PhrasorArpeggio& pattern = Sonvar::PhrasorAlgo::builtInPattern();
    EXPECT_EQ(&pattern, &Sonvar::PhrasorAlgo::builtInPattern());
    EXPECT_EQ(pattern.eventCount(), 1);
    Sonvar::PhrasorAlgo::fillBuiltInPattern();
    EXPECT_EQ(pattern.eventCount(), 1);
}

// Zone, slot and voice manager

TEST(ZoneSlotVoiceManagerTablesTest, RowsReadAsTheirPlainDefaultsAndTexts) {
    const ParameterTable& slot = Sonvar::slotParameterTable();
    const ParameterType& polyphony = *row(slot, 21).type;
    // The lowest setting reads as the infinity sign and not as a number, while the highest reads
    // "128".
    EXPECT_EQ(shown(polyphony, 0.0), "\u221E");
    EXPECT_EQ(shown(polyphony, 1.0), "128");
    EXPECT_EQ(utf8(polyphony.unit().c_str()), "Voices");
    EXPECT_DOUBLE_EQ(defaultPlain(slot, 23), 0.0);
    EXPECT_DOUBLE_EQ(row(slot, 23).type->toPlain(0.0), -120.0);
    EXPECT_EQ(defaultText(slot, 27), "A1");
    EXPECT_EQ(shown(*row(slot, 27).type, 1.0), "D16");
    EXPECT_DOUBLE_EQ(defaultPlain(slot, 35), 0.0);
    EXPECT_DOUBLE_EQ(defaultPlain(slot, 29), 127.0);
    EXPECT_EQ(row(slot, 36).flags, 0x2208000);
    EXPECT_EQ(row(slot, 37).type, Sonvar::sharedParameterTypes().typePercent0To1);

    const ParameterTable& manager = Sonvar::voiceManagerParameterTable();
    // The default is not the first entry: "Any" is what the row starts with, while the normalised
    // value 0.0 reads "1".
    EXPECT_EQ(defaultText(manager, 3), "Any");
    EXPECT_EQ(shown(*row(manager, 3).type, 0.0), "1");
    EXPECT_DOUBLE_EQ(defaultPlain(manager, 2), 128.0);
    // The layer's polyphony starts at 2, so a single voice cannot be set through this row.
    EXPECT_DOUBLE_EQ(row(manager, 2).type->toPlain(0.0), 2.0);
    EXPECT_DOUBLE_EQ(defaultPlain(manager, 9), 100.0);
    EXPECT_EQ(std::string(row(manager, 1).key), "Voice Management");
    EXPECT_EQ(entries(*row(manager, 4).type), 6);
    EXPECT_EQ(shown(*row(manager, 4).type, 1.0), "Steal Released Notes");
    EXPECT_EQ(row(manager, 25).flags, 0x60000000);
    EXPECT_EQ(row(manager, 2).type, Sonvar::namedParameterTypes().typeLayerPolyphony);

    const ParameterTable& zone = Sonvar::synthZoneParameterTable();
    // The ids lie just outside the runs the table does have, for example 15 after 10 to 14 and 204
    // after 200 to 203. A run that was one row too long would be found here.
    for (int32_t id : {2, 9, 15, 108, 112, 119, 204, 227, 301}) EXPECT_EQ(zone.find(id), nullptr) << id;
    EXPECT_EQ(defaultText(zone, 1), "Synth");
    EXPECT_EQ(defaultText(zone, 310), "Bipolar");
    // The zone borrows the polarity list of the modulation source, whose own default is
    // "Unipolar". The shared type leaves each row its own default.
    EXPECT_EQ(row(zone, 310).type, row(Sonvar::modulationSourceParameterTable(), 3).type);
    EXPECT_EQ(row(zone, 300).flags, 0xF00002);
    EXPECT_EQ(row(zone, 320).flags, 0x1800000);
    EXPECT_EQ(defaultText(zone, 100), "Sine");
    EXPECT_EQ(shown(*row(zone, 100).type, 1.0), "Pulse Narrow");
}

// 2200 is the cutoff range 22000 / 10, so log2(2200) = 11.103 is its width in octaves. One
// semitone is then 1 / (12 * 11.103) = 0.0075 of the normalised range. A change to the range of
// the cutoff type has to be carried over to these constants.
TEST(ZoneSlotVoiceManagerTablesTest, CutoffConstantsMatchTheirFormulas) {
    EXPECT_EQ(Sonvar::kZoneCutoffOctaves, float(std::log2(2200.0)));
    EXPECT_FLOAT_EQ(Sonvar::kZoneCutoffSemitone, float(1.0 / (12.0 * std::log2(2200.0))));
    EXPECT_EQ(Sonvar::kZonePi, std::acos(-1.0));
    EXPECT_EQ(Sonvar::kZoneTwoPi, 2.0 * std::acos(-1.0));
}

// Effect modules

TEST(EffectModuleTablesTest, ReverbChorusAndGainRowsReadAsTheirPlainDefaultsAndTexts) {
    const ParameterTable& reverb = Sonvar::reverbParameterTable();
    EXPECT_EQ(defaultText(reverb, 18), "0");
    EXPECT_EQ(shown(*row(reverb, 18).type, 0.0), "-24");
    EXPECT_DOUBLE_EQ(defaultPlain(reverb, 4), 20.0);
    EXPECT_NEAR(defaultPlain(reverb, 5), 4800.0, 0.01);
    EXPECT_NEAR(defaultPlain(reverb, 16), 4800.0, 0.01);
    // The middle reads 100 and the end 500, so the scale is not linear. A linear one from 0 to 500
    // would read 250 in the middle.
    EXPECT_EQ(shown(*row(reverb, 7).type, 0.5), "100");
    EXPECT_EQ(shown(*row(reverb, 7).type, 1.0), "500");
    EXPECT_EQ(defaultText(reverb, 2), "Hall");
    EXPECT_EQ(entries(*row(reverb, 2).type), 4);
    EXPECT_EQ(shown(*row(reverb, 1).type, 1.0), "500");
    EXPECT_EQ(row(reverb, 19).flags, 0x10000);
    EXPECT_EQ(row(reverb, 18).flags, 0x40000000);
    // 20 and 25 are the ids next to the last run, 21 to 24.
    for (int32_t id : {20, 25}) EXPECT_EQ(reverb.find(id), nullptr) << id;

    const ParameterTable& chorus = Sonvar::chorusFlangerParameterTable();
    EXPECT_EQ(defaultText(chorus, 3), "16");
    EXPECT_EQ(shown(*row(chorus, 3).type, 0.0), "3");
    EXPECT_EQ(shown(*row(chorus, 3).type, 1.0), "32");
    EXPECT_EQ(defaultText(chorus, 18), "1/4");
    // The list has 18 entries, fewer than the 23 of the LFO's sync-note list, so the same
    // normalised value can mean another note length in the two.
    EXPECT_EQ(entries(*row(chorus, 18).type), 18);
    EXPECT_EQ(shown(*row(chorus, 18).type, 1.0), "1/32D");
    EXPECT_EQ(defaultText(chorus, 2), "1.00");
    EXPECT_EQ(defaultText(chorus, 6), "90");
    EXPECT_EQ(defaultText(chorus, 1), "Short");
    EXPECT_EQ(defaultText(chorus, 10), "Soft");
    for (int32_t id : {8, 10}) EXPECT_EQ(row(chorus, id).flags, 0x40000000) << id;
    EXPECT_EQ(row(chorus, 14).flags, 0x10000);

    const ParameterTable& gain = Sonvar::gainParameterTable();
    // The gain table goes from 1 to 3, and id 2 must stay unknown.
    EXPECT_EQ(gain.find(2), nullptr);
    EXPECT_EQ(defaultText(gain, 8), "Off");
    EXPECT_EQ(shown(*row(gain, 8).type, 1.0), "Aux 4");
    // The percent rows share one type with every other table.
    const Sonvar::SharedParameterTypes& shared = Sonvar::sharedParameterTypes();
    EXPECT_EQ(row(reverb, 3).type, shared.typePercent100Int);
    EXPECT_EQ(row(chorus, 5).type, shared.typePercent100Int);
    EXPECT_EQ(row(chorus, 11).type, shared.typePercentBipolar100Int);
}

// The resonator has three bands with parallel ids: 10, 20 and 30 are the cutoffs, and 110, 120 and
// 130 the waveforms of their LFOs. The missing ids at the top lie between these blocks.
TEST(EffectModuleTablesTest, ResonatorAndEnsembleRowsReadAsTheirPlainDefaultsAndTexts) {
    const ParameterTable& resonator = Sonvar::resonatorParameterTable();
    for (int32_t id : {6, 7, 8, 9, 18, 19, 116, 117, 118, 126, 127, 128}) EXPECT_EQ(resonator.find(id), nullptr) << id;
    const ParameterType& modulation = *row(resonator, 14).type;
    // The modulation scale has its zero in the middle and reaches -100 and 100 at its ends.
    EXPECT_NEAR(modulation.toPlain(0.5), 0.0, 1e-9);
    EXPECT_NEAR(modulation.toPlain(1.0), 100.0, 1e-3);
    EXPECT_NEAR(modulation.toPlain(0.0), -100.0, 1e-3);
    EXPECT_EQ(valueText(resonator, 15), "-");
    // The plain value -1 stands for no choice and is shown as "-" above.
    EXPECT_DOUBLE_EQ(defaultPlain(resonator, 15), -1.0);
    const struct {
        int32_t id;
        double hertz;
    } cutoffs[] = {{10, 150.0}, {20, 600.0}, {30, 2400.0}};
    // The default cutoffs are two octaves apart, each four times the one before: 150, 600 and 2400
    // Hz.
    for (const auto& c : cutoffs) EXPECT_NEAR(defaultPlain(resonator, c.id), c.hertz, 0.01) << c.id;
    EXPECT_EQ(defaultText(resonator, 3), "Low-Pass 1");
    EXPECT_EQ(entries(*row(resonator, 3).type), 14);
    EXPECT_EQ(shown(*row(resonator, 3).type, 1.0), "Wings 4");
    EXPECT_EQ(defaultText(resonator, 23), "LFO 2");
    EXPECT_EQ(defaultText(resonator, 33), "LFO 3");
    EXPECT_EQ(defaultText(resonator, 112), "1.00");
    EXPECT_EQ(shown(*row(resonator, 112).type, 1.0), "30.00");
    EXPECT_EQ(defaultText(resonator, 113), "1/4");
    EXPECT_EQ(row(resonator, 119).flags, 0x200002);
    EXPECT_EQ(row(resonator, 15).flags, 0x42000000);
    // Shared with the filter and LFO tables, one instance each.
    EXPECT_EQ(row(resonator, 11).type, row(Sonvar::filterParameterTable(), Sonvar::Filter::kResonance).type);
    // The expected types are asked from the LFO class by its own ids, so the test does not repeat
    // the LFO table's numbers.
    for (int32_t id : {110, 120, 130}) EXPECT_EQ(row(resonator, id).type, Sonvar::LFO::parameterType(Sonvar::LFO::kWaveformId)) << id;
    EXPECT_EQ(row(resonator, 123).type, Sonvar::LFO::parameterType(Sonvar::LFO::kSyncNoteId));
    // Bands one and three share a type here: 14 belongs to the first band and 36 to the third.
    EXPECT_EQ(row(resonator, 14).type, row(resonator, 36).type);

    const ParameterTable& ensemble = Sonvar::vintageEnsembleParameterTable();
    EXPECT_EQ(defaultText(ensemble, 13), "9.0");
    EXPECT_EQ(defaultText(ensemble, 7), "120");
    EXPECT_EQ(defaultText(ensemble, 3), "1/4");
    EXPECT_EQ(defaultText(ensemble, 4), "8.9");
    EXPECT_NEAR(defaultPlain(ensemble, 1), 0.69, 1e-6);
    EXPECT_NEAR(defaultPlain(ensemble, 9), 632.0, 0.01);
    EXPECT_NEAR(defaultPlain(ensemble, 10), 7940.0, 0.01);
    // The two sync-note lists are alike but their own.
    EXPECT_NE(row(ensemble, 3).type, row(Sonvar::chorusFlangerParameterTable(), 18).type);
    EXPECT_EQ(shown(*row(ensemble, 3).type, 1.0), "1/32D");
}

TEST(EffectModuleTablesTest, ModulesCarryTheirClassIds) {
    // Processor and controller of a module have separate ids and are listed in pairs. Exchanging
    // the two constants would fail both lines of the pair.
    expectClassIds({
        {Sonvar::kReverbProcessorClassId, {0x6DC32E24, 0x3F0A4E21, 0xA4F31556, 0x7382E549}},
        {Sonvar::kReverbControllerClassId, {0xDE6CE05F, 0xBA7F4C16, 0xB575DAE3, 0x62F8C31A}},
        {Sonvar::kChorusFlangerProcessorClassId, {0x2B91230B, 0x277547E3, 0x9A6B5A5E, 0x6A745D9C}},
        {Sonvar::kChorusFlangerControllerClassId, {0xBCEE758E, 0x12324CFA, 0xB57C54D3, 0x394BF1DF}},
        {Sonvar::kGainProcessorClassId, {0x5F72829A, 0x90374312, 0x8F69FE5F, 0x7D472001}},
        {Sonvar::kGainControllerClassId, {0x46F9D3F0, 0x70B44D7B, 0x881DEAB8, 0xDF907C0F}},
        {Sonvar::kNoneProcessorClassId, {0x0C113514, 0x6768474C, 0x94F7B0E8, 0x12CF1F87}},
        {Sonvar::kNoneControllerClassId, {0xFBEAE56C, 0x4A8E4961, 0xAC4FE95F, 0x027B18A9}},
        {Sonvar::kResonatorProcessorClassId, {0x0E5025A1, 0xBFF91B4B, 0x877BCFE5, 0x2A91C41A}},
        {Sonvar::kResonatorControllerClassId, {0x6D65C4D8, 0x5176DB4A, 0xA36735DE, 0x46797090}},
        {Sonvar::kVintageEnsembleProcessorClassId, {0x405249AA, 0x649D4E38, 0xA400C6A6, 0xAD5CBA87}},
        {Sonvar::kVintageEnsembleControllerClassId, {0x489E4E01, 0xC6F843B3, 0x81F15A78, 0x01671CFC}},
        {Sonvar::kEQProcessorClassId, {0x49F30F6E, 0x36AD4AFE, 0xAB6FBCF9, 0x66F80FE5}},
        {Sonvar::kEQControllerClassId, {0xC4BDFBBE, 0x978F48DF, 0xAD3E205C, 0x4AC83293}},
        {Sonvar::kMultiDelayProcessorClassId, {0xE5449493, 0xC66D473B, 0x91053FF8, 0xE40FA807}},
        {Sonvar::kMultiDelayControllerClassId, {0x7352CE59, 0x5E7F4DA6, 0xA893D074, 0x89CD6E47}},
        {Sonvar::kPhaserProcessorClassId, {0x6F3F07B2, 0xD0074105, 0xB07EFB29, 0x7C26170C}},
        {Sonvar::kPhaserControllerClassId, {0x23CCF757, 0x31544D2A, 0x886BCEC1, 0x60905773}},
    });
}

} // namespace
