/*
 * Checks how a keyed insert list is read back onto a bus, together with the helpers around it:
 * connecting a child's processors to its parents, resolving a send, searching by processor class
 * and finding a child by identity. A tree gets its list from storeInserts, restoreInsertList
 * passes each effect and its position to a callback, and insertsOf turns the resulting bus into
 * one comparable string. Tests that need processors take their bus from realisedBus and leave its
 * layer to the fixture's destructor. The others dispose the bus or tree they made themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "sonvar/assignments/ChildAttachment.h"
#include "sonvar/assignments/DocumentLinks.h"
#include "sonvar/assignments/InsertListRestore.h"
#include "sonvar/assignments/ObjectPaths.h"
#include "sonvar/documents/DocumentNaming.h"
#include "tests/sonvar/documents/TreeTesting.h"

namespace {

using Sonvar::BusDoc;
using SonvarTesting::nameOf;
using SonvarTesting::Ref;
using SonvarTesting::Road;

struct InsertRestoreTest : SonvarTesting::ModuleDocFixture {
    /** A realised bus in a layer of the direct road; disposed with the test. */
    BusDoc* realisedBus(int32_t engineIndexes) {
        // The fixture remembers a single layer, so call this once per test: a second call would
        // overwrite the pointer and the destructor would reach only the newer layer.
        layer = newLayer(Road::kDirect);
        Ref<BusDoc> made(SonvarTesting::newBus("Main"));
        layer->insertBus(0, made.p);
        SonvarTesting::realise(*made, engineIndexes);
        // The local Ref ends here, so the caller gets a borrowed pointer that is good only while
        // the layer holds the bus.
        return made.p;
    }
    ~InsertRestoreTest() override {
        // Tests that never ask for a realised bus leave this null. Otherwise the layer is taken
        // apart first, while the fixture's reference still keeps it alive.
        if (layer != nullptr) {
            layer->dispose();
            layer->release();
        }
    }
    Sonvar::LayerDoc* layer = nullptr;
};

/** A stored insert list: one effect per key, named after its key. */
void storeInserts(Brimvale::FAttributes& tree, const std::vector<std::string>& keys) {
    // A failing ASSERT in this function returns from the helper only; the calling test runs on
    // with a tree that may lack its list.
    auto* list = new Brimvale::FAttributes;
    for (const std::string& key : keys) {
        Ref<Sonvar::EffectModuleDoc> effect(SonvarTesting::newEffect(("E" + key).c_str()));
        auto* entry = new Brimvale::FAttributes;
        ASSERT_TRUE(effect->storeAttributes(*entry));
        ASSERT_TRUE(list->addAttributes(key.c_str(), entry));
    }
    ASSERT_TRUE(tree.setObject("inserts", list, Brimvale::FAttributes::kOwned));
}

/** The inserts' names, "()" for an empty effect (no module class). */
std::string insertsOf(BusDoc& bus) {
    std::string text;
    // Gaps must stay visible in the text: keys 0 and 2 give "E0,(),E2", while a restore that
    // closed the gap would give "E0,E2".
    for (int32_t i = 0; i < bus.getInsertCount(); ++i) {
        Sonvar::IEffectModuleDoc* effect = bus.getInsert(i);
        text += (i > 0 ? "," : "") +
                (effect->getModuleController() == nullptr ? std::string("()") : nameOf(effect));
    }
    return text;
}

