/*
 * Checks how container documents hold MIDI modules and busses: insertion and removal by index, the
 * events sent, plugging into processors, undo and redo, storing and restoring, and slot lookup.
 * Most tests share a fixture that owns an engine, a context pointing at it and an empty layer.
 * Where processors matter, a test first gives the container one per engine index and then inserts
 * children, so that the insertion itself has to build and plug the children's processors.
 * Documents are disposed before the engine is released.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FBinArchive.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/Observer.h"
#include "sonvar/core/Engine.h"
#include "sonvar/documents/BusDoc.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/LayerDoc.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/documents/ProgramDoc.h"
#include "sonvar/documents/SlotDoc.h"
#include "sonvar/documents/UndoContext.h"
#include "tests/sonvar/documents/DocumentTesting.h"
#include "tests/sonvar/documents/TestActionHistory.h"

namespace {

using Brimvale::FAttributes;
using Sonvar::IObjectDoc;
using SonvarTesting::Ref;

// Keeps child additions and removals in three vectors that grow together, so entry i of each
// describes the same event. Other events are dropped, which lets a test compare whole vectors
// without listing unrelated notifications.
struct ChildEventLog final : Brimvale::Observer {
    int32_t notify(void*, const Brimvale::SubjectEvent* event) override {
        const auto* doc = static_cast<const Sonvar::DocEvent*>(event);
        // The kind has to be tested before the cast to ChildEvent below, because that cast is
        // unchecked and other events have no child field to read.
        if (doc->getType() != Sonvar::ChildAddedEvent::kKind && doc->getType() != Sonvar::ChildRemovedEvent::kKind) return 0;
        kinds.push_back(doc->getType());
        masks.push_back(doc->mask());
        children.push_back(static_cast<const Sonvar::ChildEvent*>(doc)->child);
        return 0;
    }
    std::vector<int32_t> kinds;
    std::vector<uint64_t> masks;
    std::vector<IObjectDoc*> children;
};

using SonvarTesting::RecordingContext;

// Returns a newly created document as a raw pointer; the callers put it in a Ref at once. With
// withModule, createModule runs here, so the factory flags set at the moment of the call decide
// whether the module gets its controller.
Sonvar::MidiModuleDoc* namedModule(const char* name, bool withModule = false) {
    auto* module = new Sonvar::MidiModuleDoc;
    module->setName(Brimvale::String(name));
    if (withModule) module->createModule(SonvarTesting::kTestModuleClassId, SonvarTesting::kTestModuleControllerClassId);
    return module;
}

std::string nameOf(IObjectDoc* doc) {
    Brimvale::String copy(doc->getName());
    return copy.text8();
}

// Joins the names in index order with no separator, so one-letter names make the whole order
// readable in one string, such as "CADB".
std::string moduleNames(Sonvar::IModuleContainerDoc* container) {
    std::string names;
    for (int32_t i = 0; i < container->getMidiModuleCount(); ++i) names += nameOf(container->getMidiModule(i));
    return names;
}

// The destructor body runs before the Ref members go, so the layer is disposed while the engine
// still exists, and only then is the engine's creating reference given up.
struct ContainerFixture : SonvarTesting::ModuleClassesFixture {
    ContainerFixture() { engineContext->setEngine(engine); }
    ~ContainerFixture() override {
        layer->dispose();
        engine->release();
    }
    /** Gives the layer container processors for `count` engine indexes (and, unless it has one,
        a context with an engine for its children's processors). */
    std::vector<SonvarTesting::TestContainerProcessor*> realise(int32_t count) {
        if (layer->getObjectContext(false) == nullptr) layer->setObjectContext(engineContext.p);
        std::vector<SonvarTesting::TestContainerProcessor*> made;
        for (int32_t i = 0; i < count; ++i) {
            auto* processor = new SonvarTesting::TestContainerProcessor;
            layer->addProcessor(i, static_cast<Brimvale::FObject*>(processor));
            // Drops the creating reference. From here the layer keeps the processor alive, so the
            // returned raw pointers are good only as long as the layer holds its processors.
            processor->release();
            made.push_back(processor);
        }
        return made;
    }
    Sonvar::Engine* engine = new Sonvar::Engine(nullptr);
    Ref<Sonvar::ObjectContext> engineContext{new Sonvar::ObjectContext};
    Ref<Sonvar::LayerDoc> layer{new Sonvar::LayerDoc};
};

