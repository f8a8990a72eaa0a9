/*
 * Checks how variation groups pick one of several zones competing for a note, and how transfer
 * functions are built, shared and released. A selection goes through three steps: addCandidate
 * takes a node from the pool, resolve drops the losers, and rejectAll hands the remaining nodes
 * back. The pool also keeps round robin state between notes, so earlier choices influence later
 * ones within a test. Transfer function tables are counted in a cache that outlives a single test,
 * hence the comparisons against a starting count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sonvar/voice/TransferFunction.h"
#include "sonvar/voice/VariationGroups.h"

namespace {

using namespace Sonvar;

// Groups working on one pool, with four zones to choose from. The pool is declared before the
// groups so that it exists when they are built and is destroyed after them.
class VariationGroupsTest : public testing::Test {
protected:
    void SetUp() override {
        groups.setParameter(VariationGroups::kEnableId, 1.0);
        for (int32_t i = 0; i < 4; ++i) zones[i] = VariationZone{{100 + i, 7}, 0, 127, i};
    }
    // Maps modes 0 to 3 onto the normalized range 0 to 1, so 3 becomes 1.0.
    void setMode(int32_t mode) { groups.setParameter(VariationGroups::kModeGroup1Id, mode / 3.0); }
    /** Adds the first `count` zones for note 60 and answers the index of the kept one. */
    int32_t choose(int32_t count) {
        for (int32_t i = 0; i < count; ++i) groups.addCandidate(0, 60, zones[i]);
        groups.resolve(0);
        // Holds for the modes that keep a single zone, so a mode other than off must be set first.
        EXPECT_EQ(groups.candidates(0).count(), 1);
        // The candidates point into the zones array, so the pointer difference is the index. It
        // has to be read before rejectAll empties the list.
        const int32_t kept = int32_t(groups.candidates(0).first()->zone - zones);
        groups.rejectAll(0);
        return kept;
    }

    std::unique_ptr<VariationEntryPool> pool = std::make_unique<VariationEntryPool>();
    VariationGroups groups{pool.get()};
    VariationZone zones[4];
};

TEST_F(VariationGroupsTest, RoundRobinCyclesInZoneOrder) {
    setMode(VariationGroups::kRoundRobin);
    EXPECT_EQ(groups.groupMode(0), VariationGroups::kRoundRobin);
    // The stored index starts at 0 and is advanced before use, so the first choice is (0 + 1) % 3
    // = 1 and not zone 0.
    const int32_t expected[] = {1, 2, 0, 1, 2};
    for (int32_t e : expected) EXPECT_EQ(choose(3), e);
    // Losers and kept zones alike have returned their nodes after the five rounds.
    EXPECT_EQ(pool->freeCandidateCount(), VariationEntryPool::kCandidates);
}

TEST_F(VariationGroupsTest, RandomExclusiveNeverRepeats) {
    setMode(VariationGroups::kRandomExclusive);
    // With two candidates, never repeating means strict alternation.
    int32_t previous = choose(2);
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t next = choose(2);
        EXPECT_NE(next, previous);
        previous = next;
    }
    // The first choice among four only sets the starting point and is not compared with the last
    // choice among two.
    previous = choose(4);
    bool seen[4] = {};
    for (int32_t i = 0; i < 60; ++i) {
        const int32_t next = choose(4);
        EXPECT_NE(next, previous);
        seen[next] = true;
        previous = next;
    }
    for (bool s : seen) EXPECT_TRUE(s);
}

TEST_F(VariationGroupsTest, RandomFollowsTheParkMillerSequence) {
    EXPECT_EQ(VariationGroups::parkMillerNext(1), 16807);
    // 16807 * 16807 is still below the modulus 2147483647, so the plain product is expected.
    EXPECT_EQ(VariationGroups::parkMillerNext(16807), 282475249);
    setMode(VariationGroups::kRandom);
    // The seed starts at 1 and is stepped before it is used: 16807 % 3 = 1. One choice steps it
    // once, as the next line confirms.
    EXPECT_EQ(choose(3), 16807 % 3);
    EXPECT_EQ(groups.seed, 16807);
}

