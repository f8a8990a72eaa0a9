/*
 * Builds one small document tree and checks the free functions that name, address and find
 * documents in it. Each fixture test gets a tree of its own, linked up in the constructor and
 * disposed before the Ref members let go. The zone-counting test needs no documents and works on
 * nested attribute sets that two helpers assemble.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "sonvar/documents/BusDoc.h"
#include "sonvar/documents/DocumentNaming.h"
#include "sonvar/documents/DocumentSearches.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/LayerDoc.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/ProgramDoc.h"
#include "sonvar/documents/SlotDoc.h"
#include "sonvar/documents/ZoneDoc.h"
#include "tests/sonvar/documents/DocumentTesting.h"

namespace {

using Brimvale::FAttributes;
using Brimvale::FUID;
using Sonvar::IObjectDoc;
using SonvarTesting::Ref;

std::string text8(const Brimvale::String& text) {
    Brimvale::String copy(text);
    return copy.text8();
}

/** instance → slot → program → layer → two zones; the program holds a MIDI module of the test class. */
struct NamingTree : SonvarTesting::ModuleClassesFixture {
    NamingTree() {
        auto* slot = new Sonvar::SlotDoc;
        instance->getBank()->insertProgram(0, program.p);
        slot->setProgram(program.p);
        instance->_insertSlot(instance->getSlotCount(), slot);
        // Gives back the reference from new. The slot is still found through getSlot(0) in the
        // tests, so the instance keeps it from here on.
        slot->release();
        program->_insertSubLayer(program.p, program->getSubLayerCount(), layer.p);
        layer->_insertZone(layer.p, layer->getZoneCount(), zoneA.p);
        layer->_insertZone(layer.p, layer->getZoneCount(), zoneB.p);
        module->createModule(SonvarTesting::kTestModuleClassId, SonvarTesting::kTestModuleControllerClassId);
        program->_insertMidiModule(0, module.p);
    }
    // The body runs before the members are destroyed, so the tree is taken apart while each Ref
    // still holds its document. The Refs then let go in reverse order, module first and instance
    // last.
    ~NamingTree() override { instance->dispose(); }
    Ref<Sonvar::InstanceDoc> instance{new Sonvar::InstanceDoc};
    Ref<Sonvar::ProgramDoc> program{Sonvar::createProgramDoc(Brimvale::String("Piano"))};
    Ref<Sonvar::LayerDoc> layer{new Sonvar::LayerDoc};
    Ref<Sonvar::ZoneDoc> zoneA{new Sonvar::ZoneDoc};
    Ref<Sonvar::ZoneDoc> zoneB{new Sonvar::ZoneDoc};
    Ref<Sonvar::MidiModuleDoc> module{new Sonvar::MidiModuleDoc};
};

TEST_F(NamingTree, ProcessorClassIdsByKindAndProgramsShareTheLayers) {
    Ref<Sonvar::ObjectDoc> plain(new Sonvar::ObjectDoc);
    const std::pair<IObjectDoc*, FUID> cases[] = {
        {program.p, Sonvar::kLayerProcessorClassId},    {layer.p, Sonvar::kLayerProcessorClassId},
        {program->getBus(0), Sonvar::kBusProcessorClassId}, {instance->getSlot(0), Sonvar::kSlotProcessorClassId},
        {instance.p, Sonvar::kInstanceProcessorClassId}, {module.p, SonvarTesting::kTestModuleClassId},
        {plain.p, FUID()},                               {nullptr, FUID()},
    };
    for (const auto& [doc, expected] : cases) EXPECT_EQ(Sonvar::getProcessorClassId(doc), expected);
    // The type name "prg" leads to the program's own id, while a program document answers with the
    // layer's, so the two lookups can't replace each other for programs.
    EXPECT_NE(Sonvar::classIdFromTypeName("prg"), Sonvar::getProcessorClassId(program.p));
}