TEST_F(ContainerFixture, InsertIndexesAreClampedAndAnswered) {
    ChildEventLog log;
    layer->addObserver(&log);
    struct Case {
        const char* name;
        int32_t index;
        int32_t answer;
        const char* order;
    };
    // The cases build on each other in one layer, so their order matters. With one module present,
    // B at 10 lands at 1; C at -3 lands at 0 and pushes the rest up; D at 2 goes between A and B,
    // giving CADB.
    const Case cases[] = {
        {"A", 0, 0, "A"}, {"B", 10, 1, "AB"}, {"C", -3, 0, "CAB"}, {"D", 2, 2, "CADB"},
    };
    for (const Case& c : cases) {
        Ref<Sonvar::MidiModuleDoc> module(namedModule(c.name));
        EXPECT_EQ(layer->insertMidiModule(c.index, module.p), c.answer) << c.name;
        EXPECT_EQ(moduleNames(layer.p), c.order) << c.name;
        EXPECT_EQ(module->getParent(), static_cast<IObjectDoc*>(layer.p)) << c.name;
    }
    // A null module is answered with -1 and sends no event, which is why the log below still holds
    // four entries for the four real insertions.
    EXPECT_EQ(layer->insertMidiModule(0, nullptr), -1);
    EXPECT_EQ(log.kinds, std::vector<int32_t>(4, Sonvar::ChildAddedEvent::kKind));
    EXPECT_EQ(log.masks, std::vector<uint64_t>(4, 0x20000));
    // With four modules the valid indexes are 0 to 3, so 4 is the first one past the end.
    EXPECT_FALSE(layer->removeMidiModule(4));
    EXPECT_FALSE(layer->removeMidiModule(-1));
    // Fetched before the removal, since index 1 names another module afterwards. Taking A out of
    // CADB leaves CDB.
    IObjectDoc* removed = layer->getMidiModule(1);
    ASSERT_TRUE(layer->removeMidiModule(1));
    EXPECT_EQ(moduleNames(layer.p), "CDB");
    EXPECT_EQ(log.masks.back(), 0x400000u);
    EXPECT_EQ(log.children.back(), removed);
    // The log is a local, while the layer lives on until the fixture is destroyed, so the observer
    // has to be detached before the test returns.
    layer->removeObserver(&log);
}

TEST_F(ContainerFixture, SoloedBussesMarkTheirEvents) {
    ChildEventLog log;
    layer->addObserver(&log);
    Ref<Sonvar::BusDoc> plain(new Sonvar::BusDoc);
    Ref<Sonvar::BusDoc> soloed(new Sonvar::BusDoc);
    // This value is the only difference between the two busses. It adds the bit 0x800000000 to the
    // mask of both the insertion and the removal event.
    soloed->getModuleController()->setNormalizedValue(13, 1.0);
    layer->insertBus(0, plain.p);
    layer->insertBus(1, soloed.p);
    layer->removeBus(0);
    // Index 0 again: once the plain bus is gone, the soloed one has moved down from 1 to 0.
    layer->removeBus(0);
    EXPECT_EQ(log.masks, (std::vector<uint64_t>{0x20000, 0x800020000, 0x400000, 0x800400000}));
    EXPECT_EQ(layer->getBusCount(), 0);
    layer->removeObserver(&log);
}

TEST_F(ContainerFixture, ChildrenAreBussesThenModulesAndEmptyListsAreNotStored) {
    Ref<Sonvar::BusDoc> bus(new Sonvar::BusDoc);
    Ref<FAttributes> empty(new FAttributes);
    ASSERT_TRUE(layer->storeAttributes(*empty));
    // An empty container leaves the keys out altogether instead of storing empty lists.
    EXPECT_FALSE(empty->hasAttribute("midiModules"));
    EXPECT_FALSE(empty->hasAttribute("busses"));
    layer->insertBus(0, bus.p);
    Ref<Sonvar::MidiModuleDoc> module(namedModule("M"));
    layer->insertMidiModule(0, module.p);
    EXPECT_EQ(layer->countModuleChildren(), 2);
    // Busses come first although the module list has its own index 0: with one bus, module 0 is
    // child 1. Indexes below 0 or equal to the child count give null.
    EXPECT_EQ(layer->getModuleChild(0), static_cast<IObjectDoc*>(bus.p));
    EXPECT_EQ(layer->getModuleChild(1), static_cast<IObjectDoc*>(module.p));
    EXPECT_EQ(layer->getModuleChild(2), nullptr);
    EXPECT_EQ(layer->getModuleChild(-1), nullptr);
    layer->setRemoved(true);
    EXPECT_TRUE(module->isRemoved());
    EXPECT_TRUE(bus->isRemoved());
}