TEST_F(InsertRestoreTest, KeysFillGapsStopAtANonNumberAndAreRefusedAboveTheLimitOrOutOfOrder) {
    struct Case {
        std::vector<std::string> keys;
        bool answer;
        std::string inserts;
    };
    // A key that is not wholly a number, such as "x" or "1x", ends the list without an error, so
    // the "3" after "x" is not read. A numeric key fails the restore if it lies above the limit or
    // is not greater than the one before: the second "1" and the "0" after "2" are both refused.
    // Inserts already placed stay, as "E0" does before the refused "64".
    const Case cases[] = {
        {{"0", "2"}, true, "E0,(),E2"},
        {{"1"}, true, "(),E1"},
        {{"0", "1", "x", "3"}, true, "E0,E1"},
        {{"1x"}, true, ""},
        {{"0", "64"}, false, "E0"},
        {{"99999999999"}, false, ""},
        {{"1", "1"}, false, "(),E1"},
        {{"2", "0"}, false, "(),(),E2"},
    };
    for (const Case& c : cases) {
        Ref<BusDoc> bus(SonvarTesting::newBus("Main"));
        Brimvale::FAttributes tree;
        storeInserts(tree, c.keys);
        const bool answer =
            Sonvar::restoreInsertList(tree, "inserts", [&bus](int32_t at, Sonvar::IEffectModuleDoc* e) {
                // The position the bus answers is passed on as the verdict; a negative one counts
                // as a refusal.
                return bus->_insertInsert(at, e);
            });
        EXPECT_EQ(answer, c.answer) << c.keys.size() << " keys, first " << c.keys[0];
        EXPECT_EQ(insertsOf(*bus), c.inserts) << c.keys[0];
        bus->dispose();
    }
    Brimvale::FAttributes none;
    // A tree without the list is a successful restore of nothing. The callback would refuse any
    // insert, so the true answer also shows that no filler was offered.
    EXPECT_TRUE(
        Sonvar::restoreInsertList(none, "inserts", [](int32_t, Sonvar::IEffectModuleDoc*) { return -1; }));
}

TEST_F(InsertRestoreTest, TheHighestKeyIsTheLastPositionAnInsertMayTake) {
    Ref<BusDoc> bus(SonvarTesting::newBus("Main"));
    Brimvale::FAttributes tree;
    storeInserts(tree, {std::to_string(Sonvar::kMaxInsertKey)});
    EXPECT_TRUE(Sonvar::restoreInsertList(tree, "inserts", [&bus](int32_t at, Sonvar::IEffectModuleDoc* e) {
        return bus->_insertInsert(at, e);
    }));
    // The limit is a position, not a count: key 63 needs 63 fillers at 0 to 62 plus its own
    // effect, 64 inserts in all.
    ASSERT_EQ(bus->getInsertCount(), Sonvar::kMaxInsertKey + 1);
    EXPECT_EQ(nameOf(bus->getInsert(Sonvar::kMaxInsertKey)), "E63");
    bus->dispose();
}

TEST_F(InsertRestoreTest, ARestoredBusRealisesItsGapsAsPassThroughInserts) {
    BusDoc* bus = realisedBus(2);
    Brimvale::FAttributes tree;
    ASSERT_TRUE(bus->storeAttributes(tree));
    // The bus's own attributes are already in the tree; the list put beside them has a gap at key
    // 1.
    storeInserts(tree, {"0", "2"});
    ASSERT_TRUE(bus->restoreAttributes(tree));
    EXPECT_EQ(insertsOf(*bus), "E0,(),E2");
    // The filler takes a place in each bus processor too, so positions there match those in the
    // document: 3 inserts, not 2.
    for (int32_t e = 0; e < 2; ++e)
        EXPECT_EQ(bus->busProcessorAt(e)->getInsertCount(), 3) << e;
    // Stored again, the list reads back the same.
    Brimvale::FAttributes again;
    ASSERT_TRUE(bus->storeAttributes(again));
    Ref<BusDoc> copy(SonvarTesting::newBus("Copy"));
    ASSERT_TRUE(copy->restoreAttributes(again));
    EXPECT_EQ(insertsOf(*copy), "E0,(),E2");
    copy->dispose();
}

