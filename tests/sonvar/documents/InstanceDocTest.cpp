/*
 * Checks how an instance document keeps its slots, its bank and its tree of processors in step.
 * Setting a context with an engine builds processors from the instance down to the zones, and
 * losing the engine or failing halfway must leave none behind. Slot edits run on a direct and an
 * undoable road, and after each one the slot order is compared with the children of the instance
 * processor. Further tests cover storing and restoring, solo handling and disposal. Trees made
 * through the fixture are released by its destructor, while trees made in a test are disposed
 * there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FUIDAttribute.h"
#include "tests/sonvar/documents/TreeTesting.h"

namespace {

using Sonvar::InstanceDoc;
using Sonvar::ProgramDoc;
using Sonvar::SlotDoc;
using SonvarTesting::nameOf;
using SonvarTesting::Ref;
using SonvarTesting::Road;

struct InstanceDocTest : SonvarTesting::ModuleDocFixture {
    // The body runs before the base fixture's members are destroyed, so the trees let go of their
    // contexts while the fixture still holds them.
    ~InstanceDocTest() override {
        for (InstanceDoc* instance : made) instance->release();
    }
    /** A tree in the road's context; disposed at the end of the test. */
    InstanceDoc* realisedTree(Road road, int32_t layers = 1, int32_t zones = 1) {
        InstanceDoc* instance = SonvarTesting::newTree(layers, zones);
        instance->setObjectContext(contextFor(road));
        // The vector keeps the creation reference, so callers get a borrowed pointer and must not
        // release it.
        made.push_back(instance);
        return instance;
    }
    // Reads the slot names in order and, when the instance has a processor, also checks that its
    // child i is the processor which slot i holds for engine index 0. Each call thus tests the
    // document and the processor side together; without a processor only the names are read.
    std::vector<std::string> slotNames(InstanceDoc& instance) {
        std::vector<std::string> names;
        for (int32_t i = 0; i < instance.getSlotCount(); ++i) {
            names.push_back(nameOf(instance.getSlot(i)));
            // The instance processor's children mirror the slots.
            if (instance.getProcessorCount() > 0) {
                EXPECT_EQ(instance.instanceProcessor()->getPendingChildProcessor(i),
                          static_cast<SlotDoc*>(instance.getSlot(i))->slotProcessorAt(0))
                    << names.back();
            }
        }
        return names;
    }
    void addSlots(InstanceDoc& instance, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            // The Ref gives up the creation reference at the end of each pass; the slot lives on
            // through the instance that took it in.
            Ref<SlotDoc> slot(SonvarTesting::newSlot(name));
            instance._insertSlot(instance.getSlotCount(), slot.p);
        }
    }
    std::vector<InstanceDoc*> made;
};

TEST_F(InstanceDocTest, AContextWithAnEngineBuildsTheWholeTreeAndItsLossTakesItDown) {
    Ref<InstanceDoc> instance(SonvarTesting::newTree(2, 3));
    // A tree without processors has the shape "-", which serves below to prove that nothing is
    // left.
    EXPECT_EQ(SonvarTesting::shapeOf(*instance), "-");
    instance->setObjectContext(direct.p);
    // The two inner L(|3) are the sub-layers with three zones each, and the final |0 says that the
    // program has no zones of its own.
    EXPECT_EQ(SonvarTesting::shapeOf(*instance), "I[0] S:L(L(|3)L(|3)|0)");
    auto* program = static_cast<ProgramDoc*>(instance->getBank()->getProgram(0));
    auto* slot = static_cast<SlotDoc*>(instance->getSlot(0));
    // The slot must play the program's own processor for the same engine index, not a second one
    // built for the slot.
    EXPECT_EQ(slot->slotProcessorAt(0)->getProgramProcessor(), program->getProcessor(0));
    EXPECT_EQ(program->indexOfSlotProcessor(slot), 0);

    // With the engine gone, contextChanged has to clear every level. The checks go down through
    // slot, program and the last zone of the last sub-layer, so a processor forgotten deep in the
    // tree would show, and the index -1 shows that the program has dropped its link to the slot.
    direct->setEngine(nullptr);
    EXPECT_TRUE(instance->contextChanged());
    EXPECT_EQ(SonvarTesting::shapeOf(*instance), "-");
    EXPECT_EQ(slot->getProcessorCount(), 0);
    EXPECT_EQ(program->getProcessorCount(), 0);
    EXPECT_EQ(program->getSubLayer(1)->getZone(2)->getProcessorCount(), 0);
    EXPECT_EQ(program->indexOfSlotProcessor(slot), -1);
    direct->setEngine(engine);
    EXPECT_TRUE(instance->contextChanged());
    EXPECT_EQ(SonvarTesting::shapeOf(*instance), "I[0] S:L(L(|3)L(|3)|0)") << "built again";
    // Taking the tree apart and freeing it are separate steps: dispose does the first, and the Ref
    // releases the object at the end of the scope.
    instance->dispose();
}