TEST_F(NamingTree, TypeNamesAreExactAndRegisteredClassesComeFirst) {
    // Layer and bus are known in two spellings, the other short names in lower case alone.
    // "layers" shows that a longer name sharing the start is no match.
    const std::pair<const char*, FUID> cases[] = {
        {"layer", Sonvar::kLayerProcessorClassId}, {"Layer", Sonvar::kLayerProcessorClassId},
        {"bus", Sonvar::kBusProcessorClassId},     {"Bus", Sonvar::kBusProcessorClassId},
        {"slot", Sonvar::kSlotProcessorClassId},   {"prg", Sonvar::kProgramProcessorClassId},
        {"inst", Sonvar::kInstanceProcessorClassId}, {"Slot", FUID()}, {"PRG", FUID()}, {"Inst", FUID()},
        {"layers", FUID()}, {"", FUID()}, {nullptr, FUID()}, {"TestModule", SonvarTesting::kTestModuleClassId},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(Sonvar::classIdFromTypeName(name), expected) << (name ? name : "null");
}

TEST_F(NamingTree, ControllersByClassId) {
    struct Case {
        const char* name;
        FUID classId;
        int32_t parameters; // -1: none made
    };
    // Counts come from the registered test tables where there is one, so rows can be added there
    // without editing this list. The fixture gives the program id no table of its own, and it
    // still yields the layer's count.
    const Case cases[] = {
        {"module class via its \" Controller\" class", SonvarTesting::kTestModuleClassId,
         int32_t(SonvarTesting::testModuleTable().size())},
        {"layer", Sonvar::kLayerProcessorClassId, int32_t(SonvarTesting::testLayerTable().size())},
        {"program uses the layer's", Sonvar::kProgramProcessorClassId, int32_t(SonvarTesting::testLayerTable().size())},
        {"bus", Sonvar::kBusProcessorClassId, 28},
        {"slot without a registered table", Sonvar::kSlotProcessorClassId, -1},
        {"unknown class", SonvarTesting::kUnknownModuleClassId, -1},
    };
    for (const Case& c : cases) {
        Brimvale::Kmx::IEditController* controller = Sonvar::createControllerForClass(c.classId);
        if (c.parameters < 0) {
            EXPECT_EQ(controller, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(controller, nullptr) << c.name;
        EXPECT_EQ(controller->parameterCount(), c.parameters) << c.name;
        controller->release();
    }
}

TEST_F(NamingTree, EveryNewProgramHasExactlyOneProgramBus) {
    ASSERT_EQ(program->getBusCount(), 1);
    EXPECT_EQ(text8(program->getBus(0)->getName()), "Program-Bus");
    EXPECT_EQ(text8(program->getName()), "Piano");
    // True means that a bus is present, not that one was added: the count stays at 1.
    EXPECT_TRUE(Sonvar::ensureProgramBus(program.p));
    EXPECT_EQ(program->getBusCount(), 1) << "a program with a bus keeps it";
    EXPECT_FALSE(Sonvar::ensureProgramBus(nullptr));
}

TEST_F(NamingTree, RelativePathsClimbOnceBetweenSiblingZonesAndNeverPastTheRoot) {
    const std::string path = text8(Sonvar::relativeObjectPath(zoneA.p, zoneB.p));
    // With start 0, rfind can match at the beginning alone, so this is a starts-with test. The
    // next search begins at 3, past that first climb, and must find no second one.
    EXPECT_EQ(path.rfind("../", 0), 0u);
    EXPECT_EQ(path.find("../", 3), std::string::npos) << path;
    EXPECT_EQ(Sonvar::resolveRelativeObjectPath(zoneA.p, Brimvale::String(path.c_str())), zoneB.p);
    const std::pair<IObjectDoc*, IObjectDoc*> pairs[] = {{zoneA.p, module.p}, {module.p, zoneB.p}, {layer.p, zoneA.p}};
    for (auto [from, to] : pairs) {
        const Brimvale::String relative = Sonvar::relativeObjectPath(from, to);
        EXPECT_EQ(Sonvar::resolveRelativeObjectPath(from, relative), to) << text8(relative);
    }
    EXPECT_EQ(Sonvar::resolveRelativeObjectPath(zoneA.p, Brimvale::String("../../../../../../0")), nullptr);

    // The climb would stay within this layer, yet the result has to be null because no InstanceDoc
    // stands above it.
    Ref<Sonvar::LayerDoc> detached(new Sonvar::LayerDoc);
    Ref<Sonvar::ZoneDoc> zone(new Sonvar::ZoneDoc);
    detached->_insertZone(detached.p, detached->getZoneCount(), zone.p);
    EXPECT_EQ(Sonvar::resolveRelativeObjectPath(zone.p, Brimvale::String("../0")), nullptr) << "outside an instance";
    detached->dispose();
}

TEST_F(NamingTree, LookupsByNameIdentityAndClass) {
    auto* second = new Sonvar::BusDoc;
    second->setName(Brimvale::String("Program-Bus"));
    program->_insertBus(1, second);
    bool unique = true;
    // The flag covers matches from the start index on. From 0 both busses match, so it turns
    // false; from 1 just the second is left, so it turns true although bus 0 has the same name.
    EXPECT_EQ(Sonvar::findBusIndexByName(program.p, Brimvale::String("Program-Bus"), 0, &unique), 0);
    EXPECT_FALSE(unique);
    EXPECT_EQ(Sonvar::findBusIndexByName(program.p, Brimvale::String("Program-Bus"), 1, &unique), 1);
    EXPECT_TRUE(unique);
    EXPECT_EQ(Sonvar::findBusIndexByName(program.p, Brimvale::String("program-bus"), 0, nullptr), -1);
    EXPECT_EQ(Sonvar::findBusIndexByName(program.p, Brimvale::String("Program-Bus"), 2, nullptr), -1);
    EXPECT_EQ(Sonvar::findChildIndex(program.p, second), 1);
    EXPECT_EQ(Sonvar::findChildIndex(layer.p, second), -1);
    second->release();

    module->setName(Brimvale::String("Arp"));
    // The index counts within the MIDI modules. The program also has a bus 0 and a sublayer 0, so
    // an index alone does not identify a child.
    EXPECT_EQ(Sonvar::findChildIndexByName(program.p, Brimvale::String("Arp")), 0);
    EXPECT_EQ(Sonvar::findChildIndexByName(program.p, Brimvale::String("arp")), -1);
    EXPECT_EQ(Sonvar::findEnclosingLayer(zoneA.p), static_cast<IObjectDoc*>(layer.p));
    EXPECT_EQ(Sonvar::findEnclosingLayer(module.p), static_cast<IObjectDoc*>(program.p));
    EXPECT_EQ(Sonvar::findEnclosingLayer(instance.p), nullptr);

    EXPECT_EQ(Sonvar::findDocByClassId(instance.p, SonvarTesting::kTestModuleClassId, Sonvar::kWalkAll), module.p);
    // Program and layer both carry this class id; the walk from the instance meets the program
    // first and returns it.
    EXPECT_EQ(Sonvar::findDocByClassId(instance.p, Sonvar::kLayerProcessorClassId, Sonvar::kWalkAll), program.p);
    EXPECT_EQ(Sonvar::findModuleByUIDUpwards(layer.p, module->getUID()), module.p);
    EXPECT_EQ(Sonvar::findModuleByUIDUpwards(program.p, zoneA->getUID()), nullptr) << "never a zone";
    EXPECT_EQ(Sonvar::findDocByUID(zoneA->getUID(), instance.p), zoneA.p);
}

// Nested sets are handed over as owned, so a caller releases the outermost set and nothing below
// it.
FAttributes* setOf(std::vector<std::pair<const char*, FAttributes*>> entries) {
    auto* set = new FAttributes;
    for (auto [name, nested] : entries) set->setObject(name, nested, FAttributes::kOwned);
    return set;
}

FAttributes* zones(int32_t count) {
    auto* set = new FAttributes;
    for (int32_t i = 0; i < count; ++i) set->addAttributes(std::to_string(i).c_str(), new FAttributes);
    return set;
}

TEST(DocumentNamingTest, CountStoredZonesSumsBanksProgramsAndLayers) {
    // A layer with zones of its own and one sublayer "0". layerWith(2, 3) holds 2 zones directly
    // and 3 in the sublayer, so 5 are counted.
    const auto layerWith = [](int32_t zoneCount, int32_t sublayerZones) {
        return setOf({{"zones", zones(zoneCount)}, {"sublayers", setOf({{"0", setOf({{"zones", zones(sublayerZones)}})}})}});
    };
    struct Case {
        const char* name;
        FAttributes* tree;
        int32_t zones;
    };
    // The bank under the instance has program 0 with 1 + 1 zones and program 1 with 4 + 0, which
    // makes 6. The last tree has no wrapping key and is read as a layer itself, 3 + 1.
    const Case cases[] = {
        {"nothing", new FAttributes, 0},
        {"a layer", setOf({{"layer", layerWith(2, 3)}}), 5},
        {"a program", setOf({{"program", layerWith(1, 0)}}), 1},
        {"the instance's bank", setOf({{"instance", setOf({{"bank", setOf({{"programs", setOf({{"0", layerWith(1, 1)}, {"1", layerWith(4, 0)}})}})}})}}), 6},
        {"a bank", setOf({{"bank", setOf({{"programs", setOf({{"0", layerWith(2, 0)}})}})}}), 2},
        {"the tree as a layer", layerWith(3, 1), 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sonvar::countStoredZones(*c.tree), c.zones) << c.name;
        c.tree->release();
    }
}

} // namespace
