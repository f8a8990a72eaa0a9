/*
 * Exercises AudioRegion's rules for stretch, pitch, fades, length, cache sharing and copying, with
 * sounds built in memory from a rate, a length and a tempo. A setter's bool result is checked
 * beside the state it leaves behind, because a call can store a value and still return false. The
 * last case puts regions in a lane of a looping song and lets a second thread ask about sharing
 * while the test's thread edits.
 */
#include "Model/Project/AudioRegion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Sound/SNSound.h"
#include "Sonnery/Sound/SNSoundCache.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

// A tempo of 0 stands for a sound whose tempo is unknown. The length is given in seconds and
// stored in frames, so sound(2) has 88200.
std::shared_ptr<SNSound> sound(double seconds, float tempo = 0) {
    auto s = std::make_shared<SNSound>();
    s->setSampleRate(44100.0f);
    s->setBufferLength(uint64_t(seconds * 44100.0));
    s->setTempo(tempo);
    s->setWavName("loop.wav");
    return s;
}

TEST(AudioRegionTest, DefaultsAndUniqueIds) {
    AudioRegion a, b;
    EXPECT_EQ(a.elastiqueParams().stretch, 1.0f);
    EXPECT_EQ(a.elastiqueParams().formantOrder, 128);
    EXPECT_TRUE(a.autoFillCache());
    // The declaration constructs a before b, so b must get the higher id.
    EXPECT_GT(b.uniqueId(), a.uniqueId());
    EXPECT_EQ(a.getCacheOwnerId(), a.uniqueId());
    // Asking about nullptr means "shares with nobody", which holds for a region that owns its
    // caches.
    EXPECT_TRUE(a.hasCacheSharingWith(nullptr));
}

TEST(AudioRegionTest, SetSoundNamesAfterFileWithoutExtension) {
    AudioRegion r;
    r.setSound(sound(1));
    EXPECT_EQ(r.name(), std::optional<std::string>("loop"));
}

TEST(AudioRegionTest, StretchAcceptance) {
    AudioRegion r;
    // A factor out of range is refused whole: 10.5 leaves the stretch at 1.0, while the bound 10.0
    // itself is accepted.
    EXPECT_FALSE(r.setStretch(10.5f, r.elastiqueParams().algo));
    EXPECT_EQ(r.elastiqueParams().stretch, 1.0f);
    EXPECT_TRUE(r.setStretch(10.0f, r.elastiqueParams().algo));
    EXPECT_EQ(r.elastiqueParams().stretch, 10.0f);
    EXPECT_FALSE(r.setStretch(0.05f, r.elastiqueParams().algo));
}

TEST(AudioRegionTest, AlgorithmAloneNeedsNoProcessingAtUnity) {
    AudioRegion r;
    const int32_t other = r.elastiqueParams().algo == 0 ? 1 : 0;
    // False here says that no processing is needed, not that the call was ignored: the next line
    // finds the new algorithm stored.
    EXPECT_FALSE(r.setStretch(1.0f, other));
    EXPECT_EQ(r.elastiqueParams().algo, other);
    EXPECT_FALSE(r.setStretch(1.0f, 3)); // out of range, ignored
    EXPECT_EQ(r.elastiqueParams().algo, other);
}

TEST(AudioRegionTest, FormantChangeCountsOnlyForPitchedAlgorithmZero) {
    struct Case { float pitch; int32_t algo; bool expected; };
    for (const Case c : {Case{1.0f, 0, false}, Case{2.0f, 0, true}, Case{2.0f, 1, false}}) {
        AudioRegion r;
        // Sets the baseline, so that the next two calls change one thing each: first the formant
        // factor, then its order from 128 to 256.
        r.setPitch(c.pitch, c.algo, 1.0f, 128);
        EXPECT_EQ(r.setPitch(c.pitch, c.algo, 2.0f, 128), c.expected) << c.pitch << " " << c.algo;
        EXPECT_EQ(r.setPitch(c.pitch, c.algo, 2.0f, 256), c.expected) << c.pitch << " " << c.algo;
    }
}

