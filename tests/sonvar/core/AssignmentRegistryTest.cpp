/*
 * Checks a registry that finds assignments by target and parameter id, and lists of them by key.
 * Lists built by listOf move into the registry through setList or setLists; where two assignments
 * claim the same target and id, the one stored later is found. Lists are numbered into slots in
 * key order, and prepareForAudio must run before the pending values have slots to be given to.
 * Values then go in by slot with give and come out with take, the latest of each slot only.
 * Reference counts and a destruction counter show that the registry drops what it held.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sonvar/core/AssignmentList.h"
#include "sonvar/core/AssignmentRegistry.h"
#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/core/ParameterAssignmentProc.h"
#include "tests/sonvar/core/ParameterTypeTesting.h"

namespace {

using sonvartest::referencesOf;

using namespace Sonvar;

/** A processor that counts its destruction. */
class CountedProcessor final : public ModuleProcessor {
public:
    explicit CountedProcessor(int& destroyed) : destroyed_(destroyed) {}
    ~CountedProcessor() override { ++destroyed_; }

private:
    // Refers to a counter in the test, which has to outlive the processor.
    int& destroyed_;
};


/** A list of assignments of (target, id) pairs; the list takes the new assignments' references. */
std::unique_ptr<AssignmentList> listOf(std::initializer_list<std::pair<ModuleProcessor*, int32_t>> targets) {
    // Pairs keep their order, so assignments()[i] belongs to the i-th pair. A target may be null,
    // which the tests of pending values use because they need only ids and slots.
    auto list = std::make_unique<AssignmentList>();
    for (const auto& [target, id] : targets)
        list->add(new ParameterAssignmentProc(target, id));
    return list;
}

TEST(AssignmentRegistryTest, TheLaterDuplicateInAListWins) {
    // Declared before the registry on purpose: locals go in reverse order, so the counter still
    // exists when the registry drops the last reference to the processor at the end of the test.
    int destroyed = 0;
    auto* layer = new CountedProcessor(destroyed);
    AssignmentRegistry registry;
    auto list = listOf({{layer, 0x10005}, {layer, 0x10005}});
    // Fetched before the move, which empties `list`; the pointer stays good because the registry
    // now keeps the list alive.
    ParameterAssignmentProc* later = list->assignments()[1];
    registry.setList(3, std::move(list));
    EXPECT_EQ(registry.findAssignment(layer, 0x10005), later);
    EXPECT_EQ(later->list(), registry.findList(3));
    EXPECT_EQ(registry.findList(3)->key(), 3);
    EXPECT_EQ(registry.findList(4), nullptr);
    EXPECT_EQ(registry.findAssignment(layer, 0x10006), nullptr);
    layer->release();
}

TEST(AssignmentRegistryTest, ExtraTargetsMapToTheirAssignment) {
    int destroyed = 0;
    auto* zone = new CountedProcessor(destroyed);
    auto* parentLayer = new CountedProcessor(destroyed);
    AssignmentRegistry registry;
    auto list = std::make_unique<AssignmentList>();
    auto* assignment = new ParameterAssignmentProc(zone, 7);
    // The assignment keeps one id for all its targets, so it must be found under 7 for the zone
    // and for the parent layer alike.
    assignment->addExtraTarget(parentLayer);
    list->add(assignment);
    registry.setList(1, std::move(list));
    EXPECT_EQ(registry.findAssignment(parentLayer, 7), assignment);
    EXPECT_EQ(registry.findAssignment(zone, 7), assignment);
    zone->release();
    parentLayer->release();
}

