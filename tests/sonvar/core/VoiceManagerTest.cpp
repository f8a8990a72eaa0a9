/*
 * Runs voice managers inside a small rig of pool, limiter, note records and root manager, and
 * checks which voices stop when a note arrives or a block ends. Playing a note allocates a voice
 * from a start record, counts it in its layer and stops older voices where a polyphony, key or
 * group limit is reached. Stopped voices fade in a list at the root until a later block collects
 * them. That makes rig.nextBlock() part of many tests: kills, collection, detaching and the refill
 * of per-block limits happen there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sonvar/core/VoiceStealer.h"
#include "tests/sonvar/core/VoiceTesting.h"
#include "tests/support/AllocationCounter.h"

namespace {

using Sonvar::Voice;
using Sonvar::VoiceManager;
using Sonvar::VoiceStartInfo;
using voicetest::VoiceRig;

TEST(VoiceManagerTest, PolyphonyCountsNotesNotVoices) {
    VoiceRig rig;
    VoiceManager* layer = rig.addLayer();
    layer->setPolyphony(2);
    auto* second = new voicetest::TestZone;
    Voice* first = rig.play(*layer, rig.note(60, 0, 1));
    // The same note id 1 in another zone makes this a second voice of one note, so the note count
    // stays at 1.
    Voice* firstTwin = rig.play(*layer, rig.note(60, 0, 1, 0.8f, second)); // one note, two zones
    EXPECT_EQ(layer->noteCount(), 1);
    rig.play(*layer, rig.note(62, 10, 2));
    Voice* twin = rig.play(*layer, rig.note(62, 10, 2, 0.8f, second)); // a second zone never steals
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(first->state(), Voice::kPlaying);
    EXPECT_EQ(layer->noteCount(), 2);
    // The third id exceeds the limit of 2. Note 1 started at position 0 and goes first, with both
    // its voices, so two voices stop for one new note and the note count stays at 2.
    rig.play(*layer, rig.note(64, 20, 3)); // a new note steals the oldest note: both its voices
    EXPECT_EQ(first->state(), Voice::kSoftStop);
    EXPECT_EQ(firstTwin->state(), Voice::kSoftStop);
    // The stopped voice remembers the id of the note that took its place.
    EXPECT_EQ(first->info().successorNoteId, 3);
    EXPECT_EQ(layer->noteCount(), 2);
    EXPECT_EQ(layer->getStoppingCount(), 2);
    // The voices of the second zone are still in the tree, so the tree goes first, while the test
    // still holds its reference to that zone.
    rig.root->destroyTree();
    second->release();
}

TEST(VoiceManagerTest, MonoStealsThePreviousVoiceAndPlaysLegato) {
    VoiceRig rig;
    VoiceManager* program = rig.addLayer(true);
    program->setPolyphony(1);
    Voice* first = rig.play(*program, rig.note(60, 0));
    EXPECT_FALSE(first->info().legato);
    Voice* second = rig.play(*program, rig.note(67, 10));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->state(), Voice::kSoftStop);
    EXPECT_TRUE(second->info().legato);
    // The glide starts at the pitch of the voice that was taken, key 60.
    EXPECT_FLOAT_EQ(second->info().glideFromPitch, 60.0f);
    EXPECT_FLOAT_EQ(second->info().legatoPitch, 60.0f);
    EXPECT_EQ(program->monoVoice(0), second);
    EXPECT_TRUE(program->isMonoInTree(false, false));
    // Released before the next note arrives, so the third voice still takes its place but has no
    // held voice to be legato with.
    second->release(false, 0.0f);
    Voice* third = rig.play(*program, rig.note(64, 20));
    EXPECT_FALSE(third->info().legato); // the voice it took was released
}

// The voice on key 61 does not count toward key 60. With a limit of 1, the second note on 60 stops
// the first and the key's count stays at 1, because a soft-stopped voice is no longer counted.
// With 2 or -1 both play on and the count is 2.
TEST(VoiceManagerTest, KeyPolyphonyStealsTheKeysEarlierVoice) {
    struct Case {
        const char* name;
        int32_t keyPolyphony;
        bool firstStopped;
    };
    const Case cases[] = {{"one per key", 1, true}, {"two per key", 2, false}, {"Any", -1, false}};
    for (const Case& c : cases) {
        VoiceRig rig;
        VoiceManager* layer = rig.addLayer();
        layer->setKeyPolyphony(c.keyPolyphony);
        Voice* first = rig.play(*layer, rig.note(60, 0));
        rig.play(*layer, rig.note(61, 5));
        ASSERT_NE(rig.play(*layer, rig.note(60, 10)), nullptr) << c.name;
        EXPECT_EQ(first->state() == Voice::kSoftStop, c.firstStopped) << c.name;
        EXPECT_EQ(layer->keyCount(60), c.firstStopped ? 1 : 2) << c.name;
    }
}

TEST(VoiceManagerTest, VoiceGroupsLimitAndStealWithinTheirGroup) {
    VoiceRig rig;
    VoiceManager* layer = rig.addLayer();
    layer->setVoiceGroupsOn(true);
    layer->voiceGroup(0)->maxVoices = 0;
    layer->voiceGroup(1)->maxVoices = 1;
    auto inGroup = [&](int32_t key, int64_t position, int32_t group) {
        VoiceStartInfo record = rig.note(key, position);
        // A group of -1 places the voice outside the groups, which is how the bystander on key 70
        // is made.
        record.voiceGroup = group;
        return rig.play(*layer, record);
    };
    EXPECT_EQ(inGroup(60, 0, 0), nullptr); // a group of 0 voices, nothing to steal
    Voice* first = inGroup(61, 10, 1);
    Voice* other = inGroup(70, 15, -1);
    EXPECT_EQ(layer->voiceGroup(1)->count, 1);
    // Group 1 is full, so its own voice from position 10 stops. The ungrouped voice plays on, and
    // the group's count returns to 1.
    ASSERT_NE(inGroup(62, 20, 1), nullptr);
    EXPECT_EQ(first->state(), Voice::kSoftStop);
    EXPECT_EQ(other->state(), Voice::kPlaying);
    EXPECT_EQ(layer->voiceGroup(1)->count, 1);
    // Two notes remain, on keys 70 and 62. Neither the refused note nor the stolen one is counted.
    EXPECT_EQ(layer->noteCount(), 2);
}

TEST(VoiceManagerTest, FadingVoicesBeyondThePoolsCapacityAreKilledAtTheBlocksEnd) {
    VoiceRig rig(2);
    VoiceManager* layer = rig.addLayer();
    std::vector<Voice*> voices;
    // Four voices fit a capacity of 2 because the pool keeps spares beyond its count.
    for (int32_t i = 0; i < 4; ++i) voices.push_back(rig.play(*layer, rig.note(60 + i, i)));
    for (Voice* voice : voices) voice->stop(0);
    EXPECT_EQ(rig.root->fadingVoices().count(), 4);
    // Four voices fade against a capacity of 2, so the end of the block kills 4 - 2 = 2.
    rig.nextBlock();
    int32_t killed = 0;
    for (Voice* voice : voices) killed += voice->state() == Voice::kHardStop ? 1 : 0;
    EXPECT_EQ(killed, 2);
    // Stands in for processors that have finished. A fading voice leaves the list and the counts
    // when the next block finds it free.
    for (Voice* voice : voices) voice->setState(Voice::kFree); // their sound ended
    rig.nextBlock();
    EXPECT_EQ(rig.root->fadingVoices().count(), 0);
    EXPECT_EQ(rig.root->getVoiceCount(), 0);
    EXPECT_EQ(rig.pool->getVoicesInUse(), 0);
}

// Two separate limits can refuse a voice. The first part uses up the allocations of one block, the
// second empties the supply of note records, and in both cases the next block makes allocation
// possible again.
TEST(VoiceManagerTest, PerBlockLimitsOfAllocationsAndNoteRecords) {
    VoiceRig rig(1024);
    VoiceManager* layer = rig.addLayer();
    for (int32_t i = 0; i < Sonvar::InstanceVoiceManager::kMaxAllocationsPerBlock; ++i) {
        // Sharing note id 7 keeps the loop to a single note record, so the refusal that follows
        // comes from the number of allocations.
        VoiceStartInfo record = rig.note(60, 0, 7); // one note: one record
        ASSERT_NE(layer->allocateVoice(record), nullptr);
    }
    VoiceStartInfo record = rig.note(61, 0);
    EXPECT_EQ(layer->allocateVoice(record), nullptr);
    rig.root->collectFinishedVoices(true);
    rig.nextBlock();
    EXPECT_EQ(rig.root->getVoiceCount(), 0);
    // Takes every remaining record. The block is new and the voices are back, so the missing
    // record is the reason for the refusal below.
    while (rig.notes->take() != nullptr) {
    }
    record = rig.note(62, 0);
    EXPECT_EQ(layer->allocateVoice(record), nullptr);
    rig.nextBlock();
    EXPECT_NE(rig.play(*layer, rig.note(62, 0)), nullptr);
}

TEST(VoiceManagerTest, TheLimiterStopsVoicesAboveTheCapacityAndUnderOverloadOnlyInRealTime) {
    struct Case {
        const char* name;
        int32_t capacity;
        int32_t mode;
        double maxLoad;
        double load;
        int32_t stopped;
    };
    // Twenty voices play in each row. A capacity of 16 stops 20 - 16 = 4 in either mode, while
    // overload stops one voice per call and just in mode 0, real time. A maximum load of 1.0
    // switches the load check off, so even 1.5 stops nothing.
    const Case cases[] = {
        {"within capacity, no load", 32, 0, 0.9, 0.5, 0},
        {"above capacity", 16, 1, 0.9, 0.0, 4},
        {"overload in real time", 32, 0, 0.5, 0.9, 1},
        {"overload offline", 32, 1, 0.5, 0.9, 0},
        {"ceiling of 1", 32, 0, 1.0, 1.5, 0},
    };
    for (const Case& c : cases) {
        VoiceRig rig(32);
        VoiceManager* layer = rig.addLayer();
        for (int32_t i = 0; i < 20; ++i) rig.play(*layer, rig.note(40 + i, i));
        // Lowered after the voices have started, so the limiter meets voices that are already
        // above the capacity.
        rig.pool->setVoiceCount(c.capacity);
        rig.limiter->setMaxLoad(c.maxLoad);
        EXPECT_EQ(rig.limiter->limitVoices(c.mode, c.load), c.stopped) << c.name;
        EXPECT_EQ(rig.pool->countFadingVoices(), c.stopped) << c.name;
    }
    VoiceRig rig(32);
    rig.limiter->setMaxLoad(0.5);
    EXPECT_NEAR(rig.limiter->floorLoad(), 0.6156, 1e-4);
}

TEST(VoiceManagerTest, SustainModesKeepTheirVoice) {
    struct Case {
        const char* name;
        int32_t mode;
        bool independent;
        std::vector<bool> released; // keys 60 (0.3), 64 (0.9), 67 (0.5), 64 (0.9)
    };
    // Key 64 sounds twice at 0.9, and the flags are per voice, not per key. Hold Loudest keeps the
    // earlier of the two equals, index 1, while Hold Last keeps index 3. An inactive manager
    // releases nothing, unless it is independent, where mode 5 acts as Hold Last.
    const Case cases[] = {
        {"Hold Loudest", 0, false, {true, false, true, true}},
        {"Hold Last", 1, false, {true, true, true, false}},
        {"Hold First", 2, false, {false, true, true, true}},
        {"Hold All", 3, false, {false, false, false, false}},
        {"Release All", 4, false, {true, true, true, true}},
        {"inactive", 5, false, {false, false, false, false}},
        {"inactive, independent: Hold Last", 5, true, {true, true, true, false}},
    };
    for (const Case& c : cases) {
        VoiceRig rig;
        VoiceManager* layer = rig.addLayer(c.independent);
        layer->setSustainMode(c.mode);
        const float levels[] = {0.3f, 0.9f, 0.5f, 0.9f};
        const int32_t keys[] = {60, 64, 67, 64};
        std::vector<Voice*> voices;
        for (int32_t i = 0; i < 4; ++i) voices.push_back(rig.play(*layer, rig.note(keys[i], i * 10), levels[i]));
        layer->applySustainMode(-1, 5, false, 0, 0.0f);
        for (size_t i = 0; i < voices.size(); ++i)
            EXPECT_EQ(voices[i]->isReleased(), c.released[i]) << c.name << " " << i;
    }
    VoiceRig rig;
    VoiceManager* layer = rig.addLayer();
    Voice* voice = rig.play(*layer, rig.note(60, 0));
    layer->releaseAllSustained(false);
    EXPECT_TRUE(voice->isReleased());
}

// Resuming reuses the fading Voice object, so everything the stop had changed must be undone: it
// leaves the fading list, and the stopping counts of both the layer and the root return to 0.
TEST(VoiceManagerTest, ResumeTakesTheFadingVoiceOfItsZoneBack) {
    VoiceRig rig;
    VoiceManager* layer = rig.addLayer();
    layer->setTriggerMode(1); // "Resume"
    auto resumed = [&](int32_t key, int64_t position) {
        VoiceStartInfo record = rig.note(key, position);
        record.triggerMode = 1;
        return rig.play(*layer, record);
    };
    Voice* first = resumed(60, 0);
    // Copied now, because the same Voice object is about to carry the second note.
    const int32_t firstNote = first->info().noteId;
    first->stop(0);
    const int32_t freeVoices = rig.pool->freeCount();
    EXPECT_EQ(resumed(64, 10), first);
    EXPECT_EQ(rig.pool->freeCount(), freeVoices); // none taken from the pool
    EXPECT_FLOAT_EQ(first->info().glideFromPitch, 60.0f);
    EXPECT_TRUE(rig.root->isNoteResumed(firstNote));
    EXPECT_EQ(rig.root->fadingVoices().count(), 0);
    EXPECT_EQ(layer->getStoppingCount(), 0);
    EXPECT_EQ(rig.root->getStoppingCount(), 0);
    EXPECT_EQ(layer->activeCount(), 1);
    rig.nextBlock();
    // The mark on the resumed note lasts until the next block starts.
    EXPECT_FALSE(rig.root->isNoteResumed(firstNote));
}

// The chain is root, program, layer, sub. Removing the middle layer must keep the sub-layer's
// voice sounding and hang the sub-layer under the program, while the layer's own voice fades out.
TEST(VoiceManagerTest, DetachingHandsChildrenUpAndStopsOwnVoices) {
    VoiceRig rig;
    VoiceManager* program = rig.addLayer(true);
    VoiceManager* layer = rig.addLayer(false, program);
    VoiceManager* sub = rig.addLayer(false, layer);
    Voice* own = rig.play(*layer, rig.note(60, 0));
    Voice* below = rig.play(*sub, rig.note(62, 0));
    EXPECT_EQ(sub->findIndependentManager(), program);
    // An extra reference keeps the layer readable after it is detached and purged. It is given
    // back in the last line.
    layer->retain();
    layer->deferDetach();
    EXPECT_FALSE(layer->isDetached()); // until the next block starts
    rig.nextBlock();
    EXPECT_TRUE(layer->isDetached());
    EXPECT_EQ(own->state(), Voice::kSoftStop);
    EXPECT_EQ(below->state(), Voice::kPlaying);
    EXPECT_EQ(sub->parent(), program);
    rig.root->purgePendingManagers();
    EXPECT_EQ(rig.root->pendingManagerCount(), 0);
    layer->release();
}

TEST(VoiceManagerTest, ANoteOnWithAFullPoolStealsAndStartsWithoutAllocating) {
    VoiceRig rig(8);
    VoiceManager* layer = rig.addLayer();
    layer->setPolyphony(8);
    std::vector<Voice*> voices;
    for (int32_t i = 0; i < 8; ++i) voices.push_back(rig.play(*layer, rig.note(40 + i, i)));
    // Starts a new block, so the eight notes above do not count against the allocations of the
    // measured one.
    rig.nextBlock();
    tonaro::testing::ThreadAllocationCount allocations;
    Voice* voice = rig.play(*layer, rig.note(80, 100));
    // Read before the block ends, since by then the voice has gone on to a hard stop: eight
    // playing and one fading make 9 against a capacity of 8.
    const int32_t stolenState = voices[0]->state();
    rig.nextBlock();
    EXPECT_EQ(allocations.total(), 0u);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->state(), Voice::kPlaying);
    EXPECT_EQ(stolenState, Voice::kSoftStop);
    EXPECT_EQ(voices[0]->state(), Voice::kHardStop); // fading beyond the capacity at the block's end
    EXPECT_EQ(layer->noteCount(), 8);
}

} // namespace
