/*
 * Builds a layer document tree with MIDI modules, busses, an insert and zones, stores and restores
 * it, and checks that both trees give the same processor links. realise() creates the processors
 * per engine index, and links() then turns the pointers between them into strings such as "Z2/1 ->
 * Main/1 sends". The strings carry names instead of addresses, so the lists of two separate trees
 * can be compared directly. links() reads what realise() has created, so the test calls realise()
 * first, and on the restored tree only after endLoad().
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "tests/sonvar/documents/ModuleDocTesting.h"

namespace {

using Sonvar::BusDoc;
using Sonvar::LayerDoc;
using Sonvar::ZoneDoc;
using SonvarTesting::Ref;
using SonvarTesting::Road;
using SonvarTesting::TestContainerProcessor;

// realise() fills indexes 0 and 1; the factor 2u in the expected link count and names such as
// "Main/1" depend on this value.
constexpr int32_t kEngineIndexes = 2;

std::string nameOf(Sonvar::IObjectDoc* doc) {
    Brimvale::String copy(doc->getName());
    return copy.text8();
}

struct ModuleDocTreeTest : SonvarTesting::ModuleDocFixture {
    /** What the layer binding does: a container processor per engine index with the children's
        processors plugged in, then the zones'. */
    void realise(LayerDoc& layer) {
        for (int32_t i = 0; i < kEngineIndexes; ++i) {
            auto* container = new TestContainerProcessor;
            layer.addProcessor(i, static_cast<Brimvale::FObject*>(container));
            // Gives up the creating reference. The raw pointer is still used in the next call,
            // which relies on the reference the layer holds.
            container->release();
            // A failing ASSERT returns from realise() only, not from the test that called it, and
            // it compiles here because the method returns void.
            ASSERT_TRUE(layer.createChildProcessors(i, container)) << i;
            for (int32_t z = 0; z < layer.getZoneCount(); ++z) ASSERT_TRUE(layer.getZone(z)->createProcessor(i)) << z;
        }
    }

    /** Every processor link of the realised tree, named by document and engine index. */
    std::vector<std::string> links(LayerDoc& layer) {
        // Maps a processor's address to its document's name and index, such as "Main/0". Busses,
        // inserts and MIDI modules must all be entered before of() is first used, since an address
        // missing here comes out as "?".
        std::map<const void*, std::string> names;
        const auto name = [&names](Sonvar::IMultiProcessor* doc, Sonvar::IObjectDoc* named) {
            for (int32_t i = 0; i < doc->getProcessorCount(); ++i)
                names[doc->getProcessor(i)] = nameOf(named) + "/" + std::to_string(i);
        };
        for (int32_t b = 0; b < layer.getBusCount(); ++b) {
            Sonvar::IBusDoc* bus = layer.getBus(b);
            name(bus, bus);
            for (int32_t k = 0; k < bus->getInsertCount(); ++k) name(bus->getInsert(k), bus->getInsert(k));
        }
        for (int32_t m = 0; m < layer.getMidiModuleCount(); ++m) name(layer.getMidiModule(m), layer.getMidiModule(m));
        const auto of = [&names](const void* processor) {
            auto found = names.find(processor);
            return found != names.end() ? found->second : std::string(processor != nullptr ? "?" : "none");
        };
        std::vector<std::string> found;
        for (int32_t i = 0; i < layer.getProcessorCount(); ++i) {
            auto* container = Sonvar::processorAs<Sonvar::ModuleContainerProcessor>(layer.getProcessor(i));
            for (int32_t m = 0; m < container->getMidiModuleCount(); ++m)
                found.push_back("container/" + std::to_string(i) + " midi " + of(container->getMidiModule(m)));
            for (int32_t b = 0; b < container->getBusCount(); ++b)
                found.push_back("container/" + std::to_string(i) + " bus " + of(container->getPendingBusProcessor(b)));
        }
        for (int32_t b = 0; b < layer.getBusCount(); ++b) {
            auto* bus = static_cast<BusDoc*>(layer.getBus(b));
            for (int32_t i = 0; i < bus->getProcessorCount(); ++i) {
                // BusProcessor is the alias at the end of the struct; it can be used here because
                // member function bodies see the complete class.
                BusProcessor* processor = bus->busProcessorAt(i);
                found.push_back(of(processor) + " -> " + of(processor->pendingAudioDestination()));
                for (int32_t k = 0; k < processor->getInsertCount(); ++k)
                    found.push_back(of(processor) + " insert " + of(processor->getInsert(k)));
            }
        }
        for (int32_t m = 0; m < layer.getMidiModuleCount(); ++m) {
            Sonvar::IMidiModuleDoc* module = layer.getMidiModule(m);
            // A module without a source adds no entry, while a zone without one adds "none". The
            // expected count depends on this difference.
            if (module->getMidiSource() != nullptr)
                found.push_back(nameOf(module) + " source " + nameOf(module->getMidiSource()));
        }
        for (int32_t z = 0; z < layer.getZoneCount(); ++z) {
            auto* zone = static_cast<ZoneDoc*>(layer.getZone(z));
            found.push_back(nameOf(zone) + " source " +
                            (zone->getMidiSource() != nullptr ? nameOf(zone->getMidiSource()) : "none"));
            for (int32_t i = 0; i < zone->getProcessorCount(); ++i) {
                Sonvar::ZoneProcessor* processor = zone->zoneProcessorAt(i);
                // Zone processors are not in names, so the left side is built from the zone's own
                // name and the index.
                found.push_back(nameOf(zone) + "/" + std::to_string(i) + " -> " +
                                of(processor->pendingAudioDestination()) + (processor->hasSends() ? " sends" : ""));
            }
        }
        return found;
    }
    using BusProcessor = Sonvar::BusProcessor;
};

