/*
 * Checks parameter assignments at several stages: a single entry, the list of entries under one
 * id, the set of such lists, and the table the engine reads while it processes. The plain tests
 * work on documents alone and pass them through stored attribute trees. The fixture tests follow a
 * longer path with a fixed order: processors are realised, assignments are added by path, paths
 * are resolved to targets, and then the table is built from the resolved entries and installed.
 * Zone and effect processors there simply remember values, so a test can read back what reached
 * them.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "sonvar/assignments/ParameterAssignmentDoc.h"
#include "sonvar/assignments/ParameterAssignmentsDoc.h"
#include "sonvar/assignments/ParameterAssignmentsSetDoc.h"
#include "sonvar/core/AssignmentList.h"
#include "sonvar/core/AssignmentRegistry.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/core/ParameterAssignmentProc.h"
#include "sonvar/core/ParameterChanges.h"
#include "tests/sonvar/assignments/AssignmentTreeTesting.h"

namespace {

using Sonvar::ParameterAssignmentDoc;
using Sonvar::ParameterAssignmentsDoc;
using Sonvar::ParameterAssignmentsSetDoc;
using SonvarTesting::Ref;
using SonvarTesting::text8;

/** Keeps the last value set of each parameter id below 64. */
template <class Base> class ValueKeeper final : public Base {
public:
    // The mask keeps the index inside the array for whatever id comes in: 0x1F lands in slot 31,
    // while 64 would share slot 0. Slots start at zero, so a parameter that was never set reads
    // 0.0.
    void setParameterValue(int32_t id, double value) override { values[size_t(id & 63)] = value; }
    double getParameterValue(int32_t id) override { return values[size_t(id & 63)]; }
    std::array<double, 64> values{};
};
using KeepingZone = ValueKeeper<Sonvar::ZoneProcessor>;
using KeepingEffect = ValueKeeper<Sonvar::EffectModuleProcessor>;

// Both paths end in the same parameter id, written in hex, so only the target object tells a zone
// value from an effect value.
const std::string kZone0 = "@inst/@bank/@prg:0/@0:Zone/@id:1f";
const std::string kChorus = "@inst/@bank/@prg:0/@bus:0/@0:Chorus/@id:1f";

// Looks up without creating: with false, an id that has no list answers null, and that null is
// passed on here. Callers dereference the result directly, so they must name an entry they know to
// exist.
ParameterAssignmentDoc* assignmentOf(ParameterAssignmentsSetDoc& set, int32_t id, int32_t index) {
    ParameterAssignmentsDoc* list = set.getAssignments(id, false);
    return list != nullptr ? list->getAssignment(index) : nullptr;
}

struct AssignmentFixture : SonvarTesting::ModuleDocFixture {
    AssignmentFixture() {
        // The factories are set before the tree is built, so that its modules get value-keeping
        // processors. The static_casts to KeepingZone and KeepingEffect in the last test depend on
        // this.
        zoneFactory->makeProcessor = [] { return new KeepingZone; };
        effectFactory->makeProcessor = [] { return new KeepingEffect; };
        tree = std::make_unique<SonvarTesting::AssignmentTree>(direct.p);
    }
    ~AssignmentFixture() override {
        // Assignments in an installed table point at processors of the tree's modules, so the
        // table is taken off the engine before the tree goes. The engine is still there, because a
        // derived destructor body runs before the base is destroyed.
        engine->setPlugParameterTable(nullptr);
        tree.reset();
    }
    /** Processors of engine indexes 0 … count-1 for every zone of both programs and the insert. */
    void realiseAll(int32_t count) {
        for (Sonvar::IMultiProcessor* doc : std::initializer_list<Sonvar::IMultiProcessor*>{
                 tree->inner, tree->zone0, tree->zone1, tree->other, tree->insert})
            SonvarTesting::realise(*doc, count);
    }
    std::unique_ptr<SonvarTesting::AssignmentTree> tree;
};

/** A stored "assignments" list with entries under `keys`. */
Brimvale::FAttributes* storedList(std::initializer_list<const char*> keys) {
    // Builds the tree by hand so that keys can be chosen freely, gaps and non-numbers included.
    // The key doubles as the entry's path, which lets a test see which stored entry ended up at
    // which index. The caller owns the returned reference.
    auto* tree = new Brimvale::FAttributes;
    auto* list = new Brimvale::FAttributes;
    for (const char* key : keys) {
        auto* entry = new Brimvale::FAttributes;
        entry->setString8("Assign", key);
        list->addAttributes(key, entry);
    }
    tree->setObject("assignments", list, Brimvale::FAttributes::kOwned);
    return tree;
}