TEST_F(ContainerFixture, ChildrenArePluggedIntoTheProcessorsOfEveryEngineIndex) {
    // The container processors must exist before the insertions, as it is the insertion that makes
    // one child processor for each engine index.
    std::vector<SonvarTesting::TestContainerProcessor*> processors = realise(2);
    Ref<Sonvar::MidiModuleDoc> module(namedModule("M", true));
    Ref<Sonvar::BusDoc> bus(new Sonvar::BusDoc);
    ASSERT_EQ(layer->insertMidiModule(0, module.p), 0);
    ASSERT_EQ(layer->insertBus(0, bus.p), 0);
    EXPECT_EQ(module->getProcessorCount(), 2);
    EXPECT_EQ(bus->getProcessorCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(processors[size_t(i)]->getMidiModuleCount(), 1) << i;
        // Compares identity, not just counts: the processor plugged into container i must be the
        // very one the document holds for engine index i.
        EXPECT_EQ(static_cast<Sonvar::ModuleProcessor*>(processors[size_t(i)]->getMidiModule(0)), module->getProcessor(i)) << i;
        EXPECT_EQ(processors[size_t(i)]->ModuleContainerProcessor::getBusCount(), 1) << i;
    }
    ASSERT_TRUE(layer->removeMidiModule(0));
    ASSERT_TRUE(layer->removeBus(0));
    for (auto* processor : processors) {
        EXPECT_EQ(processor->getMidiModuleCount(), 0);
        EXPECT_EQ(processor->ModuleContainerProcessor::getBusCount(), 0);
    }
    // Removal does more than unplug; the document gives up its own processors too.
    EXPECT_EQ(module->getProcessorCount(), 0);
}

TEST_F(ContainerFixture, AHeldModuleThatBecomesLiveIsReplugged) {
    std::vector<SonvarTesting::TestContainerProcessor*> processors = realise(2);
    // The refusal is in force only while the module is created, leaving a document that has no
    // controller yet can obtain one later.
    factory->refusesControllers = true;
    Ref<Sonvar::MidiModuleDoc> module(namedModule("M", true));
    factory->refusesControllers = false;
    ASSERT_EQ(module->getModuleController(), nullptr);
    ASSERT_EQ(layer->insertMidiModule(0, module.p), 0);
    ASSERT_EQ(module->getProcessorCount(), 2);
    Ref<Sonvar::ObjectContext> context(new Sonvar::ObjectContext);
    context->setEngine(engine);
    // Setting the context makes the module live. Its processors may be replaced at this point, so
    // the checks below look for exactly one module per container and for the document's current
    // processor, which a stale leftover would fail.
    module->setObjectContext(context.p);
    ASSERT_NE(module->getModuleController(), nullptr);
    ASSERT_EQ(module->getProcessorCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        ASSERT_EQ(processors[size_t(i)]->getMidiModuleCount(), 1) << i;
        EXPECT_EQ(static_cast<Sonvar::ModuleProcessor*>(processors[size_t(i)]->getMidiModule(0)), module->getProcessor(i)) << i;
    }
    // The module stays in the layer after this test body ends, whereas the context is held by a
    // local Ref, so the link is cut first.
    module->setObjectContext(nullptr);
}