TEST(AssignmentRegistryTest, ReplacingAListDropsTheTargetsOnlyItHad) {
    int destroyed = 0;
    auto* a = new CountedProcessor(destroyed);
    auto* b = new CountedProcessor(destroyed);
    auto* shared = new CountedProcessor(destroyed);
    AssignmentRegistry registry;
    registry.setList(1, listOf({{a, 1}, {shared, 9}}));
    auto other = listOf({{shared, 9}});
    ParameterAssignmentProc* otherShared = other->assignments()[0];
    registry.setList(2, std::move(other));
    // Replacing list 1 may remove only the entries that still lead to its own assignments. (a, 1)
    // goes, but (shared, 9) has led to list 2 since the line above, and removing it by target and
    // id alone would lose list 2's assignment.
    registry.setList(1, listOf({{b, 1}}));
    EXPECT_EQ(registry.findAssignment(a, 1), nullptr);
    EXPECT_NE(registry.findAssignment(b, 1), nullptr);
    // The shared target was taken over by list 2 and stays with it.
    EXPECT_EQ(registry.findAssignment(shared, 9), otherShared);
    EXPECT_EQ(registry.listCount(), 2);
    a->release();
    b->release();
    shared->release();
}

TEST(AssignmentRegistryTest, DestroyingTheRegistryReleasesEveryAssignmentAndTargetOnce) {
    int destroyed = 0;
    auto* a = new CountedProcessor(destroyed);
    auto* b = new CountedProcessor(destroyed);
    {
        AssignmentRegistry registry;
        auto list = listOf({{a, 1}, {b, 2}});
        list->assignments()[0]->addExtraTarget(b);
        registry.setList(1, std::move(list));
        registry.setList(5, listOf({{a, 3}}));
        // The test's own reference, the target of (a, 1) and the target of (a, 3) make 3.
        EXPECT_EQ(referencesOf(*a), 3);
        // An extra target is held like a main one: the test's reference, (b, 2) and the extra
        // target on a's assignment make 3.
        EXPECT_EQ(referencesOf(*b), 3);
        // An empty list is a valid replacement; it frees the old list's assignments at once, which
        // takes a from 3 to 2.
        registry.setList(5, listOf({}));
        EXPECT_EQ(referencesOf(*a), 2);
    }
    EXPECT_EQ(referencesOf(*a), 1);
    EXPECT_EQ(referencesOf(*b), 1);
    a->release();
    b->release();
    EXPECT_EQ(destroyed, 2);
}

TEST(AssignmentRegistryTest, ListsAreFoundByKeyWhetherTheKeysLieCloseOrFarApart) {
    int destroyed = 0;
    auto* target = new CountedProcessor(destroyed);
    struct Case {
        std::vector<int32_t> stored;
        std::vector<int32_t> absent;
    };
    // The absent keys probe just below the first key, the gaps, just past the last and far away.
    // In the wide cases the distance between the outer keys, such as 0x7FFFFFFF - (-7), does not
    // fit in 32 signed bits, so a span computed in int32_t would overflow.
    for (const Case& c : {// close together: tabled
                          Case{{0, 1, 2, 5, 40}, {-1, 3, 39, 41, 100000}},
                          // spread wide: searched
                          Case{{-7, 4, 1 << 30, 0x7FFFFFFF}, {-8, 0, 5, 0x7FFFFFFE, int32_t(0x80000000)}},
                          Case{{int32_t(0x80000000), 12}, {0, 13, 0x7FFFFFFF}}}) {
        AssignmentRegistry registry;
        // The first id is at most 0xFF and so never equals 0x100, which keeps the two assignments
        // of a list distinct. Every list shares (target, 0x100), yet each still counts two slots.
        for (const int32_t key : c.stored) registry.setList(key, listOf({{target, key & 0xFF}, {target, 0x100}}));
        for (const bool prepared : {false, true}) { // searched, then tabled when the keys lie close
            if (prepared) registry.prepareForAudio();
            int32_t slot = 0;
            // The stored keys are written in ascending order because `slot` adds up along them: 0,
            // 1, 2, 5 and 40 start at slots 0, 2, 4, 6 and 8.
            for (const int32_t key : c.stored) { // slots in key order, two per list
                const AssignmentRegistry::FoundList found = registry.lookUp(key);
                ASSERT_NE(found.list, nullptr) << key;
                EXPECT_EQ(found.list->key(), key);
                EXPECT_EQ(found.count, 2);
                EXPECT_EQ(found.firstSlot, slot);
                slot += 2;
            }
            // Slot numbers are answered even before preparation, but the pending values get their
            // slots only from prepareForAudio: 10 for the first case.
            EXPECT_EQ(registry.pendingValues().slotCount(), prepared ? slot : 0);
            for (const int32_t key : c.absent) {
                EXPECT_EQ(registry.lookUp(key).list, nullptr) << key;
                EXPECT_EQ(registry.lookUp(key).count, 0) << key;
            }
        }
    }
    target->release();
}