TEST(ParameterAssignmentDocTest, ANewAssignmentAndItsStoredForm) {
    Ref<ParameterAssignmentDoc> a{new ParameterAssignmentDoc};
    EXPECT_EQ(a->type, 0);
    EXPECT_EQ(a->minValue, 0.0);
    EXPECT_EQ(a->maxValue, 1.0);
    EXPECT_EQ(a->clipMin, 0.0);
    EXPECT_EQ(a->clipMax, 1.0);
    EXPECT_EQ(a->curve, 0.0);
    EXPECT_EQ(a->parameterId, Sonvar::kNoParameterId);
    EXPECT_FALSE(a->parentLevel().has_value());
    Ref<Brimvale::FAttributes> stored{new Brimvale::FAttributes};
    ASSERT_TRUE(a->storeAttributes(*stored.p));
    // Starting from "x" shows that an empty path really is written: a missing attribute could not
    // turn the text empty. The parent level, by contrast, leaves no "Scope" attribute when it is
    // unset.
    Brimvale::String path("x");
    EXPECT_TRUE(stored->getString("Assign", path));
    EXPECT_TRUE(path.isEmpty());
    EXPECT_FALSE(stored->hasAttribute("Scope"));

    // Stored and read back: every value, the parent level, the path as text.
    a->type = 2;
    // These values differ from the defaults checked above, so one that is lost in storing cannot
    // be hidden by the default of the fresh object it is read into.
    a->minValue = 0.25;
    a->maxValue = 0.75;
    a->curve = 0.5;
    a->setParentLevel(2);
    a->setPath(Brimvale::String("@plug/@id:4"));
    Ref<Brimvale::FAttributes> again{new Brimvale::FAttributes};
    ASSERT_TRUE(a->storeAttributes(*again.p));
    Ref<ParameterAssignmentDoc> back{new ParameterAssignmentDoc};
    ASSERT_TRUE(back->restoreAttributes(*again.p));
    EXPECT_TRUE(back->isEqual(a.p));
    EXPECT_EQ(back->parentLevel(), std::optional<int32_t>(2));
    back->setPath(Brimvale::String("@plug/@id:5"));
    EXPECT_FALSE(back->isEqual(a.p)) << "unresolved assignments compare their paths";
}

TEST(ParameterAssignmentDocTest, TypesMapAndTheWayBackIsLimited) {
    struct Case {
        int32_t type;
        double v;
        double expected;
    };
    // Type 0 scales into the range: 0.5 gives 0.2 + 0.5 * 0.6 = 0.5. Type 2 switches, with 0.5
    // itself already on the upper side. Types 1 and 3 ignore the range here: scaled, 0.3 would
    // have become 0.38 and 0.7 would have become 0.62.
    for (const Case& c : {Case{0, 0.5, 0.5}, Case{0, 0.0, 0.2}, Case{0, 1.0, 0.8}, Case{1, 0.3, 0.3}, Case{2, 0.49, 0.2},
                          Case{2, 0.5, 0.8}, Case{3, 0.7, 0.7}}) {
        Sonvar::ParameterAssignmentBase<Sonvar::IObjectDoc> a;
        a.type = c.type;
        a.minValue = 0.2;
        a.maxValue = 0.8;
        EXPECT_DOUBLE_EQ(a.mapValue(c.v), c.expected) << "type " << c.type << " v " << c.v;
    }
    struct Back {
        double min, max, x, expected;
    };
    // An empty range answers 0 instead of dividing by zero, and values outside the range clamp to
    // 0 or 1. A reversed range works the same way: (0.35 - 0.8) / (0.2 - 0.8) = 0.75.
    for (const Back& c : {Back{0.4, 0.4, 0.4, 0.0}, Back{0.2, 0.8, 0.1, 0.0}, Back{0.2, 0.8, 0.9, 1.0},
                          Back{0.2, 0.8, 0.5, 0.5}, Back{0.8, 0.2, 0.35, 0.75}})
        EXPECT_DOUBLE_EQ(Sonvar::reverseAssignmentValue(c.min, c.max, c.x), c.expected) << c.x;
}

