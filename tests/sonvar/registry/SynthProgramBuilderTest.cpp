// The synth library's build of the plug-in SDK comes first (see the entry header).
#include "sonvar/registry/SynthelleEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/documents/BankDoc.h"
#include "sonvar/documents/BusDoc.h"
#include "sonvar/documents/DocumentNaming.h"
#include "sonvar/documents/EffectModuleDoc.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/ProgramDoc.h"
#include "sonvar/documents/SlotDoc.h"
#include "sonvar/documents/ZoneDoc.h"
#include "sonvar/registry/SynthProgramBuilder.h"

namespace {

using namespace Sonvar;

// Converts a local copy, so the caller's string stays as it is. The result owns its characters and
// outlives the copy.
std::string text(const Brimvale::String& s) {
    Brimvale::String copy(s);
    return copy.text8();
}

// A missing document becomes "(none)", which shows up as a failed name comparison instead of a
// crash.
std::string nameOf(IObjectDoc* doc) { return doc != nullptr ? text(doc->getName()) : "(none)"; }

// Returns -1 for a null document and for one without parameters, as dynamic_cast gives null in
// both cases. None of the expected values in these tests is -1, so a missing document cannot pass
// for a correct one.
double plainOf(IObjectDoc* doc, int32_t id) {
    auto* proxy = dynamic_cast<ParameterProxyImp*>(doc);
    return proxy != nullptr ? proxy->getParamPlain(id) : -1.0;
}

/** The registered module classes of the synth, the tree built once for the suite. */
class SynthProgramBuilderTest : public testing::Test {
protected:
    // Initialization comes before the build, because the tree's modules are made from the classes
    // it registers.
    static void SetUpTestSuite() {
        ASSERT_TRUE(Brimvale::Synthelle::audioFxInit());
        tree = buildSynthProgramTree();
    }
    // The reverse of the set-up: the tree is disposed and released while the module classes are
    // still registered, and only then is the library shut down.
    static void TearDownTestSuite() {
        tree->dispose();
        tree->release();
        tree = nullptr;
        Brimvale::Synthelle::audioFxExit();
    }
    static ProgramDoc* program() { return static_cast<ProgramDoc*>(tree->getBank()->getProgram(0)); }
    static ZoneDoc* zone() { return static_cast<ZoneDoc*>(program()->getZone(0)); }
    // Shared by all tests of the suite, which therefore only read from it. A test that changed a
    // parameter here would make the others depend on run order.
    static InstanceDoc* tree;
};

InstanceDoc* SynthProgramBuilderTest::tree = nullptr;

TEST_F(SynthProgramBuilderTest, TheTreeHasOneSlotPlayingTheOneProgramWithItsZoneModulesAndInserts) {
    ASSERT_EQ(tree->getSlotCount(), 1);
    ISlotDoc* slot = tree->getSlot(0);
    ASSERT_EQ(slot->getBusCount(), 1);
    EXPECT_EQ(nameOf(slot->getBus(0)), "Slot-Bus");
    EXPECT_EQ(plainOf(slot->getBus(0), 15), 1.0) << "Use Slot Gain";
    ASSERT_EQ(tree->getBank()->getProgramCount(), 1);
    // Compares pointers: the slot must play the bank's own program object, not an equal copy.
    EXPECT_EQ(slot->getProgram(), program());

    EXPECT_EQ(nameOf(program()), "Vintarro");
    // getAttribute returns a pointer, so its presence is asserted before it is dereferenced.
    ASSERT_NE(program()->getAttribute("template name"), nullptr);
    EXPECT_EQ(text(*program()->getAttribute("template name")), "MP_Vintarro");
    ASSERT_NE(program()->getAttribute("skin path"), nullptr);
    EXPECT_EQ(text(*program()->getAttribute("skin path")), "");
    EXPECT_EQ(plainOf(program(), 0x10001), 1.0) << "Voice Manager";
    EXPECT_EQ(plainOf(program(), 0x10003), 3.0) << "Key Polyphony";
    EXPECT_EQ(plainOf(program(), 0x1000B), 4.0) << "Number of protected Voices";

    ASSERT_EQ(program()->getZoneCount(), 1);
    EXPECT_EQ(nameOf(zone()), "Zone");
    EXPECT_EQ(zone()->getProcessorClassId(), classIdFromTypeName("Zone"));
    EXPECT_EQ(zone()->getKeyLo(), 0);
    EXPECT_EQ(zone()->getKeyHi(), 127);

    // A module's name and its processor class are checked apart because they can differ: "MonoLFO
    // 1" and "MonoLFO 2" are both of class "Mono LFO".
    struct Module {
        const char* name;
        const char* processorClass;
    };
    const Module midi[] = {{"Arpello", "Arpello"}, {"MonoLFO 1", "Mono LFO"}, {"MonoLFO 2", "Mono LFO"}};
    ASSERT_EQ(program()->getMidiModuleCount(), 3);
    for (int32_t m = 0; m < 3; ++m) {
        EXPECT_EQ(nameOf(program()->getMidiModule(m)), midi[m].name);
        EXPECT_EQ(program()->getMidiModule(m)->getProcessorClassId(), classIdFromTypeName(midi[m].processorClass))
            << midi[m].name;
    }
    // The order counts here and in the defaults test, which picks inserts by index, for example 3
    // for the resonator, 5 for the reverb and 6 for the EQ. Several names differ from their class:
    // "Mod" is a ChorusFlanger and "EQ" a Veritone.
    const Module inserts[] = {{"Mod", "ChorusFlanger"},     {"Vintage Ensemble", "Vintage Ensemble"},
                              {"Phaser", "Phaser"},         {"Resonator", "Resonator"},
                              {"Delay", "Multi Delay"},     {"Reverb", "Reverb"},
                              {"EQ", "Veritone"}};
    IBusDoc* bus = program()->getBus(0);
    ASSERT_NE(bus, nullptr);
    ASSERT_EQ(bus->getInsertCount(), 7);
    for (int32_t i = 0; i < 7; ++i) {
        IEffectModuleDoc* insert = bus->getInsert(i);
        EXPECT_EQ(nameOf(insert), inserts[i].name);
        EXPECT_EQ(insert->getProcessorClassId(), classIdFromTypeName(inserts[i].processorClass)) << inserts[i].name;
        EXPECT_NE(insert->getModuleController(), nullptr) << inserts[i].name;
        EXPECT_EQ(insert->getInputArrangement(), 3u) << inserts[i].name;
        EXPECT_EQ(insert->getOutputArrangement(), 3u) << inserts[i].name;
    }
}

TEST_F(SynthProgramBuilderTest, TheSynthsOwnDefaultsAreSetOnZoneModulesAndInserts) {
    // One expected default. The document is part of the row because ids are only unique within a
    // document: 16 is the gate scale on the arpeggiator but another parameter on insert 0.
    struct Value {
        const char* where;
        IObjectDoc* doc;
        int32_t id;
        double plain;
    };
    IBusDoc* bus = program()->getBus(0);
    IObjectDoc* arp = program()->getMidiModule(0);
    // Zone ids have an upper part for the section and a lower part for the parameter. 0xB001F and
    // 0xC001F are the same setting, Multi Voices, on oscillators 1 and 2.
    const Value values[] = {
        {"Osc 1 Multi Voices", zone(), 0xB001F, 5},        {"Osc 1 Multi Pan", zone(), 0xB0021, 100},
        {"Osc 2 Multi Voices", zone(), 0xC001F, 5},        {"Osc 2 Multi Pan", zone(), 0xC0021, 100},
        {"Osc 3 On", zone(), 0xD0002, 0},                  {"Filter Type", zone(), 0x140001, 1},
        {"Glide Curve", zone(), 0x340017, 1},              {"Center Key", zone(), 0x330015, 64},
        {"Audio Input On", zone(), 110, 1},                {"Amp Env Velocity Curve", zone(), 0x5001F, 1},
        {"Filter Env Velocity Curve", zone(), 0x6001F, 1}, {"Arp Active", arp, 18, 0},
        {"Arp User Mode", arp, 100, 1},                    {"Arp Gate Scale", arp, 16, 50},
        {"Arp User CC1", arp, 120, 110},                   {"Arp User CC2", arp, 121, 111},
        {"Arp User CC3", arp, 124, 112},                   {"Mod 16", bus->getInsert(0), 16, 0},
        {"Ensemble Enable", bus->getInsert(1), 15, 0},     {"Resonator Enable", bus->getInsert(3), 1, 0},
        {"Resonator Mix", bus->getInsert(3), 4, 1},        {"Reverb Enable", bus->getInsert(5), 21, 0},
        {"Reverb Chorusing", bus->getInsert(5), 22, 1},    {"Reverb Chorusing Depth", bus->getInsert(5), 23, 8},
        {"EQ band 1", bus->getInsert(6), 0, 1},            {"EQ band 4", bus->getInsert(6), 12, 1},
    };
    for (const Value& v : values) EXPECT_NEAR(plainOf(v.doc, v.id), v.plain, 1e-6) << v.where;
    // Kept out of the table because it is compared with a wider tolerance, 1e-4 instead of 1e-6.
    EXPECT_NEAR(plainOf(bus->getInsert(5), 24), 0.08, 1e-4) << "Reverb Chorusing Rate";
}

TEST_F(SynthProgramBuilderTest, MatrixRows24To26TakeMidiControllers110To112) {
    ModulationMatrixDoc* matrix = zone()->getModulationMatrix();
    ASSERT_NE(matrix, nullptr);
    // k = 0 reads row 24 and expects controller 110, k = 2 reads row 26 and expects 112. These are
    // the numbers the arpeggiator's User CC1 to CC3 defaults hold, so the two sets must change
    // together.
    for (int32_t k = 0; k < 3; ++k) {
        ModulationMatrixRowDoc* row = matrix->getRow(24 + k);
        ASSERT_NE(row, nullptr) << 24 + k;
        // Without a controller the row has no parameters to read. The skip leaves the whole test,
        // including the check of row 23 below.
        if (row->getModuleController() == nullptr) GTEST_SKIP() << "no matrix-row table registered";
        EXPECT_EQ(row->getParamPlain(0x10001), 17.0) << "MIDI Controller";
        Brimvale::String info;
        // The controller number is read as text, hence the comparison with "110" to "112"; 0 is
        // the success result.
        ASSERT_EQ(row->getParamString(0x10002, info), 0);
        EXPECT_EQ(info.text8(), std::to_string(110 + k));
    }
    // The row just before must be empty, which catches assignments that start one row early.
    EXPECT_TRUE(matrix->isRowEmpty(23));
}

TEST_F(SynthProgramBuilderTest, TheEnvelopeShapesReadBackAsFourPointsEach) {
    struct Shape {
        int32_t id;
        std::vector<EnvelopePoint> points;
    };
    const std::vector<EnvelopePoint> amp = {{0, 0, -0.65f, 0}, {0.3f, 1, -1, 0}, {0.3f, 1, -1, 0}, {0, 0, 0, 0}};
    // The ids end in 0x0032 and differ in the section: 5 and 6 are the amp and filter envelopes,
    // as in the velocity curve ids 0x5001F and 0x6001F. Those two share one shape, while the third
    // stays at level 0 throughout.
    const Shape shapes[] = {
        {0x50032, amp},
        {0x60032, amp},
        {0x80032, {{0, 0, 0, 0}, {0.3f, 0, 0, 0}, {0.3f, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (const Shape& shape : shapes) {
        Brimvale::FMemoryStream data;
        ASSERT_EQ(zone()->getParamData(shape.id, &data), 0) << shape.id;
        // A 4-byte header and 16 bytes for each of four points, 68 bytes in all.
        ASSERT_EQ(data.getSize(), 4 + 16 * 4) << shape.id;
        EXPECT_EQ(data.getData()[0], 2);
        EXPECT_EQ(data.getData()[1], 0) << "little-endian";
        // Has room for more points than expected, so data that held a fifth would change the count
        // instead of being cut off at four.
        EnvelopePoint read[8];
        ASSERT_EQ(EnvelopePointsFormat::parse(data.getData(), int32_t(data.getSize()), read, 8), 4);
        for (size_t p = 0; p < 4; ++p) {
            EXPECT_FLOAT_EQ(read[p].duration, shape.points[p].duration) << shape.id << " point " << p;
            EXPECT_FLOAT_EQ(read[p].level, shape.points[p].level) << shape.id << " point " << p;
            EXPECT_FLOAT_EQ(read[p].curve, shape.points[p].curve) << shape.id << " point " << p;
        }
    }
}

TEST(SynthEnvelopeDataTest, TheHeaderIsFourBytesAndAShortWriteFails) {
    const EnvelopePoint points[] = {{0.5f, 1, 0, 0}};
    Brimvale::FMemoryStream stream;
    ASSERT_TRUE(writeEnvelopeData(points, stream));
    // The 4-byte header plus one 16-byte point. Without points, as below, the header is still
    // written.
    ASSERT_EQ(stream.getSize(), 20);
    const uint8_t header[] = {2, 0, 0, 0};
    EXPECT_TRUE(std::equal(header, header + 4, stream.getData()));
    Brimvale::FMemoryStream empty;
    ASSERT_TRUE(writeEnvelopeData({}, empty));
    EXPECT_EQ(empty.getSize(), 4);

    // Eight bytes hold the header but only 4 of the point's 16, so the write must report failure
    // instead of leaving a cut-off point behind as a success.
    uint8_t room[8] = {};
    Brimvale::FMemoryStream tooSmall(room, sizeof room);
    EXPECT_FALSE(writeEnvelopeData(points, tooSmall));
}

} // namespace
