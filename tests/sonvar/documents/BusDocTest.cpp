/*
 * Checks that a bus document and its per-engine-index processors stay in step when inserts, the
 * bypass mask or the output destination change. A test usually puts the bus into a layer, builds
 * processors with realise(), edits the document and then compares both sides. Several tests run
 * once per Road, because an edit on the undoable road must also leave a recorded step that undo
 * can take back. Layers are disposed at the end of a test, after the test's observers have been
 * removed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "sonvar/documents/AudioRouting.h"
#include "sonvar/documents/InstanceDoc.h"
#include "tests/sonvar/documents/ModuleDocTesting.h"

namespace {

using Sonvar::BusDoc;
using Sonvar::BusProcessor;
using SonvarTesting::newBus;
using SonvarTesting::newEffect;
using SonvarTesting::Ref;
using SonvarTesting::Road;

struct BusDocTest : SonvarTesting::ModuleDocFixture {};

// Translates the processor chain of a bus into document indices by matching pointers at one engine
// index. A chain in document order gives 0, 1, 2 and so on; a processor that belongs to no insert
// adds nothing, so it shows as a shorter result.
std::vector<int32_t> chainOf(BusProcessor* bus, Sonvar::IBusDoc& doc, int32_t engineIndex) {
    std::vector<int32_t> order;
    for (int32_t i = 0; i < bus->getInsertCount(); ++i) {
        for (int32_t k = 0; k < doc.getInsertCount(); ++k) {
            if (static_cast<Sonvar::ModuleProcessor*>(bus->getInsert(i)) == doc.getInsert(k)->getProcessor(engineIndex))
                order.push_back(k);
        }
    }
    return order;
}

TEST_F(BusDocTest, InsertsLandAtTheClampedIndexInTheChainAndInEveryProcessor) {
    for (Road road : {Road::kDirect, Road::kUndoable}) {
        Ref<Sonvar::LayerDoc> layer(newLayer(road));
        Ref<BusDoc> bus(newBus("Main"));
        layer->insertBus(0, bus.p);
        SonvarTesting::realise(*bus, 2);
        const int32_t before = recorded();
        struct Case {
            const char* name;
            int32_t index;
            int32_t answer;
        };
        // Indices clamp to the current list: B asks for 50 with one insert present and lands at 1,
        // C then lands at 2, and D's -3 becomes 0, leaving D, A, B, C.
        const Case cases[] = {{"A", 0, 0}, {"B", 50, 1}, {"C", 50, 2}, {"D", -3, 0}};
        for (const Case& c : cases) {
            Ref<Sonvar::EffectModuleDoc> effect(newEffect(c.name));
            EXPECT_EQ(bus->insertInsert(c.index, effect.p), c.answer) << c.name << roadName(road);
            EXPECT_EQ(effect->getParent(), static_cast<Sonvar::IObjectDoc*>(bus.p));
            EXPECT_EQ(effect->getProcessorCount(), 2) << c.name;
        }
        // Null is refused with -1 and leaves no undo step, which is why the count below is four
        // and not five.
        EXPECT_EQ(bus->insertInsert(0, nullptr), -1);
        const std::vector<int32_t> inOrder{0, 1, 2, 3};
        // Inserting D at the front shifts the rest in both lists; a processor appended at the end
        // instead would show up here as 1, 2, 3, 0.
        for (int32_t e = 0; e < 2; ++e) EXPECT_EQ(chainOf(bus->busProcessorAt(e), *bus, e), inOrder) << e;
        EXPECT_EQ(recorded() - before, road == Road::kDirect ? 0 : 4);
        if (road == Road::kUndoable) {
            EXPECT_EQ(lastTitle(), "Add Effect 'D' to Bus 'Main'");
            // Only the last insert, D, is taken back, and it has to leave the processors as well
            // as the document.
            undoLast();
            EXPECT_EQ(bus->getInsertCount(), 3);
            EXPECT_EQ(bus->busProcessorAt(1)->getInsertCount(), 3);
        }
        // Removal runs from the highest engine index down; both lists shrink together.
        ASSERT_TRUE(bus->removeInsert(0));
        EXPECT_FALSE(bus->removeInsert(7));
        for (int32_t e = 0; e < 2; ++e) EXPECT_EQ(bus->busProcessorAt(e)->getInsertCount(), bus->getInsertCount()) << e;
        layer->dispose();
    }
}

TEST_F(BusDocTest, AnEffectWhoseProcessorFailsLeavesNoTraceInAnyEngineIndex) {
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kDirect));
    Ref<BusDoc> bus(newBus("Main"));
    layer->insertBus(0, bus.p);
    SonvarTesting::realise(*bus, 3);
    Ref<Sonvar::EffectModuleDoc> effect(newEffect("Fails"));
    effectFactory->processorsMade = 0;
    effectFactory->failingProcessor = 2;
    // One missing processor fails the whole insert: the answer is -1, and the effect ends without
    // a list entry, a parent or a processor, even at an engine index that had worked.
    EXPECT_EQ(bus->insertInsert(0, effect.p), -1);
    EXPECT_EQ(bus->getInsertCount(), 0);
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_EQ(effect->getProcessorCount(), 0);
    for (int32_t e = 0; e < 3; ++e) EXPECT_EQ(bus->busProcessorAt(e)->getInsertCount(), 0) << e;
    layer->dispose();
}

TEST_F(BusDocTest, TheBypassMaskReachesEveryProcessorAndTheCurrentMaskIsSilent) {
    for (Road road : {Road::kDirect, Road::kUndoable}) {
        Ref<Sonvar::LayerDoc> layer(newLayer(road));
        Ref<BusDoc> bus(newBus("Main"));
        layer->insertBus(0, bus.p);
        SonvarTesting::realise(*bus, 2);
        SonvarTesting::EventLog log;
        bus->addObserver(&log);
        const int32_t before = recorded();
        // A new bus already has mask 0, so this call succeeds without an event or an undo step.
        EXPECT_TRUE(bus->setBypassMask(0));
        EXPECT_TRUE(log.entries.empty()) << roadName(road);
        EXPECT_EQ(recorded(), before);
        EXPECT_TRUE(bus->setBypassMask(5));
        EXPECT_EQ(log.of(Sonvar::BypassMaskChangedEvent::kKind).size(), 1u);
        EXPECT_EQ(log.entries.back().mask, 0x800u);
        for (int32_t e = 0; e < 2; ++e) EXPECT_EQ(bus->busProcessorAt(e)->bypassMask(), 5) << e;
        if (road == Road::kUndoable) {
            EXPECT_EQ(recorded(), before + 1);
            EXPECT_EQ(lastTitle(), "Set bypass mask of 'Main'");
            undoLast();
            EXPECT_EQ(bus->getBypassMask(), 0);
            EXPECT_EQ(bus->busProcessorAt(1)->bypassMask(), 0);
        }
        bus->removeObserver(&log);
        layer->dispose();
    }
}

TEST_F(BusDocTest, DestinationChangesRegisterSourcesAndLinkEveryProcessor) {
    for (Road road : {Road::kDirect, Road::kUndoable}) {
        Ref<Sonvar::LayerDoc> layer(newLayer(road));
        Ref<BusDoc> source(newBus("Source"));
        Ref<BusDoc> aux(newBus("Aux"));
        layer->insertBus(0, source.p);
        layer->insertBus(1, aux.p);
        // Both buses have processors before the routing changes, so setAudioDest itself has to
        // link them; the opposite order has a test of its own further down.
        SonvarTesting::realise(*aux, 2);
        SonvarTesting::realise(*source, 2);
        SonvarTesting::EventLog log;
        source->addObserver(&log);
        const int32_t before = recorded();
        // Null is already the destination, so nothing is reported or recorded, yet the call counts
        // as a success.
        EXPECT_TRUE(source->setAudioDest(nullptr));
        EXPECT_TRUE(log.entries.empty());
        EXPECT_EQ(recorded(), before);
        ASSERT_TRUE(source->setAudioDest(aux.p));
        EXPECT_EQ(aux->audioSourceCount(), 1);
        for (int32_t e = 0; e < 2; ++e)
            EXPECT_EQ(source->busProcessorAt(e)->pendingAudioDestination(), aux->busProcessorAt(e)) << roadName(road);
        EXPECT_TRUE(source->setAudioDest(aux.p));
        ASSERT_EQ(log.of(10).size(), 1u);
        EXPECT_EQ(log.of(10)[0].mask, 0x1000800u);
        EXPECT_EQ(log.of(10)[0].previous, nullptr);
        ASSERT_TRUE(source->setAudioDest(nullptr));
        EXPECT_EQ(log.of(10).back().previous, static_cast<Sonvar::IBusDoc*>(aux.p));
        EXPECT_EQ(aux->audioSourceCount(), 0);
        for (int32_t e = 0; e < 2; ++e) EXPECT_EQ(source->busProcessorAt(e)->pendingAudioDestination(), nullptr);
        if (road == Road::kUndoable) {
            // Four calls succeeded but two changed something: null to aux and aux to null.
            EXPECT_EQ(recorded(), before + 2);
            EXPECT_EQ(lastTitle(), "Assign Output of Bus 'Source' to Bus '--'");
            undoLast();
            EXPECT_EQ(source->getAudioDest(), static_cast<Sonvar::IBusDoc*>(aux.p));
            EXPECT_EQ(source->busProcessorAt(1)->pendingAudioDestination(), aux->busProcessorAt(1));
        }
        source->removeObserver(&log);
        layer->dispose();
    }
}

TEST(AudioRouting, TheRuleLinksByLayerPlacementAndRange) {
    struct Case {
        const char* name;
        bool sourceInLayer;
        int32_t sources;
        bool targetInLayer;
        int32_t targets;
        int32_t index;
        std::vector<std::pair<int32_t, int32_t>> links;
    };
    // A pair is source index then target index, with -1 for a source left without a target. On
    // equal placement the indices pair up, so three sources and two targets give 0-0, 1-1 and 2 to
    // none. From a layer to the top level the sources share target 0; the other way, source 0
    // feeds each target. The index field narrows the result to one position, and -1 asks for all.
    const Case cases[] = {
        {"both outside", false, 2, false, 2, -1, {{0, 0}, {1, 1}}},
        {"both inside, fewer targets", true, 3, true, 2, -1, {{0, 0}, {1, 1}, {2, -1}}},
        {"layer source to top-level target", true, 2, false, 3, -1, {{0, 0}, {1, 0}}},
        {"layer source, target without processors", true, 2, false, 0, -1, {{0, -1}, {1, -1}}},
        {"top-level source into a layer", false, 1, true, 3, -1, {{0, 0}, {0, 1}, {0, 2}}},
        {"one index asked", false, 3, false, 3, 1, {{1, 1}}},
        {"one index beyond the sources", false, 1, false, 3, 2, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int32_t, int32_t>> links;
        Sonvar::routeProcessors(c.sourceInLayer, c.sources, c.targetInLayer, c.targets, c.index,
                                [&links](int32_t s, int32_t t) { links.emplace_back(s, t); });
        EXPECT_EQ(links, c.links) << c.name;
    }
}

TEST_F(BusDocTest, ALayerBusSendingToAnInstanceBusReachesItsProcessorZero) {
    Ref<Sonvar::InstanceDoc> instance(new Sonvar::InstanceDoc);
    instance->setObjectContext(direct.p);
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kDirect));
    Ref<BusDoc> layerBus(newBus("Layer"));
    Ref<BusDoc> instanceBus(newBus("Instance"));
    layer->insertBus(0, layerBus.p);
    instance->insertBus(0, instanceBus.p);
    SonvarTesting::realise(*instanceBus, 1);
    SonvarTesting::realise(*layerBus, 3);
    ASSERT_TRUE(layerBus->setAudioDest(instanceBus.p));
    for (int32_t e = 0; e < 3; ++e)
        EXPECT_EQ(layerBus->busProcessorAt(e)->pendingAudioDestination(), instanceBus->busProcessorAt(0)) << e;
    layer->dispose();
    instance->dispose();
}

TEST_F(BusDocTest, AProcessorBuiltLaterIsLinkedFromTheSourcesRoutedIntoIt) {
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kDirect));
    Ref<BusDoc> source(newBus("Source"));
    Ref<BusDoc> aux(newBus("Aux"));
    layer->insertBus(0, source.p);
    layer->insertBus(1, aux.p);
    SonvarTesting::realise(*source, 2);
    // The routing is accepted while aux has no processors: the document keeps the destination, and
    // the link stays null until there is something to link to.
    ASSERT_TRUE(source->setAudioDest(aux.p));
    EXPECT_EQ(source->busProcessorAt(0)->pendingAudioDestination(), nullptr);
    // Building the target's processors has to look back at the sources registered with it, since
    // setAudioDest is not called on source again.
    SonvarTesting::realise(*aux, 2);
    for (int32_t e = 0; e < 2; ++e) EXPECT_EQ(source->busProcessorAt(e)->pendingAudioDestination(), aux->busProcessorAt(e));
    Ref<BusDoc> other(newBus("Other"));
    layer->insertBus(2, other.p);
    ASSERT_TRUE(other->setAudioDest(aux.p));
    // A repeated assignment must not register the source twice, or the walk below would meet it
    // twice.
    ASSERT_TRUE(other->setAudioDest(aux.p));
    std::vector<Sonvar::IAudioSource*> walked;
    Sonvar::IAudioSourceIterator* sources = aux->createAudioSourceIterator();
    for (; !sources->isDone(); sources->next()) walked.push_back(sources->getSource());
    // Advancing a finished iterator answers false, and the caller owns the iterator and deletes
    // it.
    EXPECT_FALSE(sources->next());
    delete sources;
    std::vector<Sonvar::IAudioSource*> expected{static_cast<Sonvar::IAudioSource*>(source.p),
                                                static_cast<Sonvar::IAudioSource*>(other.p)};
    // The iterator walks its sources in pointer order, not in order of registration, and heap
    // addresses vary from run to run, so the expected list is sorted the same way.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(walked, expected);
    layer->dispose();
}

TEST_F(BusDocTest, EventsOfAnInsertReachTheBussObserversWrapped) {
    Ref<BusDoc> bus(newBus("Main"));
    Ref<Sonvar::EffectModuleDoc> effect(newEffect("Delay"));
    bus->insertInsert(0, effect.p);
    SonvarTesting::EventLog log;
    bus->addObserver(&log);
    effect->setName(Brimvale::String("Echo"));
    ASSERT_EQ(log.of(Brimvale::SubjectEvent::kChildChanged).size(), 1u);
    EXPECT_EQ(log.entries.back().previous, static_cast<Sonvar::IObjectDoc*>(effect.p));
    bus->removeObserver(&log);
    ASSERT_TRUE(bus->removeInsert(0));
    log.entries.clear();
    effect->setName(Brimvale::String("Gone"));
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(BusDocTest, ParameterNoticesCarryTheMaskOfTheirId) {
    Ref<BusDoc> bus(newBus("Main"));
    SonvarTesting::EventLog log;
    bus->addObserver(&log);
    const std::pair<int32_t, uint64_t> cases[] = {
        {34, 0x10000400}, {12, 0x800000400}, {13, 0x800000400}, {37, 0x800000400}, {10, 0x400}};
    // With no extra flags passed, the mask depends on the id alone: each case contains 0x400, and
    // 10 adds nothing to it.
    for (const auto& [id, mask] : cases) {
        bus->notifyParameterChanged(id, 0);
        EXPECT_EQ(log.entries.back().mask, mask) << id;
    }
    // The second argument is merged into the id's mask: 0x400 with 0x1 gives 0x401.
    bus->notifyParameterChanged(10, 0x1);
    EXPECT_EQ(log.entries.back().mask, 0x401u);
    bus->removeObserver(&log);
}

TEST_F(BusDocTest, StoringWritesMaskAndArrangementsAlwaysAndInsertsOnlyWhenThereAreAny) {
    Ref<BusDoc> bus(newBus("Main"));
    {
        Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
        ASSERT_TRUE(bus->storeAttributes(*tree));
        int64_t value = -1;
        EXPECT_TRUE(tree->getInt64("BypassMask", value));
        EXPECT_EQ(value, 0);
        EXPECT_TRUE(tree->getInt64("OutputSpeakerArrangement", value));
        EXPECT_EQ(value, 3);
        EXPECT_TRUE(tree->getInt64("InputSpeakerArrangement", value));
        EXPECT_EQ(value, 3);
        EXPECT_EQ(tree->getAttributes("inserts"), nullptr);
    }
    Ref<Sonvar::EffectModuleDoc> effect(newEffect("Delay"));
    bus->insertInsert(0, effect.p);
    bus->setBypassMask(6);
    // Input comes first, output second, as the restored values 1 and 7 show; unequal numbers would
    // reveal a swap.
    bus->setArrangements(1, 7);
    Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
    ASSERT_TRUE(bus->storeAttributes(*tree));
    ASSERT_NE(tree->getAttributes("inserts"), nullptr);
    EXPECT_NE(tree->getAttributes("inserts")->getAttributes("0"), nullptr);
    // A restore in a recording context records nothing, also not the mask.
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kUndoable));
    Ref<BusDoc> restored(new BusDoc);
    layer->insertBus(0, restored.p);
    // Counted after insertBus, whose own step on the undoable road must not be mistaken for one of
    // the restore.
    const int32_t before = recorded();
    ASSERT_TRUE(restored->restoreAttributes(*tree));
    EXPECT_EQ(recorded(), before);
    EXPECT_EQ(restored->getBypassMask(), 6);
    EXPECT_EQ(restored->getOutputArrangement(), 7u);
    EXPECT_EQ(restored->getInputArrangement(), 1u);
    EXPECT_TRUE(restored->isEqual(bus.p));
    layer->dispose();
}

TEST_F(BusDocTest, MetersReadZeroUntilAProcessorIsConnected) {
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kDirect));
    Ref<BusDoc> bus(newBus("Main"));
    layer->insertBus(0, bus.p);
    Sonvar::ModuleController* controller = bus->getModuleController();
    ASSERT_NE(dynamic_cast<Sonvar::BusController*>(controller), nullptr);
    // No realise() call has run, so meter 16 has no processor to read and does not give back the
    // written 0.75, while 10 keeps its 0.25.
    controller->setNormalizedValue(16, 0.75);
    controller->setNormalizedValue(10, 0.25);
    EXPECT_EQ(controller->normalizedValue(16), 0.0);
    EXPECT_EQ(controller->normalizedValue(10), 0.25);
    layer->dispose();
}

TEST_F(BusDocTest, DisposeDetachesAnInsertWhoseRemovalKeepsFailing) {
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kDirect));
    // A plain pointer holds the test's own reference, so the bus outlives its removal from the
    // layer and is released by hand at the end.
    auto* bus = newBus("Main");
    layer->insertBus(0, bus);
    SonvarTesting::realise(*bus, 2);
    Ref<Sonvar::EffectModuleDoc> effect(newEffect("Stuck"));
    ASSERT_EQ(bus->insertInsert(0, effect.p), 0);
    // The effect lost its processor of engine index 1 behind the bus's back: every removal fails.
    ASSERT_TRUE(effect->releaseProcessor(1, false));
    EXPECT_FALSE(bus->_removeInsert(0));
    SonvarTesting::EventLog log;
    bus->addObserver(&log);
    layer->removeBus(0);
    // Dispose cannot depend on a normal removal here: it has to empty the list, clear the parent
    // and mark the effect removed even so, and report that once.
    bus->dispose();
    EXPECT_EQ(bus->getInsertCount(), 0);
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_TRUE(effect->isRemoved());
    EXPECT_EQ(log.of(Sonvar::ChildRemovedEvent::kKind).size(), 1u);
    bus->removeObserver(&log);
    bus->release();
    layer->dispose();
}

} // namespace