TEST_F(InsertRestoreTest, ARefusedInsertEndsTheRestoreAndKeepsWhatCameBefore) {
    for (const char* refusedKey : {"1", "2"}) { // an entry, then a gap's filler
        Ref<BusDoc> bus(SonvarTesting::newBus("Main"));
        Brimvale::FAttributes tree;
        // With "1" the keys are 0 and 1, and the refused position belongs to a stored entry. With
        // "2" they are 0 and 3, so positions 1 and 2 are fillers and the second of them is
        // refused, which leaves "E0,()".
        storeInserts(tree, {"0", refusedKey[0] == '1' ? "1" : "3"});
        const int32_t refused = refusedKey[0] - '0';
        EXPECT_FALSE(Sonvar::restoreInsertList(tree, "inserts",
                                               [&bus, refused](int32_t at, Sonvar::IEffectModuleDoc* e) {
                                                   return at == refused ? -1 : bus->_insertInsert(at, e);
                                               }))
            << refusedKey;
        EXPECT_EQ(insertsOf(*bus), refused == 1 ? "E0" : "E0,()") << refusedKey;
        bus->dispose();
    }
}

TEST_F(InsertRestoreTest, AnAttachmentFailingPartWayTakesBackWhatItConnected) {
    BusDoc* bus = realisedBus(3);
    Ref<Sonvar::EffectModuleDoc> effect(SonvarTesting::newEffect("E"));
    std::vector<int32_t> inserted;
    std::vector<Sonvar::ModuleProcessor*> removedFrom;
    int32_t askedWithoutParents = 0;
    Sonvar::ChildAttachment chain;
    chain.parentCount = bus->getProcessorCount();
    chain.parentAt = [bus](int32_t e) { return bus->getProcessor(e); };
    chain.insert = [&](Sonvar::ModuleProcessor* parent, Sonvar::ModuleProcessor*) {
        for (int32_t e = 0; e < 3; ++e) {
            if (bus->getProcessor(e) == parent) inserted.push_back(e);
        }
        // back() needs an entry, which the loop has just added because parentAt hands out only
        // these three processors. Index 0 is accepted, index 1 refused, and index 2 is never
        // reached.
        return inserted.back() != 1;
    };
    chain.remove = [&removedFrom](Sonvar::ModuleProcessor* parent) { removedFrom.push_back(parent); };
    effect->setParent(bus); // where the child finds its engine
    EXPECT_FALSE(Sonvar::attachChildProcessors(effect.p, *effect, chain));
    EXPECT_EQ(inserted, (std::vector<int32_t>{0, 1})) << "stops at the first refusal";
    // Only parent 0 was connected. The parent that refused holds nothing, so it must not be asked
    // to remove anything.
    EXPECT_EQ(removedFrom, (std::vector<Sonvar::ModuleProcessor*>{bus->getProcessor(0)}));
    EXPECT_EQ(effect->getProcessorCount(), 0) << "no processor of the child is left in any index";

    // Connected everywhere, it answers true; a parent without processors asks nothing.
    chain.insert = [](Sonvar::ModuleProcessor*, Sonvar::ModuleProcessor*) { return true; };
    EXPECT_TRUE(Sonvar::attachChildProcessors(effect.p, *effect, chain));
    EXPECT_EQ(effect->getProcessorCount(), 3);
    // The next step expects a child with no processors at all, so the three just attached are
    // released first.
    for (int32_t e = 2; e >= 0; --e)
        effect->releaseProcessor(e, false);
    // With no parents the refusing callback must not run: one call would raise the counter and
    // turn the answer false.
    chain.parentCount = 0;
    chain.insert = [&askedWithoutParents](Sonvar::ModuleProcessor*, Sonvar::ModuleProcessor*) {
        ++askedWithoutParents;
        return false;
    };
    EXPECT_TRUE(Sonvar::attachChildProcessors(effect.p, *effect, chain));
    EXPECT_EQ(askedWithoutParents, 0);
    EXPECT_EQ(effect->getProcessorCount(), 0);
    // The parent was set by hand, not by an insertion, so it is cleared by hand before the fixture
    // disposes the bus.
    effect->setParent(nullptr);
}

