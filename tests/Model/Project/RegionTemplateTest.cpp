/*
 * Pins down the rules a region keeps by itself, with no song or track around it: starting values,
 * the length limit, clamped moves, fades, ordering, rename notices and copying. The tests that
 * walk a table build new regions for each row, so no row depends on what an earlier one left
 * behind.
 */
#include "Model/Project/RegionTemplate.h"

#include <gtest/gtest.h>

#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

using testing::makeRegion;
using testing::NoticeCounter;

TEST(RegionTemplate, NewRegionHasUnitGainAndNothingElse) {
    RegionTemplate r;
    EXPECT_FLOAT_EQ(r.gain(), 1.0f);
    EXPECT_FALSE(r.name().has_value());
    EXPECT_EQ(r.pos(), 0u);
    EXPECT_EQ(r.length(), 0u);
    EXPECT_EQ(r.attackTicks(), 0u);
    EXPECT_EQ(r.releaseTicks(), 0u);
    EXPECT_FALSE(r.mute() || r.selected() || r.recording());
}

TEST(RegionTemplate, LengthMustStayBelowTwoToThe24) {
    struct Case {
        uint32_t length;
        uint32_t stored;
    };
    for (const Case c : {Case{16'777'215, 16'777'215}, Case{16'777'216, 50}, Case{0xFFFFFFFF, 50}, Case{0, 0}}) {
        RegionTemplate r;
        // A first length of 50 makes a refusal visible: 16'777'216 leaves the 50 in place, so an
        // oversized length is ignored and not cut down to 16'777'215.
        r.setLength(50);
        r.setLength(c.length);
        EXPECT_EQ(r.length(), c.stored) << c.length;
    }
}

TEST(RegionTemplate, MoveByTicksStopsAtTickZero) {
    struct Case {
        uint32_t pos;
        int32_t delta;
        uint32_t moved;
    };
    // INT32_MIN has no positive counterpart in 32 bits, so negating the delta as an int32_t would
    // overflow on the last row.
    for (const Case c : {Case{30, -100, 0}, Case{30, 5, 35}, Case{30, -30, 0}, Case{0, INT32_MIN, 0}}) {
        RegionTemplate r;
        r.setPos(c.pos);
        r.moveByTicks(c.delta);
        EXPECT_EQ(r.pos(), c.moved) << c.pos << " by " << c.delta;
    }
}

TEST(RegionTemplate, ClampAttackReleaseFitsBothFadesIntoTheLength) {
    struct Case {
        uint32_t length, attack, release;
        uint32_t attackAfter, releaseAfter;
    };
    // The release goes first: it is cut to the length, and the attack gets at most what remains.
    // With {100, 30, 90} the release keeps 90 and the attack drops to 100 - 90 = 10.
    const Case cases[] = {
        {100, 80, 50, 50, 50},
        {100, 30, 90, 10, 90},
        {100, 20, 30, 20, 30},
        // Fades longer than the region saturate at 0 instead of wrapping around.
        {10, 5, 50, 0, 10},
        {10, 50, 50, 0, 10},
        {0, 3, 4, 0, 0},
    };
    for (const Case& c : cases) {
        RegionTemplate r;
        r.setLength(c.length);
        r.setAttackTicks(c.attack);
        r.setReleaseTicks(c.release);
        r.clampAttackRelease();
        EXPECT_EQ(r.attackTicks(), c.attackAfter) << c.length << "/" << c.attack << "/" << c.release;
        EXPECT_EQ(r.releaseTicks(), c.releaseAfter) << c.length << "/" << c.attack << "/" << c.release;
    }
}

TEST(RegionTemplate, CompareOrdersByPositionThenLongerFirst) {
    struct Case {
        uint32_t posA, lengthA, posB, lengthB;
        int result;
    };
    // The first two rows swap the lengths at equal positions, so the sign must flip; in {5, 1, 10,
    // 100} the earlier position outweighs the greater length.
    for (const Case c : {Case{10, 5, 10, 8, 1}, Case{10, 8, 10, 5, -1}, Case{5, 1, 10, 100, -1},
                         Case{11, 100, 10, 1, 1}, Case{10, 5, 10, 5, 0}}) {
        auto a = makeRegion<RegionTemplate>(c.posA, c.lengthA);
        auto b = makeRegion<RegionTemplate>(c.posB, c.lengthB);
        EXPECT_EQ(a->compare(*b), c.result);
        EXPECT_EQ(*a < *b, c.result < 0);
    }
}

TEST(RegionTemplate, SetNameNotifiesOnlyChangesAndOnlyWhenAsked) {
    NoticeCounter notices("trackContentChanged");
    RegionTemplate r;
    r.setName("Verse", false);
    r.setName("Verse", true); // unchanged
    EXPECT_EQ(notices.settle(0), 0);
    r.setName("Chorus", true);
    EXPECT_EQ(notices.settle(1), 1);
    // The notice arrives, but on a thread other than the one that called setName.
    EXPECT_EQ(notices.onTestThread(), 0);
    EXPECT_EQ(r.name(), "Chorus");
}

TEST(RegionTemplate, ShallowCopyKeepsFieldsButNotRecording) {
    auto r = makeRegion<RegionTemplate>(96, 192, true);
    r->setName("Take", false);
    r->setGain(0.5f);
    r->setMute(true);
    // Set so that recording=0 in the description below shows the copy dropping it, while
    // selected=1 is carried over.
    r->setRecording(true);
    r->setAttackTicks(3);
    r->setReleaseTicks(4);
    r->setFadeInType(1);
    r->setFadeOutType(2);
    const auto copy = r->shallowCopy();
    EXPECT_NE(copy.get(), r.get());
    EXPECT_EQ(copy->description(),
              "<RegionTemplate | pos=96 | length=192 | gain=0.500000 | fadein=3 | fadeout=4 | selected=1 | "
              "recording=0>");
    EXPECT_EQ(copy->name(), "Take");
    EXPECT_TRUE(copy->mute());
    EXPECT_EQ(copy->fadeInType(), 1);
    EXPECT_EQ(copy->fadeOutType(), 2);
}

} // namespace
} // namespace tonaro