TEST(ParameterAssignmentsDocTest, InsertsClampAndListsReadInStoredOrder) {
    Ref<ParameterAssignmentsDoc> list{new ParameterAssignmentsDoc(5)};
    for (int i = 0; i < 2; ++i) {
        // The Ref lets go at the end of each pass, so the entries live on only through the
        // reference the list takes for itself.
        Ref<ParameterAssignmentDoc> a{new ParameterAssignmentDoc};
        list->insertAssignment(i, a.p);
    }
    Ref<ParameterAssignmentDoc> third{new ParameterAssignmentDoc};
    // An index past the end is clamped to the current count, so 100 becomes 2 and the entry is
    // appended. The return value is the index actually used, or -1 for a null entry.
    EXPECT_EQ(list->insertAssignment(100, third.p), 2);
    EXPECT_EQ(list->getAssignment(2), third.p);
    EXPECT_EQ(third->getParent(), static_cast<Sonvar::IObjectDoc*>(list.p));
    EXPECT_EQ(list->insertAssignment(0, nullptr), -1);
    EXPECT_FALSE(list->removeAssignment(3));
    EXPECT_TRUE(list->removeAssignment(2));
    // The test's own Ref keeps the entry alive after removal, which makes it possible to see that
    // the list cleared the parent.
    EXPECT_EQ(third->getParent(), nullptr);

    struct Case {
        std::initializer_list<const char*> keys;
        bool ok;
        int32_t count;
    };
    // Keys must count up from 0. A gap fails the restore but keeps what was read before it, so
    // "0", "1", "3" leaves two entries. A key that is no number ends the reading without failing,
    // and an empty list is valid.
    for (const Case& c : {Case{{"0", "1", "3"}, false, 2}, Case{{"0", "1", "x"}, true, 2}, Case{{"1"}, false, 0},
                          Case{{}, true, 0}}) {
        Ref<Brimvale::FAttributes> stored{storedList(c.keys)};
        Ref<ParameterAssignmentsDoc> read{new ParameterAssignmentsDoc(-1)};
        EXPECT_EQ(read->restoreAttributes(*stored.p), c.ok);
        EXPECT_EQ(read->getAssignmentCount(), c.count);
        if (c.count > 1) {
            EXPECT_EQ(text8(read->getAssignment(1)->pathText()), "1");
        }
    }
}

TEST(ParameterAssignmentsSetDocTest, AStoredListReplacesTheOneOfItsIdAndOthersStay) {
    Ref<ParameterAssignmentsSetDoc> set{new ParameterAssignmentsSetDoc};
    set->addAssignment(1, Brimvale::String("@plug/@id:1"));
    set->addAssignment(2, Brimvale::String("@plug/@id:2"));
    set->getAssignments(2, false)->setName(Brimvale::String("Cutoff"));

    Ref<ParameterAssignmentsSetDoc> other{new ParameterAssignmentsSetDoc};
    other->addAssignment(2, Brimvale::String("@plug/@id:22"));
    other->addAssignment(2, Brimvale::String("@plug/@id:23"));
    Ref<Brimvale::FAttributes> stored{new Brimvale::FAttributes};
    ASSERT_TRUE(other->storeAttributes(*stored.p));
    ASSERT_TRUE(set->restoreAttributes(*stored.p));

    // The stored set holds id 2 only. Its two entries replace the single old one rather than
    // joining it, which would have made three, and id 1 is left alone.
    EXPECT_EQ(set->listCount(), 2);
    EXPECT_EQ(text8(assignmentOf(*set.p, 1, 0)->pathText()), "@plug/@id:1");
    ASSERT_EQ(set->getAssignments(2, false)->getAssignmentCount(), 2);
    EXPECT_EQ(text8(assignmentOf(*set.p, 2, 1)->pathText()), "@plug/@id:23");
    EXPECT_EQ(set->getAssignments(2, false)->getParent(), static_cast<Sonvar::IObjectDoc*>(set.p));

    // A copy is equal; the whole set stores and reads back equal.
    Ref<Sonvar::IObjectDoc> copy{set->clone(nullptr)};
    EXPECT_TRUE(set->isEqual(copy.p));
    Ref<Brimvale::FAttributes> whole{new Brimvale::FAttributes};
    ASSERT_TRUE(set->storeAttributes(*whole.p));
    Ref<ParameterAssignmentsSetDoc> readBack{new ParameterAssignmentsSetDoc};
    ASSERT_TRUE(readBack->restoreAttributes(*whole.p));
    EXPECT_TRUE(readBack->isEqual(set.p));
    // A changed value deep inside one entry is enough to make the sets differ, so the comparison
    // goes down through the lists to their entries.
    assignmentOf(*readBack.p, 1, 0)->minValue = 0.5;
    EXPECT_FALSE(readBack->isEqual(set.p));
}