TEST(AudioRegionTest, DoublingStretchWithAnchorsScalesInPointAndLength) {
    AudioRegion r;
    r.setSound(sound(20));
    r.setInPoint(1000);
    r.setLengthExact(10.5);
    r.setLength(11);
    // One tick in seconds at 120 BPM with 48 ticks to the beat: 0.5 / 48, about 0.0104.
    const float secPerTick = 60.0f / 120.0f / 48.0f;
    // The 20-second sound leaves ample room, so nothing is cut: the in point goes from 1000 to
    // 2000 and the exact length from 10.5 to 21.
    EXPECT_TRUE(r.setStretch(2.0f, true, true, secPerTick));
    EXPECT_EQ(r.inPoint(), 2000u);
    EXPECT_NEAR(r.lengthExact(), 21.0, 1e-4);
    EXPECT_EQ(r.length(), 21u);
}

TEST(AudioRegionTest, StretchIsCutAtEndOfSound) {
    AudioRegion r;
    r.setSound(sound(1)); // 44100 frames, 96 ticks at 120 BPM
    const float secPerTick = 60.0f / 120.0f / 48.0f;
    r.setLengthExact(96);
    r.setLength(96);
    // At factor 0.5 the one second of sound lasts 0.5 s, which is 48 ticks, so a region of 96
    // ticks has to shrink to that.
    EXPECT_TRUE(r.setStretch(0.5f, true, false, secPerTick));
    EXPECT_LT(r.lengthExact(), 48.1);
    EXPECT_LE(r.length(), 48u);
}

TEST(AudioRegionTest, AutoStretchWithoutSoundTempoOnlyClampsFades) {
    AudioRegion r;
    r.setSound(sound(1, 0));
    r.setLength(10);
    r.setAttackTicks(8);
    r.setReleaseTicks(8);
    // True reports the change of the flag; without a sound tempo there is no ratio to apply. The
    // fades add up to 16 ticks in a region of 10 and must be cut, and the same call repeated below
    // returns false.
    EXPECT_TRUE(r.setAutoStretch(true, false, false, 120, 0.01f));
    EXPECT_TRUE(r.autoStretch());
    EXPECT_EQ(r.elastiqueParams().stretch, 1.0f);
    EXPECT_LE(r.attackTicks() + r.releaseTicks(), 10u);
    EXPECT_FALSE(r.setAutoStretch(true, false, false, 120, 0.01f));
}

TEST(AudioRegionTest, AutoStretchFollowsTempoRatio) {
    AudioRegion r;
    r.setSound(sound(10, 60));
    r.setLength(10);
    r.setLengthExact(10);
    EXPECT_TRUE(r.setAutoStretch(true, false, false, 120, 60.0f / 120.0f / 48.0f));
    // Sound tempo over song tempo: 60 / 120 = 0.5.
    EXPECT_FLOAT_EQ(r.elastiqueParams().stretch, 0.5f);
}

TEST(AudioRegionTest, SetLengthCutsReleaseFirst) {
    AudioRegion r;
    r.setLength(100);
    r.setAttackTicks(30);
    r.setReleaseTicks(40);
    // The fades need 30 + 40 = 70 ticks and 50 remain, so the release gives up all 20 and the
    // attack stays whole.
    r.setLength(50);
    EXPECT_EQ(r.attackTicks(), 30u);
    EXPECT_EQ(r.releaseTicks(), 20u);
    // kMaxLength is not taken as a length; the region keeps its 50 ticks.
    r.setLength(RegionTemplate::kMaxLength);
    EXPECT_EQ(r.length(), 50u);
}