TEST(AssignmentRegistryTest, ABatchOfListsIsStoredAsTheSameListsOneByOne) {
    int destroyed = 0;
    auto* a = new CountedProcessor(destroyed);
    auto* shared = new CountedProcessor(destroyed);
    // Out of key order, a key given twice (the later list replaces the earlier) and a target
    // shared between lists (the list stored later wins it).
    const auto lists = [&] {
        // Built anew on each call, since storing moves the lists away and each registry needs a
        // set of its own.
        std::vector<AssignmentRegistry::KeyedList> made;
        made.emplace_back(9, listOf({{a, 1}, {shared, 5}}));
        made.emplace_back(2, listOf({{a, 2}}));
        made.emplace_back(9, listOf({{a, 3}, {a, 4}, {shared, 6}}));
        made.emplace_back(4, listOf({{shared, 6}}));
        return made;
    };
    AssignmentRegistry oneByOne, batch;
    for (auto& [key, list] : lists()) oneByOne.setList(key, std::move(list));
    batch.setLists(lists());
    EXPECT_EQ(batch.listCount(), 3);
    for (AssignmentRegistry* registry : {&oneByOne, &batch}) registry->prepareForAudio();
    for (const int32_t key : {2, 4, 9, 1}) {
        // Key 2 has slot 0, key 4 slot 1 and key 9 slots 2 to 4, from its second list of three.
        // Key 1 was never stored and must miss in both.
        const AssignmentRegistry::FoundList want = oneByOne.lookUp(key), got = batch.lookUp(key);
        EXPECT_EQ(got.list != nullptr, want.list != nullptr) << key;
        EXPECT_EQ(got.firstSlot, want.firstSlot) << key;
        EXPECT_EQ(got.count, want.count) << key;
    }
    EXPECT_EQ(batch.pendingValues().slotCount(), oneByOne.pendingValues().slotCount());
    EXPECT_EQ(batch.findAssignment(a, 1), nullptr) << "the replaced list's assignments left";
    ASSERT_NE(batch.findAssignment(shared, 6), nullptr);
    // List 4 comes after list 9's replacement in the batch, so it wins although its key is
    // smaller. Storing the batch sorted by key would wrongly let list 9 win.
    EXPECT_EQ(batch.findAssignment(shared, 6)->list(), batch.findList(4));
    EXPECT_EQ(batch.findAssignment(shared, 5), nullptr);
    // One reference per stored assignment in each registry, none left by the replaced list.
    EXPECT_EQ(referencesOf(*a), 1 + 2 * 3);
    // List 9 keeps its assignment to the shared target even though lookups lead to list 4's, so
    // each registry holds two references: 1 + 2 * 2 = 5.
    EXPECT_EQ(referencesOf(*shared), 1 + 2 * 2);
    a->release();
    shared->release();
}