TEST_F(AssignmentFixture, UnresolvedEntriesStayWithTheirPathText) {
    Ref<ParameterAssignmentsSetDoc> set{new ParameterAssignmentsSetDoc};
    // One path that resolves, two that lead nowhere in this tree, and an empty one. The first two
    // share id 1, so one list holds both a resolved and an unresolved entry.
    set->addAssignment(1, Brimvale::String(kZone0.c_str()));
    set->addAssignment(1, Brimvale::String("@inst/@bank/@prg:9/@id:1"));
    set->addAssignment(2, Brimvale::String("@inst/@bank/@prg:0/@7:Nothing/@id:1"));
    set->addAssignment(3, Brimvale::String());
    EXPECT_FALSE(set->resolveAll(tree->instance, tree->plug, false));
    EXPECT_EQ(assignmentOf(*set.p, 1, 0)->target, static_cast<Sonvar::IObjectDoc*>(tree->zone0));
    EXPECT_EQ(assignmentOf(*set.p, 1, 0)->parameterId, 0x1Fu);
    ParameterAssignmentDoc* missing = assignmentOf(*set.p, 1, 1);
    EXPECT_EQ(missing->target, nullptr);
    // An entry that found no target is stored with the text it was given, so a path that cannot be
    // resolved now survives saving.
    Ref<Brimvale::FAttributes> stored{new Brimvale::FAttributes};
    ASSERT_TRUE(missing->storeAttributes(*stored.p));
    Brimvale::String path;
    stored->getString("Assign", path);
    EXPECT_EQ(text8(path), "@inst/@bank/@prg:9/@id:1");
    EXPECT_EQ(missing->createProc(0), nullptr);
    EXPECT_EQ(set->getAssignments(2, false)->createProcList(), nullptr) << "nothing resolved: no list";
    EXPECT_TRUE(assignmentOf(*set.p, 3, 0)->resolve(tree->instance, nullptr)) << "an empty path resolves to nothing";
    EXPECT_EQ(assignmentOf(*set.p, 3, 0)->target, nullptr);

    // Paths of the plug document resolve from the fallback; removal drops what fails and empty lists.
    set->addAssignment(4, Brimvale::String("@plug/@id:9"));
    // With true as the last argument, failing entries are removed. Id 1 shrinks from two entries
    // to one, and id 2 loses its only entry and with it the whole list. The result is still false,
    // since failures occurred, yet id 4 gets its target.
    EXPECT_FALSE(set->resolveAll(tree->instance, tree->plug, true));
    EXPECT_EQ(assignmentOf(*set.p, 4, 0)->target, static_cast<Sonvar::IObjectDoc*>(tree->plug));
    EXPECT_EQ(set->getAssignments(1, false)->getAssignmentCount(), 1);
    EXPECT_EQ(set->getAssignments(2, false), nullptr);
}

TEST_F(AssignmentFixture, AParentLevelDrivesEveryZoneOfTheClassThroughItsProcessor) {
    // Two engine indexes are realised because the loop below asks for a proc at index 0 and at
    // index 1.
    realiseAll(2);
    Ref<ParameterAssignmentDoc> a{new ParameterAssignmentDoc};
    a->setTarget(tree->zone0, 0x1F);
    a->setParentLevel(2);
    const std::string printed = text8(a->printPath(Sonvar::kPathFromRoot, nullptr));
    // With a parent level the path names a class below an ancestor instead of one zone. The 18
    // characters compared are exactly "@inst/@bank/@type:"; what follows is left open.
    EXPECT_EQ(printed.substr(0, 18), "@inst/@bank/@type:");
    a->setPath(Brimvale::String(printed.c_str()));
    ASSERT_TRUE(a->resolve(tree->instance, nullptr));
    EXPECT_EQ(a->target, static_cast<Sonvar::IObjectDoc*>(tree->inner)) << "the first zone of the class in the bank";
    // The level counts steps up from the target to the same bank. The new target lies one level
    // deeper than zone0, so 2 becomes 3.
    EXPECT_EQ(a->parentLevel(), std::optional<int32_t>(3));
    for (int32_t index : {0, 1}) {
        Sonvar::ParameterAssignmentProc* proc = a->createProc(index);
        ASSERT_NE(proc, nullptr);
        EXPECT_EQ(proc->target(), tree->inner->getProcessor(index));
        // The first zone found is the proc's main target and the remaining three are extra
        // targets, in this order. All of them are processors of the same engine index.
        const std::vector<Sonvar::ModuleProcessor*> expected = {tree->zone0->getProcessor(index), tree->zone1->getProcessor(index),
                                                                tree->other->getProcessor(index)};
        EXPECT_EQ(proc->extraTargets(), expected) << index;
        proc->release();
    }
    EXPECT_EQ(a->createProc(tree->inner->getProcessorCount()), nullptr);
}