TEST(AudioRegionTest, CacheSharingAttachesAndDropsOwnCaches) {
    auto s = sound(2);
    auto a = std::make_shared<AudioRegion>();
    auto b = std::make_shared<AudioRegion>();
    a->setSound(s);
    b->setSound(s);
    // With no partner the region makes a cache under its own id; the sound holds the caches and
    // tells them apart by owner.
    b->updateSoundCacheAndShareWith(nullptr);
    EXPECT_EQ(s->getCachesWithOwnerId(b->uniqueId()).size(), 1u);
    b->updateSoundCacheAndShareWith(a);
    EXPECT_TRUE(b->hasCacheSharingWith(a.get()));
    EXPECT_EQ(b->getCacheOwnerId(), a->uniqueId());
    EXPECT_TRUE(s->getCachesWithOwnerId(b->uniqueId()).empty());

    b->setInPoint(100); // other material: caches of its own again
    // The partner is offered again, but in points of 100 and 0 no longer match, so b falls back to
    // a cache of its own.
    b->updateSoundCacheAndShareWith(a);
    EXPECT_FALSE(b->cacheSharingRegion());
    EXPECT_EQ(s->getCachesWithOwnerId(b->uniqueId()).size(), 1u);
}

TEST(AudioRegionTest, ShallowCopyPlaysSameSoundAndMarksItShared) {
    AudioRegion r;
    auto s = sound(2);
    r.setSound(s);
    r.setInPoint(500);
    r.setLengthExact(12.5);
    // This overload leaves the length alone: the copy still reports 12.5 at a stretch of 2.0.
    r.setStretch(2.0f, 0);
    r.setRecording(true);
    auto copy = std::static_pointer_cast<AudioRegion>(r.shallowCopy());
    EXPECT_EQ(copy->sound(), s);
    EXPECT_TRUE(s->sharedAudioFile());
    EXPECT_EQ(copy->inPoint(), 500u);
    EXPECT_EQ(copy->lengthExact(), 12.5);
    EXPECT_EQ(copy->elastiqueParams().stretch, 2.0f);
    EXPECT_FALSE(copy->recording());
    EXPECT_NE(copy->uniqueId(), r.uniqueId());
}

// A stretch edit on the main thread makes a region stop sharing its partner's caches, and the
// lane's rebuild shares them again, while the loop precache on its queue asks which regions share.
TEST(AudioRegionTest, ThePartnerIsReadWholeWhileAStretchEditUnsharesIt) {
    testing::FakeAutomator automator;
    Song song(automator);
    auto lane = testing::appendTrack<SoundLane>(song);
    song.setMarkerRight(768);
    song.setMarkerLeft(192);
    song.setLooping(true);
    song.setCursor(800); // past the loop: the precache asks, then prepares nothing
    const auto shared = sound(20);
    auto atLeft = testing::makeRegion<AudioRegion>(192, 208);
    auto atRight = testing::makeRegion<AudioRegion>(402, 366);
    atLeft->setSound(shared);
    atRight->setSound(shared);
    lane->addRegion(atLeft);
    lane->addRegion(atRight);
    lane->calculateEventsAndNotify(false);
    // Checked before the thread starts: a fatal failure returns from the test, and destroying a
    // std::thread that is still joinable ends the process.
    ASSERT_TRUE(atRight->hasCacheSharingWith(atLeft.get()));

    std::atomic<bool> edited{false};
    std::atomic<int> passes{0};
    std::thread precache([&] {
        for (; !edited.load(); ++passes) {
            song.precacheSoundsForNextLoop();
            std::this_thread::yield();
        }
    });
    while (passes.load() == 0) std::this_thread::yield();
    // Each round breaks the sharing with a stretch of 2.0, then returns to 1.0 and rebuilds the
    // lane, which makes atLeft the owner again.
    for (int round = 0; round < 100; ++round) {
        atRight->setStretch(2.0f, false, false, -1.0f);
        EXPECT_FALSE(atRight->hasCacheSharingWith(atLeft.get()));
        atRight->setStretch(1.0f, false, false, -1.0f);
        lane->calculateEventsAndNotify(false);
        EXPECT_EQ(atRight->getCacheOwnerId(), atLeft->uniqueId());
    }
    const int passesBeside = passes.load();
    while (passes.load() == passesBeside)
        std::this_thread::yield(); // it read after the edits too
    // Must come before the join, since the precache loop ends only on this flag.
    edited.store(true);
    precache.join();
}

} // namespace
} // namespace tonaro