TEST_F(ModuleDocTreeTest, AStoredTreeRestoresWithTheSameProcessorLinks) {
    Ref<LayerDoc> layer(newLayer(Road::kDirect));
    Ref<BusDoc> main(SonvarTesting::newBus("Main"));
    Ref<BusDoc> aux(SonvarTesting::newBus("Aux"));
    Ref<Sonvar::EffectModuleDoc> delay(SonvarTesting::newEffect("Delay"));
    auto* arp = new Sonvar::MidiModuleDoc;
    arp->setName(Brimvale::String("Arp"));
    arp->createModule(SonvarTesting::kTestModuleClassId, SonvarTesting::kTestModuleControllerClassId);
    layer->insertMidiModule(0, arp);
    // arp is still used below as a source for Chord and the zones, so from here on the layer's
    // reference has to keep it alive.
    arp->release();
    Ref<Sonvar::MidiModuleDoc> chord(new Sonvar::MidiModuleDoc);
    chord->setName(Brimvale::String("Chord"));
    layer->insertMidiModule(1, chord.p);
    chord->setMidiSource(arp);
    layer->insertBus(0, main.p);
    layer->insertBus(1, aux.p);
    main->insertInsert(0, delay.p);
    main->setAudioDest(aux.p);
    for (const char* name : {"Z1", "Z2"}) {
        ZoneDoc* zone = SonvarTesting::newZone(name);
        layer->_insertZone(layer.p, layer->getZoneCount(), zone);
        zone->setMidiSource(arp);
        zone->setAudioDest(main.p);
        zone->setSendDest(0, aux.p);
        zone->release();
    }
    realise(*layer);
    // With two engine indexes this makes 2 * 9 + 3 = 21 entries; the 3 are the sources of Chord,
    // Z1 and Z2, as Arp has none.
    const std::vector<std::string> expected = links(*layer);
    // Per engine index: the container's two modules and two busses, both busses' destinations and
    // the insert, each zone's processor; and the sources of the second module and of each zone.
    ASSERT_EQ(expected.size(), 2u * (4 + 3 + 2) + 3u);
    EXPECT_NE(std::find(expected.begin(), expected.end(), "Chord source Arp"), expected.end());
    for (const std::string& link : expected) EXPECT_EQ(link.find('?'), std::string::npos) << link;
    EXPECT_EQ(expected[0], "container/0 midi Arp/0");
    EXPECT_NE(std::find(expected.begin(), expected.end(), "Z2/1 -> Main/1 sends"), expected.end());
    EXPECT_NE(std::find(expected.begin(), expected.end(), "Main/1 insert Delay/1"), expected.end());
    EXPECT_NE(std::find(expected.begin(), expected.end(), "Main/0 -> Aux/0"), expected.end());

    // The layer stores its zones in its own list.
    direct->setCurrentRoot(layer.p);
    Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
    ASSERT_TRUE(layer->storeAttributes(*tree));
    direct->clearCurrentRoot();

    Ref<LayerDoc> restored(newLayer(Road::kDirect));
    direct->beginLoad(restored.p, nullptr);
    ASSERT_TRUE(restored->restoreAttributes(*tree));
    // The zones are already there before endLoad(), but the processors are created only after it
    // has succeeded, because they are linked by the sources and destinations of the documents.
    ASSERT_EQ(restored->getZoneCount(), 2);
    ASSERT_TRUE(direct->endLoad(restored.p, true));
    realise(*restored);
    // Vector equality includes the order, so modules, busses and zones must also come back in
    // their stored sequence.
    EXPECT_EQ(links(*restored), expected);
    EXPECT_TRUE(restored->getBus(0)->isEqual(main.p));
    EXPECT_TRUE(restored->getZone(1)->isEqual(layer->getZone(1)));
    layer->dispose();
    restored->dispose();
}

} // namespace