TEST_F(VariationGroupsTest, OffKeepsAllAndDifferentValuesChooseApart) {
    for (int32_t i = 0; i < 3; ++i) groups.addCandidate(0, 60, zones[i]);
    groups.resolve(0);
    EXPECT_EQ(groups.candidates(0).count(), 3);
    EXPECT_TRUE(groups.hasCandidate(0, 60, zones[2]));
    EXPECT_FALSE(groups.hasCandidate(0, 61, zones[2]));
    groups.rejectAll(0);

    setMode(VariationGroups::kRoundRobin);
    // Key 60 has two candidates and key 62 has one, and each key is resolved by itself. For key 60
    // the index goes to (0 + 1) % 2 = 1, which is zones[2]; the lone zone at 62 stays.
    groups.addCandidate(0, 60, zones[0]);
    groups.addCandidate(0, 62, zones[1]);
    groups.addCandidate(0, 60, zones[2]);
    groups.resolve(0);
    EXPECT_EQ(groups.candidates(0).count(), 2);
    EXPECT_TRUE(groups.hasCandidate(0, 62, zones[1]));
    EXPECT_TRUE(groups.hasCandidate(0, 60, zones[2]));
}

TEST_F(VariationGroupsTest, LeastRecentlyUsedStateIsRecycledPastThePool) {
    RoundRobinEntry* first = groups.getEntry(0, zones[0]);
    first->lastIndex = 5;
    // Takes the other kEntries - 1 places, which fills the pool without pushing out the first
    // entry.
    for (int32_t key = 1; key < VariationEntryPool::kEntries; ++key) groups.getEntry(key, zones[1]);
    // This lookup also makes the entry the most recently used one, so it takes kEntries further
    // keys to recycle it.
    EXPECT_EQ(groups.getEntry(0, zones[0])->lastIndex, 5);
    for (int32_t key = 1; key <= VariationEntryPool::kEntries; ++key) groups.getEntry(key + 2000, zones[1]);
    RoundRobinEntry* again = groups.getEntry(0, zones[0]);
    // The state is made anew: the 5 is gone although key and zone are the same as before.
    EXPECT_EQ(again->lastIndex, 0);
    EXPECT_EQ(again->key, 0);
}

TEST_F(VariationGroupsTest, NoFreeNodeAddsNothing) {
    // One zone more than there are nodes. The last addCandidate finds none free and leaves the
    // list as it is.
    std::vector<VariationZone> many(VariationEntryPool::kCandidates + 1);
    for (VariationZone& zone : many) groups.addCandidate(1, 60, zone);
    EXPECT_EQ(groups.candidates(1).count(), VariationEntryPool::kCandidates);
    EXPECT_EQ(pool->freeCandidateCount(), 0);
    groups.rejectAll(1);
    EXPECT_EQ(pool->freeCandidateCount(), VariationEntryPool::kCandidates);
}

TEST_F(VariationGroupsTest, EnableMakesTheTableAndUnknownIdsAreIgnored) {
    VariationGroups fresh(pool.get());
    EXPECT_FALSE(fresh.hasTable());
    fresh.setParameter(VariationGroups::kEnableId, 0.6);
    EXPECT_TRUE(fresh.enabled());
    EXPECT_TRUE(fresh.hasTable());
    // Switching off keeps the table that switching on has made.
    fresh.setParameter(VariationGroups::kEnableId, 0.2);
    EXPECT_FALSE(fresh.enabled());
    EXPECT_TRUE(fresh.hasTable());
    for (int32_t id : {0, 2, 100, 117}) fresh.setParameter(id, 1.0);
    for (int32_t g = 0; g < VariationGroups::kGroups; ++g) EXPECT_EQ(fresh.groupMode(g), VariationGroups::kOff);
    // Groups count from 0 in groupMode, so the sixteenth one is 15.
    fresh.setParameter(VariationGroups::kModeGroup16Id, 1.0);
    EXPECT_EQ(fresh.groupMode(15), VariationGroups::kRandomExclusive);
}

