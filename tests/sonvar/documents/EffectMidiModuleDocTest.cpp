/*
 * Exercises effect and MIDI module documents inside layers, busses and an instance: their edits,
 * their processors, storing, restoring and cloning. Several tests run the same edits on two roads,
 * one direct and one undoable, and compare the events sent and the steps recorded. Processors
 * appear when a bus is realised or when a test asks for them, and the tests then follow how
 * changes in a document reach them. Observers, sinks and layers are detached or disposed by hand
 * before the scope ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "sonvar/assignments/IModulationSink.h"
#include "sonvar/core/MidiModuleProcessor.h"
#include "sonvar/documents/InstanceDoc.h"
#include "tests/sonvar/documents/ModuleDocTesting.h"

namespace {

using Sonvar::BusDoc;
using Sonvar::BusProcessor;
using Sonvar::EffectModuleDoc;
using Sonvar::MidiModuleDoc;
using SonvarTesting::newBus;
using SonvarTesting::newEffect;
using SonvarTesting::Ref;
using SonvarTesting::Road;

struct EffectModuleDocTest : SonvarTesting::ModuleDocFixture {};

TEST_F(EffectModuleDocTest, ANewEffectStoresItsDefaults) {
    Ref<EffectModuleDoc> effect(newEffect("Delay"));
    Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
    ASSERT_TRUE(effect->storeAttributes(*tree));
    const std::pair<const char*, int64_t> keys[] = {
        {"mSpeakerArrangement", 3}, {"InputSpeakerArrangement", 3}, {"BypassMask", 0}};
    for (const auto& [key, expected] : keys) {
        // Starts at a value that none of the keys is expected to hold, so a failed read can't pass
        // for a stored default.
        int64_t value = -1;
        EXPECT_TRUE(tree->getInt64(key, value)) << key;
        EXPECT_EQ(value, expected) << key;
    }
}

TEST_F(EffectModuleDocTest, SendEditsRegisterWithTheBussesAndUndoRestoresThePreviousOne) {
    for (Road road : {Road::kDirect, Road::kUndoable}) {
        Ref<Sonvar::LayerDoc> layer(newLayer(road));
        Ref<BusDoc> main(newBus("Main"));
        Ref<BusDoc> auxA(newBus("AuxA"));
        Ref<BusDoc> auxB(newBus("AuxB"));
        layer->insertBus(0, main.p);
        layer->insertBus(1, auxA.p);
        layer->insertBus(2, auxB.p);
        Ref<EffectModuleDoc> effect(newEffect("Send"));
        main->insertInsert(0, effect.p);
        SonvarTesting::EventLog log;
        effect->addObserver(&log);
        // The inserts above may record steps of their own, so later counts are taken relative to
        // this point.
        const int32_t before = recorded();
        EXPECT_EQ(effect->setSendAudioDest(nullptr), 1);
        EXPECT_TRUE(log.entries.empty()) << roadName(road);
        ASSERT_EQ(effect->setSendAudioDest(auxA.p), 1);
        // Assigning the bus that is already set succeeds without a change, as null did while no
        // bus was set. The three calls with a bus therefore give two events and, on the undoable
        // road, two recorded steps.
        EXPECT_EQ(effect->setSendAudioDest(auxA.p), 1);
        ASSERT_EQ(effect->setSendAudioDest(auxB.p), 1);
        EXPECT_EQ(log.of(10).size(), 2u);
        // The event carries a bare address, so the expected bus is first cast to the interface
        // that address belongs to; the address of the BusDoc itself could differ.
        EXPECT_EQ(log.of(10).back().previous, static_cast<Sonvar::IBusDoc*>(auxA.p));
        // The effect counts as a source of one bus at a time. Moving the send to AuxB takes it off
        // AuxA, and the undo below swaps the two counts back.
        EXPECT_EQ(auxA->audioSourceCount(), 0);
        EXPECT_EQ(auxB->audioSourceCount(), 1);
        if (road == Road::kUndoable) {
            EXPECT_EQ(recorded(), before + 2);
            EXPECT_EQ(lastTitle(), "Assign Output of 'Send' to Bus 'AuxB'");
            undoLast();
            EXPECT_EQ(effect->getSendAudioDest(), static_cast<Sonvar::IBusDoc*>(auxA.p));
            EXPECT_EQ(auxA->audioSourceCount(), 1);
            EXPECT_EQ(auxB->audioSourceCount(), 0);
            effect->setSendAudioDest(nullptr);
            EXPECT_EQ(lastTitle(), "Assign Output of 'Send' to Bus 'none'");
        }
        // The log is declared after the effect and so is destroyed before it. It has to be taken
        // off first, or the effect would keep a dangling observer.
        effect->removeObserver(&log);
        layer->dispose();
    }
}

TEST_F(EffectModuleDocTest, AnEffectInALayerSendingToAnInstanceAuxReachesItsProcessorZero) {
    Ref<Sonvar::InstanceDoc> instance(new Sonvar::InstanceDoc);
    instance->setObjectContext(direct.p);
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kDirect));
    Ref<BusDoc> layerBus(newBus("Layer"));
    Ref<BusDoc> aux(newBus("Aux"));
    layer->insertBus(0, layerBus.p);
    instance->insertBus(0, aux.p);
    SonvarTesting::realise(*aux, 1);
    SonvarTesting::realise(*layerBus, 3);
    Ref<EffectModuleDoc> effect(newEffect("Send"));
    ASSERT_EQ(layerBus->insertInsert(0, effect.p), 0);
    ASSERT_EQ(effect->setSendAudioDest(aux.p), 1);
    // The bus in the layer has three processors and the aux in the instance has one, so processors
    // 0, 1 and 2 of the effect all send to aux processor 0 rather than to their own index.
    for (int32_t e = 0; e < 3; ++e) {
        Sonvar::EffectModuleProcessor* processor = effect->effectProcessorAt(e);
        ASSERT_NE(processor, nullptr) << e;
        // The send is adopted at the processor's next block.
        processor->commitChanges();
        EXPECT_EQ(processor->activeSendDestination(), aux->busProcessorAt(0)) << e;
    }
    layer->dispose();
    instance->dispose();
}

TEST_F(EffectModuleDocTest, ANewMaskReachesEveryProcessorAndTheCurrentOneRecordsNothing) {
    for (Road road : {Road::kDirect, Road::kUndoable}) {
        Ref<Sonvar::LayerDoc> layer(newLayer(road));
        Ref<BusDoc> bus(newBus("Main"));
        layer->insertBus(0, bus.p);
        SonvarTesting::realise(*bus, 2);
        Ref<EffectModuleDoc> effect(newEffect("Gain"));
        bus->insertInsert(0, effect.p);
        const int32_t before = recorded();
        // The mask is 0 by default, so this call succeeds but leaves the undo list as it was. The
        // change to 3 adds one step on the undoable road and none on the direct one.
        EXPECT_EQ(effect->setBypassMask(0), 1);
        EXPECT_EQ(recorded(), before) << roadName(road);
        EXPECT_EQ(effect->setBypassMask(3), 1);
        for (int32_t e = 0; e < 2; ++e) EXPECT_EQ(effect->effectProcessorAt(e)->bypassMask(), 3) << e;
        EXPECT_EQ(recorded(), before + (road == Road::kDirect ? 0 : 1));
        layer->dispose();
    }
}

TEST_F(EffectModuleDocTest, WithoutClassIdsTheEffectPassesItsInputThrough) {
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kDirect));
    Ref<BusDoc> bus(newBus("Main"));
    layer->insertBus(0, bus.p);
    Ref<EffectModuleDoc> effect(newEffect("Plain", false));
    bus->insertInsert(0, effect.p);
    SonvarTesting::realise(*bus, 1);
    Sonvar::EffectModuleProcessor* processor = effect->effectProcessorAt(0);
    ASSERT_NE(processor, nullptr);
    // Without class ids the built-in processor is made, recognised here by its class name. It
    // takes over the document's UID like any other; no audio is run through it.
    EXPECT_EQ(processor->className(), std::string("EffectModuleProcessor"));
    EXPECT_EQ(processor->getUID(), effect->getUID());
    layer->dispose();
}

TEST_F(EffectModuleDocTest, RestoringRecordsNothingAndComparesEqual) {
    Ref<EffectModuleDoc> effect(newEffect("Gain"));
    effect->setBypassMask(9);
    // Both values differ from the default of 3 and from each other, so a lost or swapped one can
    // be told from a kept one.
    effect->setSpeakerArrangements(1, 7);
    Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
    ASSERT_TRUE(effect->storeAttributes(*tree));
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kUndoable));
    Ref<BusDoc> bus(newBus("Main"));
    layer->insertBus(0, bus.p);
    Ref<EffectModuleDoc> restored(new EffectModuleDoc);
    // The empty effect joins an undoable layer before it is restored, so that edits made by the
    // restore would have a place to be recorded. The count is taken after this insert to leave out
    // its own step.
    bus->insertInsert(0, restored.p);
    const int32_t before = recorded();
    ASSERT_TRUE(restored->restoreAttributes(*tree));
    EXPECT_EQ(recorded(), before);
    EXPECT_EQ(restored->getBypassMask(), 9);
    EXPECT_TRUE(restored->isEqual(effect.p));
    layer->dispose();
}

TEST_F(EffectModuleDocTest, AnEffectThatBecomesLiveInARealisedBusKeepsItsChainPosition) {
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kDirect));
    Ref<BusDoc> bus(newBus("Main"));
    layer->insertBus(0, bus.p);
    SonvarTesting::realise(*bus, 2);
    Ref<EffectModuleDoc> first(newEffect("First"));
    // Created without class ids, this effect first gets built-in processors in the chain.
    // createModule below must replace them in place, not append new ones after the others.
    Ref<EffectModuleDoc> held(newEffect("Held", false));
    bus->insertInsert(0, first.p);
    bus->insertInsert(1, held.p);
    ASSERT_EQ(held->effectProcessorAt(0)->className(), std::string("EffectModuleProcessor"));
    const int32_t made = effectFactory->processorsMade;
    ASSERT_TRUE(held->createModule(SonvarTesting::kTestEffectClassId, SonvarTesting::kTestEffectControllerClassId));
    // The bus was realised with two processors, so exactly two effect processors are made, one for
    // each index.
    EXPECT_EQ(effectFactory->processorsMade, made + 2);
    ASSERT_NE(held->getModuleController(), nullptr);
    for (int32_t e = 0; e < 2; ++e) {
        BusProcessor* chain = bus->busProcessorAt(e);
        ASSERT_EQ(chain->getInsertCount(), 2) << e;
        EXPECT_EQ(static_cast<Sonvar::ModuleProcessor*>(chain->getInsert(1)), held->getProcessor(e)) << e;
        EXPECT_EQ(static_cast<Sonvar::ModuleProcessor*>(chain->getInsert(0)), first->getProcessor(e)) << e;
    }
    // Both new processors are connected to the one controller of the document.
    EXPECT_EQ(held->getModuleController()->peerCount(), 2);
    layer->dispose();
}

// MIDI modules

struct MidiModuleDocTest : SonvarTesting::ModuleDocFixture {};

// The caller takes over the reference from new; the tests wrap it in a Ref at once.
MidiModuleDoc* namedModule(const char* name) {
    auto* module = new MidiModuleDoc;
    module->setName(Brimvale::String(name));
    module->createModule(SonvarTesting::kTestModuleClassId, SonvarTesting::kTestModuleControllerClassId);
    return module;
}

TEST_F(MidiModuleDocTest, SourceChangesCarryThePreviousSourceOnBothRoads) {
    for (Road road : {Road::kDirect, Road::kUndoable}) {
        Ref<Sonvar::LayerDoc> layer(newLayer(road));
        Ref<MidiModuleDoc> module(namedModule("Arp"));
        Ref<MidiModuleDoc> first(namedModule("First"));
        Ref<MidiModuleDoc> second(namedModule("Second"));
        layer->insertMidiModule(0, module.p);
        SonvarTesting::EventLog log;
        module->addObserver(&log);
        const int32_t before = recorded();
        EXPECT_TRUE(module->setMidiSource(nullptr));
        EXPECT_TRUE(log.entries.empty());
        EXPECT_EQ(recorded(), before) << roadName(road);
        ASSERT_TRUE(module->setMidiSource(first.p));
        ASSERT_TRUE(module->setMidiSource(second.p));
        ASSERT_TRUE(module->setMidiSource(nullptr));
        // Each event names the source that was replaced, not the new one. Going from none to
        // First, to Second and back to none gives null, First, Second. The casts matter because
        // addresses are compared.
        const std::vector<void*> previous{nullptr, static_cast<Sonvar::IMidiModuleDoc*>(first.p),
                                          static_cast<Sonvar::IMidiModuleDoc*>(second.p)};
        std::vector<void*> seen;
        for (const auto& entry : log.of(Sonvar::MidiSourceChangedEvent::kKind)) {
            seen.push_back(entry.previous);
            EXPECT_EQ(entry.mask, 0x800u);
        }
        EXPECT_EQ(seen, previous);
        if (road == Road::kUndoable) {
            EXPECT_EQ(recorded(), before + 3);
            // Clearing the source leaves an empty name in the title, whereas clearing an effect's
            // send writes 'none'.
            EXPECT_EQ(lastTitle(), "Set MIDI Source of 'Arp' to ''");
            undoLast();
            EXPECT_EQ(module->getMidiSource(), static_cast<Sonvar::IMidiModuleDoc*>(second.p));
            // The undo's event names the source it replaced: none.
            EXPECT_EQ(log.of(Sonvar::MidiSourceChangedEvent::kKind).back().previous, nullptr);
            undoLast();
        }
        module->removeObserver(&log);
        layer->dispose();
    }
}

TEST_F(MidiModuleDocTest, WithoutClassIdTheBuiltInProcessorIsMadeEvenWithAController) {
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kDirect));
    Ref<MidiModuleDoc> module(new MidiModuleDoc);
    Ref<Sonvar::ModuleController> controller(SonvarTesting::newTestController());
    module->setModuleController(controller.p);
    layer->insertMidiModule(0, module.p);
    const int32_t made = factory->processorsMade;
    ASSERT_TRUE(module->createProcessor(0));
    // The factory's count stays the same: the missing class id decides for the built-in processor,
    // and the controller set by hand does not change that.
    EXPECT_EQ(factory->processorsMade, made);
    Sonvar::ModuleProcessor* processor = module->getProcessor(0);
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(processor->className(), std::string("MidiModuleProcessor"));
    // Creating the processor connects it to the controller, and releasing it must break that
    // connection again.
    EXPECT_EQ(controller->peerCount(), 1);
    EXPECT_TRUE(module->releaseProcessor(0, false));
    EXPECT_EQ(controller->peerCount(), 0);
    layer->dispose();
}

/** A sink that logs what it is told, with its own name. */
struct LoggingSink final : Sonvar::IModulationSink {
    // The vector is held by reference, so two sinks can write into one list and their order stays
    // visible. It must outlive the sinks.
    LoggingSink(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void onSourceUIDChanged(Sonvar::IModulationSource*) override { log.push_back(name + " uid"); }
    void onSourceProcessorCreated(Sonvar::IModulationSource*, int32_t index) override {
        log.push_back(name + " created " + std::to_string(index));
    }
    void onSourceProcessorReleased(Sonvar::IModulationSource*, int32_t index) override {
        log.push_back(name + " released " + std::to_string(index));
    }
    void onSourceNotify(int32_t value) override { log.push_back(name + " value " + std::to_string(value)); }
    std::vector<std::string>& log;
    std::string name;
};

TEST_F(MidiModuleDocTest, SinksAreToldInPointerOrder) {
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kDirect));
    Ref<MidiModuleDoc> module(namedModule("LFO"));
    layer->insertMidiModule(0, module.p);
    std::vector<std::string> log;
    LoggingSink sinks[2] = {{log, "a"}, {log, "b"}};
    const bool aFirst = &sinks[0] < &sinks[1];
    const std::string low = aFirst ? "a" : "b";
    const std::string high = aFirst ? "b" : "a";
    // The second element is added first, so the order of adding differs from the order of
    // addresses and the log can tell them apart. Adding the first element twice counts once, which
    // leaves two sinks.
    module->addModulationSink(&sinks[1]);
    module->addModulationSink(&sinks[0]);
    module->addModulationSink(&sinks[0]);
    EXPECT_EQ(module->sinkCount(), 2);
    ASSERT_TRUE(module->createProcessor(0));
    ASSERT_TRUE(module->releaseProcessor(0, false));
    module->setUID(Brimvale::FUID(1, 2, 3, 4));
    module->notifyModulationSinks(7);
    // An event goes to both sinks, lower address first, before the next event follows.
    const std::vector<std::string> expected{low + " created 0", high + " created 0", low + " released 0",
                                            high + " released 0", low + " uid", high + " uid",
                                            low + " value 7", high + " value 7"};
    EXPECT_EQ(log, expected);
    // The sinks are declared after the module and are destroyed before it, so they must be removed
    // while they still exist.
    module->removeModulationSink(&sinks[0]);
    module->removeModulationSink(&sinks[1]);
    layer->dispose();
}

