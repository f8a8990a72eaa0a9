/*
 * Follows a single voice through its states and checks what its processor, zone and root manager
 * see of each change. A voice is allocated, then started, which places a processor in its buffer,
 * and later recycled, which removes it. Between those steps release(), stop(), kill() and
 * setState() ask the processor for a new state, and it can refuse.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/sonvar/core/VoiceTesting.h"
#include "tests/support/AllocationCounter.h"

namespace {

using Sonvar::Voice;
using voicetest::testProcessorOf;
using voicetest::VoiceRig;

TEST(VoiceTest, StateChangesFollowTheRule) {
    struct Case {
        const char* name;
        int32_t from;
        bool playRelease;
        std::function<void(Voice&)> act;
        int32_t state;
        bool released;
        bool resumed;
    };
    // The expected states are 1 playing, 2 released, 5 soft stop, 6 hard stop and 7 for a release
    // that comes before the voice sounds. Play Release turns a soft stop into a release, so
    // stop(0) gives 2 from playing and 7 from starting, but it does not soften a hard stop. Going
    // from released back to 1 clears the released flag and marks the voice as resumed.
    const Case cases[] = {
        {"release before sounding", Voice::kStarting, false, [](Voice& v) { v.release(false, 0.3f); }, 7, true, false},
        {"state 2 before sounding", Voice::kStarting, false, [](Voice& v) { v.setState(2); }, 7, true, false},
        {"release while playing", Voice::kPlaying, false, [](Voice& v) { v.release(false, 0.3f); }, 2, true, false},
        {"resumed from release", Voice::kReleased, false, [](Voice& v) { v.setState(1); }, 1, false, true},
        {"soft stop fades", Voice::kPlaying, false, [](Voice& v) { v.stop(0); }, 5, false, false},
        {"soft stop with Play Release", Voice::kPlaying, true, [](Voice& v) { v.stop(0); }, 2, true, false},
        {"soft stop with Play Release early", Voice::kStarting, true, [](Voice& v) { v.stop(0); }, 7, true, false},
        {"hard stop", Voice::kPlaying, true, [](Voice& v) { v.stop(Voice::kHardStopFlag); }, 6, false, false},
        {"kill", Voice::kPlaying, false, [](Voice& v) { v.kill(); }, 6, false, false},
    };
    for (const Case& c : cases) {
        VoiceRig rig;
        auto record = rig.note(60, 0, -1, 0.7f);
        // A released voice is reached by starting it as playing and releasing it afterwards, so
        // the released flag is set by the voice itself.
        record.initialState = c.from == Voice::kReleased ? Voice::kPlaying : c.from;
        Voice* voice = rig.root->allocateVoice(record);
        ASSERT_NE(voice, nullptr) << c.name;
        ASSERT_TRUE(voice->start(record, 0));
        if (c.from == Voice::kReleased) voice->release(false, 0.0f);
        voice->info().playRelease = c.playRelease;
        c.act(*voice);
        EXPECT_EQ(voice->state(), c.state) << c.name;
        EXPECT_EQ(voice->info().released, c.released) << c.name;
        EXPECT_EQ(voice->info().resumedFromRelease, c.resumed) << c.name;
        // stop() carries no release velocity, so the note's own velocity of 0.7 is used. The hard
        // stop row is left out because it does not become a release.
        if (c.playRelease && c.state != 6) {
            EXPECT_FLOAT_EQ(voice->getReleaseVelocity(), 0.7f) << c.name;
        }
    }
}

TEST(VoiceTest, AStopInItsTargetStateLeavesTheProcessorAloneAKillAlwaysAsks) {
    VoiceRig rig;
    Voice* voice = rig.play(*rig.root, rig.note(60, 0));
    voicetest::TestVoiceProcessor* processor = testProcessorOf(voice);
    voice->stop(0);
    // Taken after the first stop, so the later checks count just the repeated requests.
    const int32_t asked = processor->stateRequests;
    voice->stop(0);
    EXPECT_EQ(processor->stateRequests, asked);
    voice->stop(Voice::kHardStopFlag);
    voice->stop(Voice::kHardStopFlag);
    // Two hard stops add one request: the first changes the state and the second finds it reached.
    // kill() asks once more although the state is already a hard stop.
    EXPECT_EQ(processor->stateRequests, asked + 1);
    voice->kill();
    EXPECT_EQ(processor->stateRequests, asked + 2);
    processor->refuseChanges = true;
    voice->setState(Voice::kPlaying);
    EXPECT_EQ(voice->state(), Voice::kHardStop); // refused: unchanged
    EXPECT_EQ(rig.root->getStoppingCount(), 1);  // counted once however often stopped
}

// Zero means there is no processor, before start() and after recycle(). The -1 comes from a
// processor that exists but has not reported a level yet. The zone counts the voice between those
// two calls, not from its allocation.
TEST(VoiceTest, AmplitudeWithoutAndWithAFreshProcessor) {
    VoiceRig rig;
    auto record = rig.note(60, 0);
    Voice* voice = rig.root->allocateVoice(record);
    EXPECT_FLOAT_EQ(voice->getAmplitude(), 0.0f);
    voice->start(record, 0);
    EXPECT_FLOAT_EQ(voice->getAmplitude(), -1.0f);
    EXPECT_DOUBLE_EQ(voice->getPitch(), 60.0);
    EXPECT_EQ(rig.zone->voiceCount(), 1);
    voice->recycle();
    EXPECT_EQ(rig.zone->voiceCount(), 0);
    EXPECT_FLOAT_EQ(voice->getAmplitude(), 0.0f);
}

TEST(VoiceTest, AProcessorLargerThanItsBufferIsRefusedWithoutAllocating) {
    VoiceRig rig(4);
    Voice* voice = rig.play(*rig.root, rig.note(60, 0));
    ASSERT_NE(voice, nullptr);
    voice->recycle(); // the buffer keeps no processor; the voice goes back to the pool
    auto* large = new voicetest::TestZone;
    // The buffer size is read from a real voice, so the processor stays 64 bytes too large
    // whatever size the pool uses.
    large->processorSize = voice->processorBufferSize() + 64;
    const int32_t freeBefore = rig.pool->freeCount();
    // The counter covers allocation and the refused start, so it would notice a larger buffer
    // being fetched from the heap.
    tonaro::testing::ThreadAllocationCount allocations;
    auto record = rig.note(62, 10, -1, 0.8f, large);
    Voice* refused = rig.root->allocateVoice(record);
    ASSERT_NE(refused, nullptr);
    // The failed start leaves a free voice without a processor and does not count it in the zone.
    // It is still out of the pool, though, and its note is still counted until the next block
    // collects it.
    EXPECT_FALSE(refused->start(record, 0));
    EXPECT_EQ(allocations.total(), 0u);
    EXPECT_EQ(refused->processor(), nullptr);
    EXPECT_EQ(refused->state(), Voice::kFree);
    EXPECT_EQ(large->voiceCount(), 0);
    rig.nextBlock(); // recycled with the block's finished voices: counts undone
    EXPECT_EQ(rig.pool->freeCount(), freeBefore);
    EXPECT_EQ(rig.root->noteCount(), 0);
    EXPECT_EQ(rig.root->getVoiceCount(), 0);
    large->release();
}

} // namespace