TEST(TransferFunctionTest, EqualPointListsShareOneFunctionAndTheStraightLineNeedsNone) {
    const int32_t before = TransferFunction::cachedCount();
    // The first number is the length of the segment that starts at the point, the second its
    // level: up to 0.8 over the first half, then up to 1.0 over the second.
    const EnvelopePoint curve[3] = {{0.5f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.8f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}};
    TransferFunction* a = TransferFunction::create(curve, 3);
    TransferFunction* b = TransferFunction::create(curve, 3);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(TransferFunction::cachedCount(), before + 1);
    // Entry 1024 is a quarter of the way along 4096 steps and half of the first segment, so 0.4.
    // Position 3072 is the middle of the second segment, (0.8 + 1.0) / 2 = 0.9.
    EXPECT_NEAR(a->table()[1024], 0.4f, 1e-5);
    EXPECT_NEAR(a->table()[2048], 0.8f, 1e-5);
    EXPECT_NEAR(a->lookUp(3072.0f), 0.9f, 1e-5);
    // One entry past the end repeats the last value, so a read of the following entry at 4096
    // still finds the end level.
    EXPECT_EQ(a->table()[4097], a->table()[4096]);

    const EnvelopePoint other[3] = {{0.5f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.2f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}};
    TransferFunction* c = TransferFunction::create(other, 3);
    EXPECT_NE(c, a);

    // The 0.5 in the last point bends nothing, because no segment follows that point. Null
    // therefore stands for the straight line as well as for unusable input.
    const EnvelopePoint line[2] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.5f, 0.0f}};
    EXPECT_EQ(TransferFunction::create(line, 2), nullptr);
    EXPECT_EQ(TransferFunction::create(curve, 1), nullptr);
    const uint8_t unreadable[4] = {9, 0, 0, 0};
    EXPECT_EQ(TransferFunction::create(unreadable, 4), nullptr);

    a->release();
    // b still holds the function shared with a, so the count stays until b is released too.
    EXPECT_EQ(TransferFunction::cachedCount(), before + 2);
    b->release();
    c->release();
    EXPECT_EQ(TransferFunction::cachedCount(), before);
}

TEST(TransferFunctionTest, FixedShapeTables) {
    // Entries next to a jump or corner are checked on both sides: function 5 jumps between 2047
    // and 2048, function 7 between 614 and 615, and function 6 starts to rise after 820.
    const struct {
        int32_t function;
        int32_t entry;
        float value;
    } cases[] = {
        {1, 2048, 0.125f}, {2, 4095, 1.0f},  {2, 0, 1.0f - 0.99926776f}, {3, 2048, 1.0f}, {3, 1024, 0.5f},
        {4, 1024, 0.5f},   {4, 2048, 1.0f},  {4, 3072, 0.5f},   {5, 2047, 0.0f}, {5, 2048, 1.0f},
        {6, 820, 0.0f},    {6, 821, 5.0f / 16384}, {7, 614, 0.0f}, {7, 615, 1.0f}, {8, 1229, 1.0f},
        {9, 0, 0.0f},
    };
    for (const auto& c : cases) {
        ASSERT_NE(transferShapeTable(c.function), nullptr);
        EXPECT_NEAR(transferShapeTable(c.function)[c.entry], c.value, 1e-5) << c.function << " " << c.entry;
    }
    // Valid functions are 1 to 9; the numbers on either side have no table.
    EXPECT_EQ(transferShapeTable(0), nullptr);
    EXPECT_EQ(transferShapeTable(10), nullptr);
}

} // namespace