TEST_F(ContainerFixture, AFailedPlugLeavesNoProcessorInAnyEngineIndex) {
    struct Case {
        const char* name;
        int32_t refusingIndex;
        bool processorFails;
    };
    // A refusal at index 2 comes after indexes 0 and 1 could already be plugged, so it tests the
    // rollback; a refusal at 0 fails with nothing to undo. A refusingIndex of -1 matches no
    // container, leaving processor creation as the sole cause of failure.
    const Case cases[] = {
        {"container refuses at index 2", 2, false},
        {"container refuses at index 0", 0, false},
        {"processor creation fails at index 1", -1, true},
    };
    for (const Case& c : cases) {
        Ref<Sonvar::LayerDoc> container(new Sonvar::LayerDoc);
        container->setObjectContext(engineContext.p);
        std::vector<SonvarTesting::TestContainerProcessor*> processors;
        for (int32_t i = 0; i < 3; ++i) {
            auto* processor = new SonvarTesting::TestContainerProcessor;
            processor->refusesModules = i == c.refusingIndex;
            container->addProcessor(i, static_cast<Brimvale::FObject*>(processor));
            processor->release();
            processors.push_back(processor);
        }
        Ref<Sonvar::MidiModuleDoc> module(namedModule("M", true));
        factory->processorsMade = 0;
        // Set after the module document exists and reset right after the insertion, so that the
        // failure falls inside insertMidiModule.
        factory->failingProcessor = c.processorFails ? 1 : -1;
        EXPECT_EQ(container->insertMidiModule(0, module.p), -1) << c.name;
        factory->failingProcessor = -1;
        EXPECT_EQ(container->getMidiModuleCount(), 0) << c.name;
        EXPECT_EQ(module->getParent(), nullptr) << c.name;
        EXPECT_EQ(module->getProcessorCount(), 0) << c.name;
        for (auto* processor : processors) EXPECT_EQ(processor->getMidiModuleCount(), 0) << c.name;
        container->dispose();
    }
}

TEST_F(ContainerFixture, UndoRemovesWhereTheInsertionWentAndRedoRemovesWhatIsThere) {
    Ref<RecordingContext> context(new RecordingContext);
    layer->setObjectContext(context.p);
    Ref<Sonvar::MidiModuleDoc> a(namedModule("A"));
    Ref<Sonvar::MidiModuleDoc> b(namedModule("B"));
    Ref<Sonvar::MidiModuleDoc> c(namedModule("C"));
    EXPECT_EQ(layer->insertMidiModule(0, a.p), 0);
    // Index 9 is clamped to 1, and the recorded action has to remember 1 for its rollback to find
    // B.
    EXPECT_EQ(layer->insertMidiModule(9, b.p), 1);
    ASSERT_EQ(context->actions.size(), 2u);
    // The title ends in empty quotes because the layer was never given a name.
    EXPECT_EQ(std::u16string(context->actions[1]->title().text16()), u"Insert MIDI Module 'B' to ''");
    context->actions[1]->rollBack();
    EXPECT_EQ(moduleNames(layer.p), "A") << "removed at index 1, where it went";

    ASSERT_TRUE(layer->removeMidiModule(0));
    ASSERT_EQ(context->actions.size(), 3u);
    EXPECT_EQ(moduleNames(layer.p), "");
    context->actions[2]->rollBack();
    EXPECT_EQ(moduleNames(layer.p), "A");
    // Inserts without recording an action, so the count stays at 3. The list is now CA, and the
    // redo removes by index, taking out C rather than the A that the action first removed.
    layer->_insertMidiModule(0, c.p);
    EXPECT_TRUE(context->actions[2]->executorAt(0)->redoStep());
    EXPECT_EQ(moduleNames(layer.p), "A") << "the redo removed what was at index 0";
    EXPECT_FALSE(layer->removeMidiModule(5));
    EXPECT_EQ(context->actions.size(), 3u) << "an index outside the list records nothing";
    layer->setObjectContext(nullptr);
}

TEST_F(ContainerFixture, NumberedListsStopAtAGapOrAtANameThatIsNoNumber) {
    struct Case {
        const char* name;
        std::vector<const char*> entries;
        bool restores;
        int32_t count;
    };
    // Entries are looked for as 0, 1, 2 and so on. A missing number fails the restore but keeps
    // what was read: 0, 1, 3 gives two modules. A name that is no number ends the list without
    // failure, so 0, x, 1 gives one module and the later 1 is not reached.
    const Case cases[] = {
        {"in order", {"0", "1", "2"}, true, 3},
        {"a gap", {"0", "1", "3"}, false, 2},
        {"a name that is no number", {"0", "x", "1"}, true, 1},
        {"starting past 0", {"1"}, false, 0},
    };
    for (const Case& c : cases) {
        Ref<FAttributes> tree(new FAttributes);
        auto* list = new FAttributes;
        // The entries are empty attribute sets, so their names alone decide how many modules come
        // back.
        for (const char* entry : c.entries) list->addAttributes(entry, new FAttributes);
        tree->setObject("midiModules", list, FAttributes::kOwned);
        Ref<Sonvar::LayerDoc> restored(new Sonvar::LayerDoc);
        EXPECT_EQ(restored->restoreAttributes(*tree), c.restores) << c.name;
        EXPECT_EQ(restored->getMidiModuleCount(), c.count) << c.name;
        restored->dispose();
    }
}