/** A context that counts the copies it is told of. */
struct CountingContext final : Sonvar::ObjectContext {
    // Counts the call and then hands it on, so cloning proceeds as with a plain context.
    int32_t registerUID(Sonvar::IObjectDoc* doc, Sonvar::IObjectDoc* target) override {
        ++registered;
        return ObjectContext::registerUID(doc, target);
    }
    int32_t registered = 0;
};

TEST_F(MidiModuleDocTest, AClonePassesOnNoSourceAndOnlyAModuleWithSinksTellsTheContext) {
    Ref<CountingContext> context(new CountingContext);
    Ref<MidiModuleDoc> module(namedModule("Arp"));
    Ref<MidiModuleDoc> source(namedModule("Source"));
    module->setObjectContext(context.p);
    module->setMidiSource(source.p);
    {
        Ref<Sonvar::IObjectDoc> copy(module->clone(nullptr));
        ASSERT_NE(copy.p, nullptr);
        EXPECT_EQ(Sonvar::docAs<Sonvar::IMidiModuleDoc>(copy.p)->getMidiSource(), nullptr);
        // The module has a source and the copy has none, yet the two compare equal, so the MIDI
        // source is no part of the comparison.
        EXPECT_TRUE(copy->isEqual(module.p));
        EXPECT_EQ(context->registered, 0);
    }
    std::vector<std::string> log;
    LoggingSink sink(log, "s");
    module->addModulationSink(&sink);
    Ref<Sonvar::IObjectDoc> copy(module->clone(nullptr));
    // The module now has a sink, so this second clone is reported; the first one left the count at
    // 0.
    EXPECT_EQ(context->registered, 1);
    module->removeModulationSink(&sink);
    module->setObjectContext(nullptr);
}