TEST_F(AssignmentFixture, TheTableHoldsEveryResolvedListAndIsInstalledWhole) {
    realiseAll(1);
    Ref<ParameterAssignmentsSetDoc> set{new ParameterAssignmentsSetDoc};
    // Even ids drive the zone and odd ids the insert, so the target of list 289 proves that lists
    // are not mixed up. Id 290 gets a path that fails, which is why the table holds 290 lists and
    // not 291.
    for (int32_t id = 0; id < 290; ++id) set->addAssignment(id, Brimvale::String((id % 2 == 0 ? kZone0 : kChorus).c_str()));
    set->addAssignment(290, Brimvale::String("@inst/@bank/@prg:5/@id:1"));
    set->resolveAll(tree->instance, tree->plug, false);
    Sonvar::AssignmentRegistry* table = set->createPlugParameterTable();
    EXPECT_EQ(table->listCount(), 290);
    EXPECT_EQ(table->findList(290), nullptr);
    ASSERT_NE(table->findList(289), nullptr);
    EXPECT_EQ(table->findList(289)->assignments()[0]->target(), tree->insert->getProcessor(0));
    engine->setPlugParameterTable(table);
    EXPECT_EQ(engine->plugParameterTable(), table);
}

TEST_F(AssignmentFixture, OnePlugIdMovesAZoneParameterAndAnInsertInTheNextBlock) {
    realiseAll(1);
    Ref<ParameterAssignmentsSetDoc> set{new ParameterAssignmentsSetDoc};
    // One id gets two entries with different mappings. A control value of 0.6 becomes 0.6 * 0.5 =
    // 0.3 for the zone, and 1.0 for the effect, because the switch is past its threshold of 0.5.
    set->addAssignment(100, Brimvale::String(kZone0.c_str()))->maxValue = 0.5;
    set->addAssignment(100, Brimvale::String(kChorus.c_str()))->type = Sonvar::kAssignSwitch;
    ASSERT_TRUE(set->resolveAll(tree->instance, tree->plug, false));
    engine->setPlugParameterTable(set->createPlugParameterTable());
    engine->setProcessing(true);
    engine->onIdle();

    // Read before the block, so that the last check can show that a zone with the same parameter
    // id but no assignment kept its value.
    const double untouched = tree->zone1->getProcessor(0)->getParameterValue(0x1F);
    auto* changes = new Sonvar::ParameterChanges(LockFree::NodePool::Growth::whenEmpty);
    int32_t index = 0;
    changes->findOrAddQueue(Brimvale::Kmx::ParamId(100), index)->addPoint(0, 0.6, index);
    std::vector<float> left(64);
    float* channels[1] = {left.data()};
    Brimvale::Kmx::BusBuffers bus;
    bus.numChannels = 1;
    bus.channelBuffers32 = channels;
    Brimvale::Kmx::ProcessData data;
    data.numSamples = 64;
    data.numOutputs = 1;
    data.outputs = &bus;
    data.inputParameterChanges = changes;
    engine->process(data);
    // The process data holds only a raw pointer to the changes, so they are released after the
    // call and not earlier.
    changes->release();

    auto* zone = static_cast<KeepingZone*>(tree->zone0->getProcessor(0));
    auto* effect = static_cast<KeepingEffect*>(tree->insert->getProcessor(0));
    EXPECT_DOUBLE_EQ(zone->getParameterValue(0x1F), 0.3);
    EXPECT_DOUBLE_EQ(effect->getParameterValue(0x1F), 1.0);
    EXPECT_DOUBLE_EQ(static_cast<KeepingZone*>(tree->zone1->getProcessor(0))->getParameterValue(0x1F), untouched);
}

} // namespace