/** Stores `layer`, restores a new layer from the stored tree (through a binary archive when
    asked) and answers whether it equals the original. */
bool restoresEqual(Sonvar::LayerDoc* layer, bool throughArchive) {
    Ref<FAttributes> tree(new FAttributes);
    if (!layer->storeAttributes(*tree)) return false;
    Ref<FAttributes> read(new FAttributes);
    if (throughArchive) {
        Ref<Brimvale::FMemoryStream> stream(new Brimvale::FMemoryStream);
        if (!Brimvale::FBinArchive(*stream, true).write(*tree)) return false;
        // Writing leaves the stream position at the end, so reading has to start over from the
        // beginning.
        stream->rewind();
        if (!Brimvale::FBinArchive(*stream, false).read(*read)) return false;
    } else {
        tree->copyTo(*read);
    }
    Ref<Sonvar::LayerDoc> restored(new Sonvar::LayerDoc);
    // Equality is asked in both directions, so a difference that only one side notices still
    // counts. A failed restore skips the comparison.
    const bool equal = restored->restoreAttributes(*read) && restored->isEqual(layer) && layer->isEqual(restored.p);
    restored->dispose();
    return equal;
}

TEST_F(ContainerFixture, AStoredContainerRestoresEqualInBothForms) {
    layer->setName(Brimvale::String("Keys"));
    // The children cover a module with a changed value, one with no module class, a named bus with
    // a changed value and an untouched bus.
    Ref<Sonvar::MidiModuleDoc> live(namedModule("Arp", true));
    live->getModuleController()->setNormalizedValue(0x1F, 0.25);
    Ref<Sonvar::MidiModuleDoc> bare(namedModule("Empty"));
    Ref<Sonvar::BusDoc> bus(new Sonvar::BusDoc);
    bus->setName(Brimvale::String("Out"));
    bus->getModuleController()->setNormalizedValue(11, 0.75);
    Ref<Sonvar::BusDoc> second(new Sonvar::BusDoc);
    layer->insertMidiModule(0, live.p);
    layer->insertMidiModule(1, bare.p);
    layer->insertBus(0, bus.p);
    layer->insertBus(1, second.p);
    for (bool throughArchive : {false, true}) EXPECT_TRUE(restoresEqual(layer.p, throughArchive)) << throughArchive;

    Ref<IObjectDoc> copy(layer->clone(nullptr));
    EXPECT_TRUE(copy->isEqual(layer.p));
    // Changing the original must not reach the clone: the clone keeps 0.25 while the original
    // moves to 0.5, so the two stop being equal.
    live->getModuleController()->setNormalizedValue(0x1F, 0.5);
    EXPECT_FALSE(copy->isEqual(layer.p));
    copy->dispose();
}

TEST_F(ContainerFixture, SlotPositionsInTheirInstance) {
    Ref<Sonvar::InstanceDoc> instance(new Sonvar::InstanceDoc);
    Ref<Sonvar::SlotDoc> first(new Sonvar::SlotDoc);
    Ref<Sonvar::SlotDoc> second(new Sonvar::SlotDoc);
    Ref<Sonvar::ProgramDoc> program(new Sonvar::ProgramDoc);
    instance->_insertSlot(instance->getSlotCount(), first.p);
    instance->_insertSlot(instance->getSlotCount(), second.p);
    instance->getBank()->insertProgram(0, program.p);
    second->setProgram(program.p);
    program->_insertSubLayer(program.p, program->getSubLayerCount(), layer.p);
    // The program is assigned to the second slot and the layer sits below that program, yet both
    // answer -1: only a slot itself has a position, and null is accepted.
    const std::pair<IObjectDoc*, int32_t> cases[] = {
        {first.p, 0}, {second.p, 1}, {program.p, -1}, {layer.p, -1}, {instance.p, -1}, {nullptr, -1},
    };
    for (auto [doc, index] : cases) EXPECT_EQ(Sonvar::slotIndexInInstance(doc), index);
    // Removing slot 0 moves the second slot from 1 to 0, while the removed one, still held by its
    // Ref, no longer has a position.
    instance->removeSlot(0);
    EXPECT_EQ(Sonvar::slotIndexInInstance(first.p), -1) << "a removed slot";
    EXPECT_EQ(Sonvar::slotIndexInInstance(second.p), 0);
    instance->dispose();
}

} // namespace