TEST_F(InsertRestoreTest, ASendResolvesOnlyToABusDirectlyOrThroughTheUndoableSetter) {
    for (Road road : {Road::kDirect, Road::kUndoable}) {
        Ref<Sonvar::LayerDoc> root(newLayer(road));
        Ref<BusDoc> bus(SonvarTesting::newBus("Aux"));
        root->insertBus(0, bus.p);
        Ref<Sonvar::EffectModuleDoc> effect(SonvarTesting::newEffect("E"));
        bus->insertInsert(0, effect.p);
        // Counted after the tree is built, so that steps recorded by the insertions above do not
        // blur the comparison.
        const int32_t before = recorded();
        EXPECT_EQ(Sonvar::resolveSendDestination(effect.p, root.p, 0), 0) << "a layer is no bus";
        EXPECT_EQ(Sonvar::resolveSendDestination(bus.p, bus.p, 0), 0) << "a bus is no effect module";
        EXPECT_EQ(effect->getSendAudioDest(), nullptr);
        EXPECT_EQ(Sonvar::resolveSendDestination(effect.p, bus.p, 0), 1);
        EXPECT_EQ(effect->getSendAudioDest(), static_cast<Sonvar::IBusDoc*>(bus.p));
        EXPECT_EQ(recorded(), before) << "mode 0 records nothing";
        // A null destination clears the send and still answers 1. In mode 1 the undoable road
        // records exactly one step for it.
        EXPECT_EQ(Sonvar::resolveSendDestination(effect.p, nullptr, 1), 1);
        EXPECT_EQ(effect->getSendAudioDest(), nullptr);
        EXPECT_EQ(recorded(), before + (road == Road::kUndoable ? 1 : 0)) << roadName(road);
        root->dispose();
        // The recorded actions are released and the list emptied, so the next road starts with
        // none.
        for (auto* action : recording->actions)
            action->release();
        recording->actions.clear();
    }
}

TEST_F(InsertRestoreTest, ASearchByProcessorClassAnswersTheFirstOrCollectsAllAndAnswersNull) {
    Ref<Sonvar::InstanceDoc> instance(SonvarTesting::newTree(2, 1));
    Sonvar::IProgramDoc* program = instance->getBank()->getProgram(0);
    Sonvar::ProcessorClassSearch search{SonvarTesting::kTestZoneClassId, nullptr};
    Sonvar::IObjectDoc* first =
        Sonvar::findDocumentByProcessorClass(search, instance.p, Sonvar::kScopeAssignment);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(nameOf(first), "P0/L0.0");
    std::vector<Sonvar::IObjectDoc*> all;
    search.collected = &all;
    // While collecting, null is the normal answer and no sign of a miss; the hits are in the
    // vector.
    EXPECT_EQ(Sonvar::findDocumentByProcessorClass(search, instance.p, Sonvar::kScopeAssignment), nullptr);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(nameOf(all[1]), "P0/L1.0");
    all.clear();
    search.classId = Sonvar::getProcessorClassId(program);
    EXPECT_EQ(Sonvar::findDocumentByProcessorClass(search, instance.p, Sonvar::kScopeSlots), nullptr)
        << "slots without their programs hold no layer";
    // The null answer above proves nothing in collecting mode, so the emptied vector is the real
    // check.
    EXPECT_TRUE(all.empty());
    instance->dispose();
}

TEST_F(InsertRestoreTest, AnEntryIsFoundByIdentityInItsListOnly) {
    Ref<BusDoc> bus(SonvarTesting::newBus("Main"));
    Ref<Sonvar::EffectModuleDoc> a(SonvarTesting::newEffect("A"));
    Ref<Sonvar::EffectModuleDoc> b(SonvarTesting::newEffect("B"));
    bus->_insertInsert(0, a.p);
    bus->_insertInsert(1, b.p);
    // Shares its name with the first insert, so a comparison by name would wrongly answer 0.
    Ref<Sonvar::EffectModuleDoc> stranger(SonvarTesting::newEffect("A"));
    EXPECT_EQ(Sonvar::indexOfChild(bus.p, b.p), 1);
    EXPECT_EQ(Sonvar::indexOfChild(bus.p, stranger.p), -1);
    EXPECT_EQ(Sonvar::indexOfChild(nullptr, a.p), -1);
    bus->dispose();
}

} // namespace
