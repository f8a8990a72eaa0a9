/*
 * Exercises the resizing of the voice pool, where a requested count takes effect through update()
 * on the control side and commitResize() at the start of an audio block. Single-threaded tests
 * follow the counts through growth and shrinking with a voice held, and a two-thread test runs
 * both sides at once. The last test goes through a full rig to see which voices a shrunken limit
 * may take.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/sonvar/core/VoiceTesting.h"

namespace {

using Sonvar::Voice;
using Sonvar::VoiceDataPool;

/** One control-side idle and one audio-side block start. */
void voicePoolCycle(VoiceDataPool& pool) {
    pool.update();
    pool.commitResize();
}

TEST(VoiceDataPoolTest, HoldsTheCountPlusSparesAndReportsTheCount) {
    auto* pool = new VoiceDataPool(16);
    EXPECT_EQ(pool->getCapacity(), 16);
    // The pool lists 32 voices beyond the requested count, so the later figures follow from it: 20
    // gives 52, 2 gives 34 and 10 gives 42.
    EXPECT_EQ(pool->listedCount(), 16 + 32);
    EXPECT_EQ(pool->freeCount(), 48);
    EXPECT_EQ(pool->getVoicesInUse(), 0);
    Voice* voice = pool->acquireVoice();
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(pool->getVoicesInUse(), 1);
    EXPECT_EQ(pool->highWaterMark(), 1);
    pool->releaseVoice(voice);
    EXPECT_EQ(pool->getVoicesInUse(), 0);
    pool->release();
}

TEST(VoiceDataPoolTest, GrowsAndShrinksThroughIdleAndBlockStart) {
    auto* pool = new VoiceDataPool(8);
    Voice* held = pool->acquireVoice();
    pool->setVoiceCount(20);
    voicePoolCycle(*pool);
    EXPECT_EQ(pool->listedCount(), 52);
    EXPECT_EQ(pool->freeCount(), 51);
    pool->setVoiceCount(2);
    for (int i = 0; i < 3; ++i) voicePoolCycle(*pool);
    EXPECT_EQ(pool->listedCount(), 34);
    EXPECT_EQ(pool->getVoicesInUse(), 1); // the held voice stayed
    EXPECT_EQ(pool->freeCount(), 33);
    pool->releaseVoice(held);
    pool->release();
}

TEST(VoiceDataPoolTest, TheControlSideResizesWhileTheAudioSideTakesVoices) {
    auto* pool = new VoiceDataPool(32);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<Voice*> taken;
        taken.reserve(2048);
        // Runs at least 200 blocks even if the control loop finishes first, since both conditions
        // must fail to end it.
        for (int block = 0; !stop.load() || block < 200; ++block) {
            pool->commitResize();
            for (int i = 0; i < 1 + block % 7; ++i)
                if (Voice* voice = pool->acquireVoice()) taken.push_back(voice);
            // The allowance climbs from 0 to 39 and drops back, so block 40 hands everything back
            // while block 39 may keep 39 voices.
            while (taken.size() > size_t(block % 40)) {
                pool->releaseVoice(taken.back());
                taken.pop_back();
            }
        }
        for (Voice* voice : taken) pool->releaseVoice(voice);
    });
    const int32_t counts[] = {64, 4, 100, 1, 32, 200, 16};
    for (int round = 0; round < 300; ++round) {
        pool->setVoiceCount(counts[round % 7]);
        pool->update();
    }
    stop = true;
    // The main thread calls commitResize() itself below, so the audio thread must have ended
    // first.
    audio.join();
    pool->setVoiceCount(10);
    for (int i = 0; i < 4; ++i) voicePoolCycle(*pool);
    EXPECT_EQ(pool->listedCount(), 42);
    EXPECT_EQ(pool->freeCount(), 42);
    EXPECT_EQ(pool->retiredCount(), 0);
    EXPECT_EQ(pool->getVoicesInUse(), 0);
    pool->release();
}

TEST(VoiceDataPoolTest, HoldVoicesAreNeverTakenWhenThePoolShrinks) {
    voicetest::VoiceRig rig(4);
    Sonvar::VoiceManager* layer = rig.addLayer();
    Voice* hold = nullptr;
    for (int32_t i = 0; i < 6; ++i) {
        auto record = rig.note(60 + i, i * 10);
        record.priority = i < 5 ? 3 : 1; // "Hold" but one
        Voice* voice = rig.play(*layer, record);
        if (i == 0) hold = voice;
    }
    // Six voices exceed 4 by two, but five have priority 3, so the sixth is the single one to
    // stop.
    EXPECT_EQ(rig.limiter->limitVoices(1, 0.0), 1); // over the capacity of 4: only the one
    EXPECT_EQ(hold->state(), Voice::kPlaying);
    EXPECT_EQ(rig.pool->stealVoice(), nullptr);
    EXPECT_EQ(rig.limiter->limitVoices(1, 0.0), 0);
}

} // namespace