TEST_F(InstanceDocTest, AFailedBuildLeavesNoProcessorBehind) {
    Ref<InstanceDoc> instance(SonvarTesting::newTree(2, 2));
    EXPECT_FALSE(instance->createProcessor(0)) << "no context";
    // A stop requested while loading fails the first sub-layer of the program.
    Ref<Sonvar::LoadProgressInfo> progress(new Sonvar::LoadProgressInfo);
    progress->setStopRequested(true);
    direct->setLoadProgressInfo(progress.p);
    EXPECT_FALSE(instance->setObjectContext(direct.p));
    // The stop request has to go before the retry below, or contextChanged would fail in the same
    // way.
    direct->setLoadProgressInfo(nullptr);
    auto* program = static_cast<ProgramDoc*>(instance->getBank()->getProgram(0));
    // One document from each level, among them the sub-layer that fails and a zone of the
    // sub-layer after it, so both undoing and stopping early are covered.
    const std::vector<Sonvar::IMultiProcessor*> docs = {instance.p, instance->getSlot(0), program,
                                                        program->getSubLayer(0), program->getSubLayer(1)->getZone(1)};
    for (Sonvar::IMultiProcessor* doc : docs) EXPECT_EQ(doc->getProcessorCount(), 0);
    EXPECT_EQ(program->indexOfSlotProcessor(instance->getSlot(0)), -1);
    EXPECT_TRUE(instance->contextChanged()) << "builds once the load is over";
    EXPECT_EQ(SonvarTesting::shapeOf(*instance), "I[0] S:L(L(|2)L(|2)|0)");
    instance->dispose();
}

TEST_F(InstanceDocTest, SlotEditsAreMirroredOnTheInstanceProcessorOnBothRoads) {
    for (Road road : {Road::kDirect, Road::kUndoable}) {
        SCOPED_TRACE(SonvarTesting::roadName(road));
        InstanceDoc* instance = realisedTree(road);
        // The edits are counted as a difference, so anything recorded earlier, in setting up or on
        // the previous road, does not matter.
        const int32_t before = recorded();
        Ref<SlotDoc> first(SonvarTesting::newSlot("A"));
        Ref<SlotDoc> last(SonvarTesting::newSlot("B"));
        // Positions outside the list are clamped: -5 becomes 0, and 99 becomes 2 because two slots
        // are present by then. A null slot is refused with -1.
        EXPECT_EQ(instance->insertSlot(-5, first.p), 0);
        EXPECT_EQ(instance->insertSlot(99, last.p), 2);
        EXPECT_EQ(instance->insertSlot(0, nullptr), -1);
        EXPECT_EQ(slotNames(*instance), (std::vector<std::string>{"A", "S0", "B"}));
        // Position 3 is one past the last index and moves "A" to the end.
        EXPECT_TRUE(instance->moveSlot(0, 3));
        EXPECT_EQ(slotNames(*instance), (std::vector<std::string>{"S0", "B", "A"}));
        EXPECT_TRUE(instance->removeSlot(1));
        EXPECT_EQ(slotNames(*instance), (std::vector<std::string>{"S0", "A"}));
        // The removed slot is still alive through the test's own reference, so its cleared parent
        // can be read.
        EXPECT_EQ(last->getParent(), nullptr);
        EXPECT_FALSE(instance->removeSlot(5));
        EXPECT_FALSE(instance->moveSlot(3, 0));
        // The four records are two inserts, one move and one removal; the null insert and the two
        // edits with an index out of range add none.
        EXPECT_EQ(recorded() - before, road == Road::kDirect ? 0 : 4) << "nothing for refused edits";
    }
}