TEST_F(MidiModuleDocTest, ASourceOutsideTheStoredSubtreeIsNotWritten) {
    Ref<Sonvar::LayerDoc> layer(newLayer(Road::kDirect));
    Ref<MidiModuleDoc> module(namedModule("Arp"));
    Ref<MidiModuleDoc> inside(namedModule("Inside"));
    Ref<MidiModuleDoc> outside(namedModule("Outside"));
    layer->insertMidiModule(0, module.p);
    layer->insertMidiModule(1, inside.p);
    // Storing is done relative to this root. Outside was never inserted into the layer, so its key
    // is left out although the call still succeeds; Inside is a neighbour in the same layer and
    // gets written.
    direct->setCurrentRoot(layer.p);
    module->setMidiSource(outside.p);
    Ref<Brimvale::FAttributes> skipped(new Brimvale::FAttributes);
    ASSERT_TRUE(module->storeAttributes(*skipped));
    EXPECT_FALSE(skipped->hasAttribute("midiSource"));
    module->setMidiSource(inside.p);
    Ref<Brimvale::FAttributes> written(new Brimvale::FAttributes);
    ASSERT_TRUE(module->storeAttributes(*written));
    EXPECT_TRUE(written->hasAttribute("midiSource"));
    // The context belongs to the fixture, so it must not keep pointing at a layer that is about to
    // be disposed.
    direct->clearCurrentRoot();
    layer->dispose();
}

} // namespace