TEST(AssignmentRegistryTest, PendingValuesKeepTheLatestOfEachSlotAndTheLastGivenComesLast) {
    AssignmentRegistry registry;
    registry.setList(1, listOf({{nullptr, 10}, {nullptr, 11}}));
    registry.setList(2, listOf({{nullptr, 20}}));
    registry.prepareForAudio();
    PendingAssignmentValues& pending = registry.pendingValues();
    struct Taken {
        int32_t id;
        int64_t position;
        double value;
        // Comparing the doubles exactly is fine here, as the values are handed through without
        // arithmetic.
        bool operator==(const Taken&) const = default;
    };
    const auto takeAll = [&registry, &pending] {
        std::vector<Taken> taken;
        for (const PendingAssignmentValues::Taken& each : pending.take())
            taken.push_back({registry.drive(each.slot).parameterId, each.latest.position, each.latest.value});
        return taken;
    };
    EXPECT_TRUE(pending.isEmpty());
    // Slots 0, 1 and 2 carry the ids 10, 11 and 20. The order of slots develops as 0; 0 2; 0 2 1;
    // 2 1 0; 2 0 1; and the last give leaves it at 2 0 1, so the take yields 20, 10, 11.
    EXPECT_TRUE(pending.give(0, 1, 0.1));
    EXPECT_TRUE(pending.give(2, 2, 0.2));
    EXPECT_TRUE(pending.give(1, 3, 0.3));
    EXPECT_TRUE(pending.give(0, 4, 0.4)); // from the front to the end
    EXPECT_TRUE(pending.give(1, 5, 0.5)); // from the middle
    EXPECT_TRUE(pending.give(1, 6, 0.6)); // already last
    // Three slots exist, so 3 is the first number past the end; refused gives must leave no trace
    // in the take.
    EXPECT_FALSE(pending.give(3, 7, 0.7));
    EXPECT_FALSE(pending.give(-1, 7, 0.7));
    EXPECT_EQ(takeAll(), (std::vector<Taken>{{20, 2, 0.2}, {10, 4, 0.4}, {11, 6, 0.6}}));
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_TRUE(takeAll().empty());
    EXPECT_TRUE(pending.give(2, 8, 0.8)); // a taken slot starts again
    EXPECT_EQ(takeAll(), (std::vector<Taken>{{20, 8, 0.8}}));
}

TEST(AssignmentRegistryTest, PendingValuesOutlastAFullLogAndValuesGivenDuringATakeWaitForTheNext) {
    AssignmentRegistry registry;
    registry.setList(1, listOf({{nullptr, 10}, {nullptr, 11}, {nullptr, 12}}));
    registry.prepareForAudio();
    PendingAssignmentValues& pending = registry.pendingValues();
    struct Taken {
        int32_t slot;
        int64_t position;
        double value;
        bool operator==(const Taken&) const = default;
    };
    const auto take = [&pending] {
        std::vector<Taken> taken;
        for (const PendingAssignmentValues::Taken& each : pending.take())
            taken.push_back({each.slot, each.latest.position, each.latest.value});
        return taken;
    };
    // Slots 0, 2, 1 in turn, three times as many gives as the log holds.
    constexpr int32_t kOrder[] = {0, 2, 1};
    // The added 1 makes the last index a multiple of 3, so the final give goes to slot 0, the one
    // before to slot 1 and the one before that to slot 2. That is the order expected below, read
    // from the end.
    const auto gives = int32_t(3 * PendingAssignmentValues::kMinimumLogEntries + 1);
    for (int32_t i = 0; i < gives; ++i) ASSERT_TRUE(pending.give(kOrder[i % 3], i, double(i)));
    EXPECT_EQ(take(), (std::vector<Taken>{{2, gives - 3, gives - 3.0}, {1, gives - 2, gives - 2.0}, {0, gives - 1, gives - 1.0}}));

    // A run of slots is given up to the table's end.
    EXPECT_EQ(pending.give(1, 5, 7, 0.7), 2);
    // A run that starts at the table's end gives nothing, and one that starts below 0 is refused
    // whole, although a length of 2 from -1 would reach slot 0.
    EXPECT_EQ(pending.give(3, 1, 7, 0.7), 0);
    EXPECT_EQ(pending.give(-1, 2, 7, 0.7), 0);
    std::vector<int32_t> driven;
    for (const PendingAssignmentValues::Taken& each : pending.take()) {
        driven.push_back(registry.drive(each.slot).parameterId);
        pending.give(0, 8, 0.8); // waits for the next take, as does the slot driven now
        pending.give(1, 9, 0.9);
    }
    EXPECT_EQ(driven, (std::vector<int32_t>{11, 12}));
    // The loop ran twice and gave slots 0 and 1 each time, but each comes out once, in the order
    // of the last round.
    EXPECT_EQ(take(), (std::vector<Taken>{{0, 8, 0.8}, {1, 9, 0.9}}));
    EXPECT_TRUE(pending.isEmpty());
}

} // namespace