TEST_F(InstanceDocTest, UndoneMovesComeBackAndTitlesCountFromOne) {
    InstanceDoc* instance = realisedTree(Road::kUndoable);
    addSlots(*instance, {"A", "B"});
    struct Case {
        int32_t from, to;
        std::vector<std::string> moved;
        const char* title;
    };
    // Each case starts from S0, A, B. Titles give the requested position plus one, so a move to 3
    // reads "Position 4" although the slot ends at index 2. The last case moves a slot onto its
    // own place, which changes nothing but is still recorded.
    const Case cases[] = {
        {0, 3, {"A", "B", "S0"}, "Move Slot 'S0' to Position 4"},
        {2, 0, {"B", "S0", "A"}, "Move Slot 'B' to Position 1"},
        {1, 1, {"S0", "A", "B"}, "Move Slot 'A' to Position 2"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(instance->moveSlot(c.from, c.to)) << c.title;
        EXPECT_EQ(slotNames(*instance), c.moved) << c.title;
        EXPECT_EQ(lastTitle(), c.title);
        // Undoing restores the starting order, so the cases do not depend on each other.
        undoLast();
        EXPECT_EQ(slotNames(*instance), (std::vector<std::string>{"S0", "A", "B"})) << c.title;
    }
}

TEST_F(InstanceDocTest, RemovalsOfEmptyPlacesRecordNothing) {
    Ref<InstanceDoc> instance(new InstanceDoc(recording.p));
    EXPECT_FALSE(instance->removeSlot(0));
    EXPECT_FALSE(instance->moveSlot(0, 0));
    EXPECT_EQ(recorded(), 0);
    // The one child is the bank, which an instance has even without slots.
    EXPECT_EQ(instance->countChildren(), 1);
    EXPECT_EQ(instance->getChild(0), static_cast<Sonvar::IObjectDoc*>(instance->getBank()));
    EXPECT_EQ(instance->relayParameterData(101, nullptr, 0), 1);
    instance->dispose();
}

/** A "slots" list of the given entry names, each slot naming `program` when valid. */
Brimvale::FAttributes* slotsTree(std::initializer_list<const char*> names, const Brimvale::FUID& program) {
    // The caller owns the returned tree and holds it in a Ref.
    auto* tree = new Brimvale::FAttributes;
    auto* list = new Brimvale::FAttributes;
    for (const char* name : names) {
        auto* entry = new Brimvale::FAttributes;
        // An id that is not valid gives an entry without the "program" key.
        if (program.isValid()) Brimvale::writeFUIDAttribute(*entry, "program", program);
        list->addAttributes(name, entry);
    }
    // kOwned passes the list to the tree, so it is not released here.
    tree->setObject("slots", list, Brimvale::FAttributes::kOwned);
    return tree;
}

TEST_F(InstanceDocTest, StoreAndRestoreKeysGapsAndProgramLinks) {
    InstanceDoc* instance = realisedTree(Road::kDirect);
    {
        Ref<InstanceDoc> empty(new InstanceDoc);
        empty->storeBank = false;
        Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
        ASSERT_TRUE(empty->storeAttributes(*tree));
        // An instance without slots writes no "slots" key at all, and storeBank set to false
        // leaves out the bank.
        EXPECT_FALSE(tree->hasAttribute("slots"));
        EXPECT_FALSE(tree->hasAttribute("bank"));
        // A "bank" is ignored when the instance keeps its bank to itself.
        Ref<Brimvale::FAttributes> full(new Brimvale::FAttributes);
        ASSERT_TRUE(instance->storeAttributes(*full));
        EXPECT_TRUE(full->hasAttribute("slots"));
        EXPECT_TRUE(full->hasAttribute("bank"));
        EXPECT_TRUE(empty->restoreAttributes(*full));
        EXPECT_EQ(empty->getBank()->getProgramCount(), 0);
        // The slot itself is restored even though the program it names cannot be found in the
        // empty bank.
        EXPECT_EQ(empty->getSlotCount(), 1);
        EXPECT_EQ(empty->getSlot(0)->getProgram(), nullptr) << "no such program in its bank";
        empty->dispose();
    }
    const Brimvale::FUID known = instance->getBank()->getProgram(0)->getUID();
    Brimvale::FUID unknown;
    unknown.generate();
    struct Case {
        const char* name;
        std::initializer_list<const char*> entries;
        Brimvale::FUID program;
        bool restored;
        int32_t slots;
        bool linked;
    };
    // Entries must count up from "0". With "0", "2" the first slot is restored, then 2 stands
    // where 1 is expected and the restore fails, keeping that one slot. With "0", "1", "x", "2"
    // the reading ends at "x" and still succeeds, so "2" is never reached.
    const Case cases[] = {
        {"a gap fails", {"0", "2"}, known, false, 1, true},
        {"a name that is no number stops", {"0", "1", "x", "2"}, known, true, 2, true},
        {"an unknown program leaves the slot empty", {"0"}, unknown, true, 1, false},
    };
    for (const Case& c : cases) {
        Ref<InstanceDoc> target(new InstanceDoc);
        instance->getBank()->clone(target->getBank());
        // Slots find their program by UID, so the copied program is given the id that the entries
        // name, whatever id the clone left it with.
        target->getBank()->getProgram(0)->setUID(known);
        Ref<Brimvale::FAttributes> tree(slotsTree(c.entries, c.program));
        EXPECT_EQ(target->restoreAttributes(*tree), c.restored) << c.name;
        EXPECT_EQ(target->getSlotCount(), c.slots) << c.name;
        if (c.restored) {
            EXPECT_EQ(target->getSlot(0)->getProgram() != nullptr, c.linked) << c.name;
        }
        target->dispose();
    }
}

TEST_F(InstanceDocTest, SoloModeClearsTheSlotsOnlyTheFirstTime) {
    InstanceDoc* instance = realisedTree(Road::kDirect);
    addSlots(*instance, {"A"});
    const auto solo = [&](int32_t i) { return Sonvar::docParameter(instance->getSlot(i), InstanceDoc::kSlotSolo); };
    const auto setSolo = [&](int32_t i) { Sonvar::setDocParameter(instance->getSlot(i), InstanceDoc::kSlotSolo, 1.0); };
    setSolo(0);
    setSolo(1);
    // The first switch into solo mode resets both slots; the repeated call below must keep a solo
    // set in between.
    instance->setSoloMode(1);
    EXPECT_EQ(solo(0) + solo(1), 0.0);
    setSolo(1);
    instance->setSoloMode(1);
    EXPECT_EQ(solo(1), 1.0) << "not cleared again";
    instance->setSoloTarget(instance->getSlot(1));
    setSolo(0);
    // Changing the target clears the solo of slot 1 only. Slot 0 was set by hand one line earlier
    // and is left as it is.
    instance->setSoloTarget(instance->getSlot(0));
    EXPECT_EQ(solo(1), 0.0) << "the previous target";
    EXPECT_EQ(solo(0), 1.0) << "the new target's own solo is the caller's";
    instance->setSoloTarget(nullptr);
}

TEST_F(InstanceDocTest, DisposeDetachesASlotWhoseProcessorRemovalKeepsFailing) {
    InstanceDoc* instance = realisedTree(Road::kDirect);
    addSlots(*instance, {"A"});
    Ref<Sonvar::ISlotDoc> kept(instance->getSlot(0));
    // Ref takes over a reference, while getSlot only lends one, so retain supplies the reference
    // that Ref will release.
    kept->retain();
    // The instance processor's children fall out of step with the slots.
    ASSERT_TRUE(instance->instanceProcessor()->removeChildProcessor(1));
    // Taking the last child first keeps index 0 pointing at the first one.
    ASSERT_TRUE(instance->instanceProcessor()->removeChildProcessor(0));
    // Removing the slots' processors from the instance processor cannot succeed now, yet dispose
    // must still end, empty the slot list, detach the slot and drop its processors.
    instance->dispose();
    EXPECT_EQ(instance->getSlotCount(), 0);
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(kept->getProcessorCount(), 0);
    EXPECT_EQ(instance->getProcessorCount(), 0);
}

} // namespace
