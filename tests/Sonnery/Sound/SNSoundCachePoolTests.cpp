/*
 * Exercises the pool of caches that an SNSound keeps for its owners: which idle cache a voice
 * gets, and when idle ones are rewound, dropped or deleted. Caches enter the pool through
 * addCacheForPos, or through useCacheForPos when no idle one is left; useCacheForPos marks its
 * result in use, and unuseCache gives it back and leaves a rewind for later. No audio file is set
 * here, so the checks look at positions, flags and counts rather than at samples. The last test
 * compares settings alone, without a pool.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "Sonnery/Sound/SNSound.h"
#include "Sonnery/Sound/SNSoundCache.h"
#include "platform/HostTime.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace tonaro;

// Takes the caches of an owner one by one and answers them in the order given out.
std::vector<SNSoundCache*> takeAll(SNSound& s, uint64_t pos, const SNStretchParams* params, uint32_t owner,
                                   int n) {
    std::vector<SNSoundCache*> taken;
    for (int i = 0; i < n; ++i)
        taken.push_back(s.useCacheForPos(pos, params, owner));
    return taken;
}

// The caches are added in the reverse of the order expected from useCacheForPos, so a pool that
// just handed out the first idle one would fail.
TEST(SNSoundCachePool, VoicesTakeIdleCachesInThePreferredOrderThenNewOnes) {
    SNSound s;
    const SNStretchParams stretched{1, 2, 1, 128, 2};
    SNSoundCache* ownerOnly = s.addCacheForPos(100, &stretched, 1, true);
    SNSoundCache* sameSettings = s.addCacheForPos(0, nullptr, 1, true);
    SNSoundCache* atPosAway = s.addCacheForPos(100, nullptr, 1, true);
    // Moves the read position only. The home stays at 100, so this cache still matches the
    // position but ranks behind the one that needs no rewind.
    atPosAway->jumpToPos(5000);
    SNSoundCache* atPosRewound = s.addCacheForPos(100, nullptr, 1, true);
    s.addCacheForPos(100, nullptr, 2, true); // another owner's

    const auto taken = takeAll(s, 100, nullptr, 1, 5);
    EXPECT_EQ(taken[0], atPosRewound);
    EXPECT_EQ(taken[1], atPosAway);
    EXPECT_EQ(taken[2], sameSettings);
    EXPECT_EQ(taken[3], ownerOnly);
    // Four were added for owner 1 and one had to be made; owner 2's cache at the same position is
    // neither taken nor counted.
    EXPECT_EQ(s.getCachesWithOwnerId(1).size(), 5u); // the fifth one is new
    EXPECT_FALSE(taken[4]->persistent());
    for (SNSoundCache* c : taken) {
        EXPECT_TRUE(c->inUse());
        EXPECT_TRUE(c->allowFilling());
        EXPECT_EQ(c->lastReadFrame(), 100u); // jumped to the voice's start
    }
}

TEST(SNSoundCachePool, SettingsOutOfRangeOrNotInForceMeanPlainReading) {
    SNSound s;
    // Pitch 8 and stretch 20 lie outside the limits, 1/1 changes nothing and a zero factor counts
    // as off. The pool drops such settings as a whole, whereas setElastiqueParams clamps a pitch
    // of 8 to 4.
    const SNStretchParams cases[] = {
        {8, 1, 1, 128, 2}, {1, 20, 1, 128, 2}, {1, 1, 1, 128, 2}, {0, 1, 1, 128, 2}};
    uint32_t owner = 10;
    for (const SNStretchParams& p : cases) {
        // A fresh owner per case keeps the pool from answering with the cache of the case before.
        SNSoundCache* c = s.useCacheForPos(0, &p, owner++);
        EXPECT_FALSE(SNSoundCache::areElastiqueParamsEnabled(&c->elastiqueParams()))
            << p.pitch << "/" << p.stretch;
    }
    const SNStretchParams valid{1.5f, 2, 1, 128, 1};
    EXPECT_FLOAT_EQ(s.useCacheForPos(0, &valid, 99)->elastiqueParams().stretch, 2);
}

TEST(SNSoundCachePool, IdleCachesAreRewoundAtMostOncePerHalfSecond) {
    platform::ManualClock clock;
    // The clock is replaced for more than this one sound, so the test has to end by passing
    // nullptr, before the local clock goes.
    platform::setClockForTesting(&clock);
    SNSound s;
    SNSoundCache* idle = s.addCacheForPos(0, nullptr, 1, true);
    SNSoundCache* busy = s.useCacheForPos(300, nullptr, 2);
    busy->jumpToPos(900);
    idle->jumpToPos(700);

    s.rewindUnusedCaches();
    EXPECT_TRUE(idle->isRewind());
    EXPECT_FALSE(busy->isRewind());

    // Moves the cache away from home again. At 400 ms after the last rewind the call does nothing;
    // the further 100 ms make exactly 500, which is already enough.
    idle->jumpToPos(800);
    clock.advanceNanos(400'000'000);
    s.rewindUnusedCaches();
    EXPECT_FALSE(idle->isRewind());
    clock.advanceNanos(100'000'000);
    s.rewindUnusedCaches();
    EXPECT_TRUE(idle->isRewind());
    platform::setClockForTesting(nullptr);
}

TEST(SNSoundCachePool, GivenBackCacheIsRewoundHalfASecondLater) {
    SNSound s;
    SNSoundCache* c = s.useCacheForPos(4000, nullptr, 1);
    c->jumpToPos(9000);
    s.unuseCache(c);
    s.unuseCache(nullptr);
    EXPECT_FALSE(c->inUse());
    EXPECT_FALSE(c->isRewind());
    // The rewind comes from another thread in real time, so the test polls for it. Five seconds is
    // only the bound for a slow machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!c->isRewind() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(c->isRewind());
}

TEST(SNSoundCachePool, GivingACacheBackAllocatesNothing) {
    SNSound s;
    SNSoundCache* warmUp = s.useCacheForPos(0, nullptr, 1);
    s.unuseCache(warmUp); // starts the queues' threads
    // Owner 2 has no idle cache, so a new one is made here, before counting starts.
    SNSoundCache* c = s.useCacheForPos(0, nullptr, 2);
    tonaro::testing::ThreadAllocationCount count;
    s.unuseCache(c);
    EXPECT_EQ(count.total(), 0u);
}

TEST(SNSoundCachePool, SoundMayGoWhileARewindIsPending) {
    auto s = std::make_unique<SNSound>();
    SNSoundCache* c = s->useCacheForPos(0, nullptr, 1);
    s->unuseCache(c);
    s.reset();
    // Waits past the half second after which the rewind falls due, so that it comes up with the
    // sound gone. Nothing is compared: the test passes if the process survives.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
}

TEST(SNSoundCachePool, DroppingIdleCachesKeepsPersistentBusyAndLoneOnes) {
    SNSound lone;
    lone.addCacheForPos(0, nullptr, 1, false);
    // The only cache of a sound stays even though it is idle and not persistent.
    lone.deleteNonPersistentCaches();
    EXPECT_EQ(lone.getCachesWithOwnerId(1).size(), 1u);

    SNSound s;
    SNSoundCache* persistent = s.addCacheForPos(0, nullptr, 1, true);
    // Idle, not persistent and not alone: the one cache that has to go. The two left keep their
    // order.
    s.addCacheForPos(0, nullptr, 1, false);
    SNSoundCache* busy = s.addCacheForPos(0, nullptr, 1, false);
    busy->setInUse(true);
    s.deleteNonPersistentCaches();
    const auto left = s.getCachesWithOwnerId(1);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].get(), persistent);
    EXPECT_EQ(left[1].get(), busy);
}

TEST(SNSoundCachePool, RecalculationRewindsPersistentCachesAndDeletionEmptiesThePool) {
    SNSound s;
    SNSoundCache* a = s.addCacheForPos(10, nullptr, 1, true);
    SNSoundCache* b = s.addCacheForPos(20, nullptr, 2, true);
    s.addCacheForPos(30, nullptr, 2, false);
    a->jumpToPos(99);
    s.recalculateCaches();
    EXPECT_TRUE(a->isRewind());
    // Owner 2 had two caches; recalculation dropped the one that was not persistent and kept b.
    EXPECT_EQ(s.getCachesWithOwnerId(2).size(), 1u);
    EXPECT_TRUE(s.getCachesWithOwnerId(3).empty());

    s.deleteCache(b);
    EXPECT_TRUE(s.getCachesWithOwnerId(2).empty());
    s.deleteAllCaches();
    EXPECT_TRUE(s.getCachesWithOwnerId(1).empty());
}

TEST(SNSoundCacheSettings, InForceAndEqualSettings) {
    const SNStretchParams off{1, 1, 1, 128, 2}, pitchZero{0, 1, 1, 128, 2}, slow{1, 2, 1, 128, 2},
        up{2, 1, 1, 128, 2};
    EXPECT_FALSE(SNSoundCache::areElastiqueParamsEnabled(nullptr));
    EXPECT_FALSE(SNSoundCache::areElastiqueParamsEnabled(&off));
    EXPECT_FALSE(SNSoundCache::areElastiqueParamsEnabled(&pitchZero));
    EXPECT_TRUE(SNSoundCache::areElastiqueParamsEnabled(&slow));
    EXPECT_TRUE(SNSoundCache::areElastiqueParamsEnabled(&up));

    const SNStretchParams p1s0{1, 0, 1, 128, 2}, p0s1{0, 1, 1, 128, 2};
    const SNStretchParams f1{1.5f, 1, 1, 128, 0}, f2{1.5f, 1, 2, 128, 0}, f1a1{1.5f, 1, 1, 128, 1},
        f2a1{1.5f, 1, 2, 128, 1};
    // A zero in either factor turns the settings off, so these two are equal although no factor
    // matches.
    EXPECT_TRUE(SNSoundCache::areElastiqueParamPtrs(&p1s0, &p0s1));
    // The formant shifts 1 and 2 differ, which counts in mode 0 with a pitch change; the same pair
    // in mode 1 is equal.
    EXPECT_FALSE(SNSoundCache::areElastiqueParamPtrs(&f1, &f2));
    EXPECT_TRUE(SNSoundCache::areElastiqueParamPtrs(&f1a1, &f2a1));
    EXPECT_TRUE(SNSoundCache::areElastiqueParamPtrs(nullptr, &off));
    EXPECT_FALSE(SNSoundCache::areElastiqueParamPtrs(&slow, nullptr));
}

} // namespace
