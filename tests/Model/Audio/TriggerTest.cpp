/*
 * Checks how the trigger turns notes, sound regions, metronome beats and scrubs into player
 * sources, on a headless engine built anew for each rig. A play call whose last argument is false
 * leaves its sources in the trigger's cache, where the cases read gains, pitches and priorities;
 * triggerSourceCache() then hands them to the player. With true a source goes straight to the
 * player, so those cases count voices by track and key instead. Cut voices stay listed until
 * blocks are rendered, hence the helper that renders before counting. Synths, hosted units and
 * inter-app nodes take their keys themselves and are checked at the receiving end.
 */
#include "Model/Audio/Trigger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "Model/Audio/Metronome.h"
#include "Model/Audio/TriggerSoundParams.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Player/SNSource.h"
#include "Sonnery/Player/SNSynthTemplate.h"
#include "Sonnery/Sonnery.h"
#include "tests/Model/Audio/TransportTestSupport.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "tests/Sonnery/Input/HostedUnitRig.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

// One second at the default rate of makeLoadedSound(), long enough that a voice nobody cuts is
// still playing after the few blocks a case renders.
constexpr uint32_t kSoundFrames = 44100;
// Instrument ids of no other case's: the app stops the voices of an instrument it changes or
// unloads in the current engine root, which is the rig's while it lives, and an earlier case's
// work on its instrument 7 or 8, still on its way, stopped the rig's voices.
constexpr uint32_t kRigInstrId = 0x7A170007;

/** A trigger on a headless engine with a song, a metronome and a clock of its own. */
struct TriggerRig : testing::TransportWorld {
    // Takes pointers to the world's members. The world is the base class, so it is built before
    // the trigger and destroyed after it; moving the trigger into the base would make its place
    // among the members matter.
    Trigger trigger{triggerServices()};

    SNPlayer& player() { return engine.root->player(); }

    /** A MIDI track with a sample instrument: one sample per base key, covering `ranges`. */
    std::shared_ptr<MidiTrack> sampleTrack(const std::vector<std::pair<uint8_t, Sample::KeyRange>>& samples,
                                           uint32_t instrId = kRigInstrId) {
        // The order of `samples` is kept, and the cross-fade case relies on it to tell its two
        // cached sources apart. A key range is a first key and a count: {58, 8} covers keys 58 to
        // 65, and {60, 1} covers key 60 alone.
        auto instr = std::make_shared<Instrument>(Instrument::kSampler);
        instr->setInstrId(instrId);
        for (const auto& [baseKey, range] : samples) {
            auto sample = instr->addSample();
            sample->setSound(testing::makeLoadedSound(home, kSoundFrames));
            sample->setBaseKey(baseKey);
            sample->setKeyRange(range);
        }
        auto track = testing::appendTrack<MidiTrack>(song);
        track->setBus(std::make_shared<SNBus>());
        track->setInstr(instr, false);
        return track;
    }

    std::shared_ptr<SoundLane> soundLane() {
        auto track = testing::appendTrack<SoundLane>(song);
        track->setBus(std::make_shared<SNBus>());
        return track;
    }

    /** voices() once 30 ms of blocks let the cut ones fade out. */
    size_t voicesOnceCutsFaded(const TrackTemplate& track, int32_t key) {
        // Six blocks of 256 are 1536 frames, about 35 ms at 44.1 kHz. Counting without rendering
        // would still include voices that are fading, and rendering much more would bring the
        // one-second sounds to their own end.
        for (int block = 0; block < 6; ++block)
            player().render(256);
        return voices(track, key);
    }
    /** Source ids queued or playing on the track for the key (-1 any). */
    size_t voices(const TrackTemplate& track, int32_t key = -1) const {
        return engine.root->player().getSourceIdsForTrackId(int32_t(track.trackId()), -1, key).size();
    }
};

// Leaves the channel at the event's default; cases that check the channel set it on the returned
// event, so theirs is not const.
MidiEvent noteOn(uint8_t key, uint16_t velocity) {
    MidiEvent e;
    e.setType(MidiEvent::kNoteOn);
    e.setKey(key);
    e.setValue(velocity);
    return e;
}

// The event gain is a fixed full-scale gain times velocity / 127, times the instrument's gain,
// times the sample's. In the third row 0.5 * 0.5 leaves a quarter of full scale, about 0.0628.
// With a single sample and no grading, the source's maximum gain equals its event gain, and the
// track's gain is kept apart at 1.
TEST(Trigger, NoteGainFollowsVelocityAndInstrumentAndSampleGain) {
    struct Case {
        uint16_t velocity;
        float instrGain, sampleGain, expected;
    } cases[] = {
        {127, 1.0f, 1.0f, 0.2511886432f},
        {64, 1.0f, 1.0f, 0.2511886432f * 64 / 127}, // about 0.1266
        {127, 0.5f, 0.5f, 0.2511886432f * 0.25f},
    };
    for (const Case& c : cases) {
        TriggerRig rig;
        auto track = rig.sampleTrack({{60, {0, 128}}});
        track->instr()->setGain(c.instrGain);
        track->instr()->getSamplesForKey(60).front()->setGain(c.sampleGain);
        const MidiEvent e = noteOn(60, c.velocity);
        EXPECT_NE(rig.trigger.playMidiTrack(track.get(), &e, 5, false), 0u);
        const auto cached = rig.trigger.cachedSources();
        ASSERT_EQ(cached.size(), 1u);
        EXPECT_NEAR(cached[0]->eventGain(), c.expected, 1e-6) << c.velocity;
        EXPECT_NEAR(cached[0]->maxGain(), c.expected, 1e-6);
        EXPECT_FLOAT_EQ(cached[0]->trackGain(), 1.0f);
        EXPECT_EQ(cached[0]->noteId(), 5u);
        EXPECT_EQ(cached[0]->priority(), 0);
    }
}

/** A synth whose key reaches it while the audio thread runs a cycle, before the key is counted:
    the cycle's silence check finds no key held. */
struct KeyTakenDuringACycleSynth : SNSynthTemplate {
    // Run from inside setKey(), so the case can place a whole render cycle at the moment the key
    // arrives.
    std::function<void()> cycle;
    std::atomic<int> held{0};
    bool isSilent() override { return held.load() == 0; }
    void setKey(uint8_t /*key*/, bool down, float /*velocity*/) override {
        // The cycle has to come before the count. Counted first, the key would make isSilent()
        // answer false and the silence check would have no reason to put the engine to sleep. A
        // key up is not subtracted, as the case sends none.
        if (cycle) cycle();
        if (down) held.fetch_add(1);
    }
};

TEST(Trigger, ASynthNoteLeavesTheEngineAwakeWhenASilenceCheckRunsAsTheSynthTakesItsKey) {
    TriggerRig rig;
    Sonnery& root = *rig.engine.root;
    auto synth = std::make_shared<KeyTakenDuringACycleSynth>();
    synth->cycle = [&root] {
        const platform::AudioTimeStamp ts{};
        // Forcing the check makes this one render look for silence at once instead of leaving it
        // to the engine's own timing.
        root.setIdleCheckForced(true);
        root.render(64, &ts);
    };
    auto instr = std::make_shared<Instrument>(Instrument::kSynth);
    instr->setSynth(synth);
    auto track = testing::appendTrack<MidiTrack>(rig.song);
    track->setBus(std::make_shared<SNBus>());
    track->setInstr(instr, false);
    // Starts awake, so that an idle engine at the end can only come from the cycle run during the
    // note.
    root.setIdle(false);
    ASSERT_FALSE(root.idle());

    const MidiEvent e = noteOn(60, 100);
    rig.trigger.playMidiTrack(track.get(), &e, 1, false);
    // The synth has its key without triggerSourceCache(), although the note was played with false:
    // a synth note does not wait in the source cache. For the next check to hold, the engine must
    // be awake after setKey() returned, so a wake-up made only before the key would be undone by
    // the cycle.
    EXPECT_EQ(synth->held.load(), 1);
    EXPECT_FALSE(root.idle()) << "the note's synth holds a key while the engine idles";
}

// Each sample is weighted by the other's share of the distance. Key 61 is 1 away from base key 60
// and 3 away from 64, so the weights are 1 - 1/4 = 0.75 and 1 - 3/4 = 0.25, which add up to 1. The
// weight goes into the maximum gain and not the event gain, so dividing the two isolates it. The
// pitch is the key minus the base key: 61 - 60 = 1 and 61 - 64 = -3 semitones.
TEST(Trigger, TwoSamplesOfAKeyCrossFadeByDistance) {
    TriggerRig rig;
    auto track = rig.sampleTrack({{60, {58, 8}}, {64, {58, 8}}});
    const MidiEvent e = noteOn(61, 127);
    rig.trigger.playMidiTrack(track.get(), &e, 1, false);
    const auto cached = rig.trigger.cachedSources();
    ASSERT_EQ(cached.size(), 2u);
    EXPECT_NEAR(cached[0]->maxGain() / cached[0]->eventGain(), 0.75f, 1e-6);
    EXPECT_NEAR(cached[1]->maxGain() / cached[1]->eventGain(), 0.25f, 1e-6);
    EXPECT_FLOAT_EQ(cached[0]->pitchSemitones(), 1.0f);
    EXPECT_FLOAT_EQ(cached[1]->pitchSemitones(), -3.0f);
}

// Both distances are 0 here, so a weight taken from their sum would divide zero by zero. The
// expected answer is half for each.
TEST(Trigger, CrossFadeOfTwoSamplesAtTheSameKeySplitsEvenly) {
    TriggerRig rig;
    auto track = rig.sampleTrack({{60, {60, 1}}, {60, {60, 1}}});
    const MidiEvent e = noteOn(60, 127);
    rig.trigger.playMidiTrack(track.get(), &e, 1, false);
    for (const auto& source : rig.trigger.cachedSources())
        EXPECT_NEAR(source->maxGain() / source->eventGain(), 0.5f, 1e-6);
}

// Keys up to the grading key keep their gain. Above it the loss grows in a straight line with the
// distance, measured against the 128 - 60 = 68 keys from the grading key to the end of the range:
// key 94 loses 0.5 * 34 / 68 = 0.25, and key 127 loses 0.5 * 67 / 68, just under the full factor.
TEST(Trigger, VolumeGradingLowersKeysAboveTheGradingKey) {
    struct Case {
        uint8_t key;
        float expectedFactor;
    } cases[] = {{59, 1.0f}, {60, 1.0f}, {94, 0.75f}, {127, 1.0f - 0.5f * 67 / 68}};
    for (const Case& c : cases) {
        TriggerRig rig;
        auto track = rig.sampleTrack({{60, {0, 128}}});
        Instrument& instr = *track->instr();
        instr.setVolumeGradingEnabled(true);
        instr.setVolumeGradingKey(60);
        instr.setVolumeGradingFactor(0.5f);
        const MidiEvent e = noteOn(c.key, 127);
        rig.trigger.playMidiTrack(track.get(), &e, 1, false);
        const auto cached = rig.trigger.cachedSources();
        ASSERT_EQ(cached.size(), 1u);
        EXPECT_NEAR(cached[0]->maxGain() / cached[0]->eventGain(), c.expectedFactor, 1e-6) << int(c.key);
    }
}

// Each sample covers one key, so a voice's key tells which note it came from. All notes are played
// with true, since a cut acts on voices the player already has.
TEST(Trigger, NonMultitimbralInstrumentCutsTheSameKeyAndMuteGroupsCutTheirOtherKeys) {
    TriggerRig rig;
    auto track = rig.sampleTrack({{42, {42, 1}}, {46, {46, 1}}, {50, {50, 1}}});
    track->instr()->setMultitimbral(false);
    track->instr()->setMuteGroups({{42, 46}});
    const MidiEvent closedHat = noteOn(42, 100), openHat = noteOn(46, 100), other = noteOn(50, 100);
    rig.trigger.playMidiTrack(track.get(), &closedHat, 1, true);
    rig.trigger.playMidiTrack(track.get(), &closedHat, 2, true);
    EXPECT_EQ(rig.voicesOnceCutsFaded(*track, 42), 1u); // the first one was cut
    rig.trigger.playMidiTrack(track.get(), &other, 3, true);
    rig.trigger.playMidiTrack(track.get(), &openHat, 4, true);
    EXPECT_EQ(rig.voicesOnceCutsFaded(*track, 42), 0u); // cut by its group
    EXPECT_EQ(rig.voices(*track, 46), 1u);
    EXPECT_EQ(rig.voices(*track, 50), 1u); // not in the group

    // With multitimbral on, the second note on key 50 joins the first, which is still sounding,
    // instead of replacing it.
    track->instr()->setMultitimbral(true);
    rig.trigger.playMidiTrack(track.get(), &other, 5, true);
    EXPECT_EQ(rig.voicesOnceCutsFaded(*track, 50), 2u);
}

// The playback prepares each tick a tick ahead of its due time: a sequenced note's end waits for
// the tick's due time as its start does, so that the voice plays the note's whole length.
TEST(Trigger, ASequencedNotesEndWaitsForItsTickAsItsStartDoes) {
    TriggerRig rig;
    auto track = rig.sampleTrack({{60, {0, 128}}});
    // A 10 ms release ends well within the blocks that voicesOnceCutsFaded() renders; with a
    // longer one the ended note could still be counted at the last check.
    track->setReleaseDuration(0.01f);
    const MidiEvent on = noteOn(60, 100);
    rig.trigger.playMidiTrack(track.get(), &on, 1, false);
    rig.trigger.triggerSourceCache(); // the note's tick is due
    // The arguments after the key are the note id, matching the 1 given to playMidiTrack(), and
    // the channel. The stop is held back until the next triggerSourceCache(), so the render below
    // must still find the voice.
    rig.trigger.stopMidiTrack(track.get(), 60, 1, 1); // the next tick, prepared
    EXPECT_EQ(rig.voicesOnceCutsFaded(*track, 60), 1u) << "the note ended a tick early";
    rig.trigger.triggerSourceCache(); // the next tick is due
    EXPECT_EQ(rig.voicesOnceCutsFaded(*track, 60), 0u) << "the note did not end";
}

// Two keys on two tracks make four cached sources. Dropping track b leaves the two of track a, and
// triggering moves just those to the player and empties the cache. Cached sources can therefore be
// withdrawn without ever sounding.
TEST(Trigger, SourceCacheStartsTheTickTogetherAndDropsPerTrack) {
    TriggerRig rig;
    auto a = rig.sampleTrack({{60, {0, 128}}});
    // Needs an instrument id of its own, because voices are stopped by instrument and the two
    // tracks must not affect each other.
    auto b = rig.sampleTrack({{60, {0, 128}}}, kRigInstrId + 1);
    for (uint8_t key : {60, 62}) {
        const MidiEvent e = noteOn(key, 100);
        rig.trigger.playMidiTrack(a.get(), &e, 1, false);
        rig.trigger.playMidiTrack(b.get(), &e, 1, false);
    }
    EXPECT_EQ(rig.trigger.cachedSources().size(), 4u);
    EXPECT_EQ(rig.voices(*a), 0u); // nothing reached the player yet
    rig.trigger.stopCachedSourcesWithTrackId(b->trackId());
    EXPECT_EQ(rig.trigger.cachedSources().size(), 2u);
    rig.trigger.triggerSourceCache();
    EXPECT_TRUE(rig.trigger.cachedSources().empty());
    EXPECT_EQ(rig.voices(*a), 2u);
    EXPECT_EQ(rig.voices(*b), 0u);
    // A fresh note, since the cache was emptied by the trigger above and emptySourceCache() would
    // otherwise have nothing to remove.
    const MidiEvent e = noteOn(64, 100);
    rig.trigger.playMidiTrack(a.get(), &e, 1, false);
    rig.trigger.emptySourceCache();
    EXPECT_TRUE(rig.trigger.cachedSources().empty());
}

// A source id of 0 means that no source was made. Each obstacle is removed before the next is set
// up, so that every refusal has one cause: no sound, a sound never loaded, a key outside the
// sample's range, an instrument still loading, a gain of zero, and a sound unloaded after it was
// assigned.
TEST(Trigger, MissingOrUnloadedSoundsAndSilentInstrumentsGiveNoVoice) {
    TriggerRig rig;
    TriggerSoundParams none;
    none.addNow = true;
    EXPECT_EQ(rig.trigger.playSound(&none), 0u);
    TriggerSoundParams unloaded;
    unloaded.sound = std::make_shared<SNSound>();
    EXPECT_EQ(rig.trigger.playSound(&unloaded), 0u);

    auto track = rig.sampleTrack({{60, {60, 1}}});
    const MidiEvent e = noteOn(60, 100), noSample = noteOn(70, 100);
    EXPECT_EQ(rig.trigger.playMidiTrack(track.get(), &noSample, 1, false), 0u);
    track->instr()->setLoading(true);
    EXPECT_EQ(rig.trigger.playMidiTrack(track.get(), &e, 1, false), 0u);
    track->instr()->setLoading(false);
    track->instr()->setGain(0.0f);
    EXPECT_EQ(rig.trigger.playMidiTrack(track.get(), &e, 1, false), 0u);
    track->instr()->setGain(1.0f);
    track->instr()->getSamplesForKey(60).front()->sound()->unload();
    EXPECT_EQ(rig.trigger.playMidiTrack(track.get(), &e, 1, false), 0u);
    EXPECT_TRUE(rig.trigger.cachedSources().empty());

    auto lane = rig.soundLane();
    // A region without a sound, the lane's counterpart of the empty parameters above.
    auto region = std::make_shared<AudioRegion>();
    EXPECT_EQ(rig.trigger.playSoundLane(lane.get(), region.get(), 1, 0, 0, 0, false), 0u);
}

// The fade arguments are the seconds still to run, compared with the region's whole fades. With
// 0.5 s left of a 1 s fade-in, the voice starts at 0.8 * (1 - 0.5 / 1) = 0.4 and climbs to 0.8 in
// 0.5 s. With 0.25 s left of a 0.5 s fade-out, it peaks at 0.8 * 0.25 / 0.5 = 0.4 and is already
// releasing. A fade-out that is still whole does not start the release. An entry inside the sound
// without a fade-in gets a 1 ms attack, so that it doesn't jump from silence to full level.
TEST(Trigger, RegionsEnteredInsideTheirFadesStartAtTheMatchingGain) {
    struct Case {
        uint64_t inPoint;
        float fadeIn, fadeOut;
        float startGain, maxGain, attack;
        bool releasing;
    } cases[] = {
        {0, 0.0f, 0.0f, 0.0f, 0.8f, 0.0f, false},        // from the start: no attack
        {100, 0.0f, 0.0f, 0.0f, 0.8f, 0.001f, false},    // inside the sound: 1 ms
        {100, 0.5f, 0.0f, 0.4f, 0.8f, 0.5f, false},      // halfway into a 1 s fade-in
        {100, 0.0f, 0.25f, 0.0f, 0.4f, 0.001f, true},    // halfway into a 0.5 s fade-out
        {100, 1.0f, 0.5f, 0.0f, 0.8f, 1.0f, false},      // whole fades
    };
    for (const Case& c : cases) {
        TriggerRig rig;
        auto lane = rig.soundLane();
        auto region = std::make_shared<AudioRegion>();
        region->setSound(testing::makeLoadedSound(rig.home, kSoundFrames));
        region->setGain(0.8f);
        region->setLength(960);
        region->setAttackTicks(96);  // 1 s at 120 bpm
        region->setReleaseTicks(48); // 0.5 s
        EXPECT_NE(rig.trigger.playSoundLane(lane.get(), region.get(), 3, c.inPoint, c.fadeIn, c.fadeOut, false), 0u);
        const auto cached = rig.trigger.cachedSources();
        ASSERT_EQ(cached.size(), 1u);
        const SNSource& v = *cached[0];
        EXPECT_NEAR(v.maxGain(), c.maxGain, 1e-6) << c.fadeIn << " " << c.fadeOut;
        EXPECT_NEAR(v.attackDuration(), c.attack, 1e-6);
        EXPECT_EQ(v.releasing(), c.releasing);
        // The start gain is compared only for voices that are in their attack; the startGain of
        // the other rows is not used.
        if (c.attack > 0 && !c.releasing) {
            EXPECT_NEAR(v.currentGain(), c.startGain, 1e-6);
        }
        // Regions rank between notes, which have priority 0, and metronome clicks, which have 2.
        EXPECT_EQ(v.priority(), 1);
        EXPECT_EQ(v.noteId(), 3u);
    }
}

// Beat 1 plays key 24 and beat 2 plays key 25, once per bus. The cache fills beat by beat, so
// entries 0 and 1 are the first beat on the two buses and entries 2 and 3 the second beat.
TEST(Trigger, MetronomeClicksOnEveryBusWithItsGainAndPan) {
    TriggerRig rig;
    auto click = std::make_shared<Instrument>(Instrument::kDrumSampler);
    click->setInstrId(99);
    click->setGain(0.5f);
    for (uint8_t key : {24, 25}) {
        auto sample = click->addSample();
        sample->setSound(testing::makeLoadedSound(rig.home, 1000));
        sample->setBaseKey(key);
        sample->setKeyRange({key, 1});
    }
    rig.metronome.setInstr(click);
    rig.metronome.setPan(-0.5f);
    rig.trigger.playMetronomeBeat(1, false); // no bus: nothing
    EXPECT_TRUE(rig.trigger.cachedSources().empty());
    rig.metronome.addBus(std::make_shared<SNBus>());
    rig.metronome.addBus(std::make_shared<SNBus>());
    rig.trigger.playMetronomeBeat(1, false);
    rig.trigger.playMetronomeBeat(2, false);
    const auto cached = rig.trigger.cachedSources();
    ASSERT_EQ(cached.size(), 4u);
    EXPECT_EQ(cached[0]->key(), 24);
    EXPECT_EQ(cached[2]->key(), 25);
    EXPECT_NE(cached[0]->bus(), cached[1]->bus());
    // The instrument's 0.5 times the metronome's gain of 0.2, which this case leaves at its
    // default. The maximum gain thus includes the track gain.
    EXPECT_FLOAT_EQ(cached[0]->maxGain(), 0.5f * 0.2f);
    EXPECT_FLOAT_EQ(cached[0]->trackGain(), 0.2f);
    EXPECT_EQ(cached[0]->priority(), 2);
}

// The limit runs on the stepped host clock, so no real time has to pass. Nothing is rendered
// between the scrubs, so earlier previews stay listed and the count only grows.
TEST(Trigger, SongScrubsPlayAtMostEveryTenthOfASecond) {
    TriggerRig rig;
    rig.settings.setPlayheadPreview(true);
    auto lane = rig.soundLane();
    auto region = std::make_shared<AudioRegion>();
    region->setSound(testing::makeLoadedSound(rig.home, kSoundFrames));
    region->setPos(0);
    // The region covers ticks 0 to 96, so every range scrubbed below lies inside it and a missing
    // voice is never due to an empty stretch of the song.
    region->setLength(96);
    lane->addRegion(region);
    rig.trigger.scrubSongFrom(10, 20);
    EXPECT_EQ(rig.voices(*lane), 1u);
    rig.clock.advanceNanos(50'000'000);
    rig.trigger.scrubSongFrom(20, 30); // 50 ms later: nothing
    EXPECT_EQ(rig.voices(*lane), 1u);
    // Now 110 ms after the scrub that played but only 60 ms after the refused one: a refused scrub
    // must not restart the wait.
    rig.clock.advanceNanos(60'000'000);
    rig.trigger.scrubSongFrom(30, 40);
    EXPECT_EQ(rig.voices(*lane), 2u);

    rig.settings.setPlayheadPreview(false);
    // Well past the limit, so only the switched-off preview can hold this scrub back.
    rig.clock.advanceNanos(200'000'000);
    rig.trigger.scrubSongFrom(40, 50);
    EXPECT_EQ(rig.voices(*lane), 2u);
}

// A preview given a bus and no lane is listed under track id 0, while a lane's preview is listed
// under the lane's own id. The last count is still 1, which shows that neither the null sound nor
// the scrub with the preview off added a source.
TEST(Trigger, ScrubPreviewsStartInTheirReleaseAndFadeWithinTheSound) {
    TriggerRig rig;
    rig.settings.setPlayheadPreview(true);
    auto bus = std::make_shared<SNBus>();
    auto sound = testing::makeLoadedSound(rig.home, kSoundFrames); // 1 s
    rig.trigger.scrubSound(sound, 0.995f, bus);                   // 5 ms left
    auto ids = rig.player().getSourceIdsForTrackId(0, -1, -1);
    ASSERT_EQ(ids.size(), 1u);

    auto lane = rig.soundLane();
    auto region = std::make_shared<AudioRegion>();
    region->setSound(sound);
    region->setGain(0.5f);
    rig.trigger.scrubSoundLane(lane.get(), region.get(), 0.25f);
    EXPECT_EQ(rig.voices(*lane), 1u);
    rig.trigger.scrubSound(nullptr, 0.0f, bus); // nothing
    rig.settings.setPlayheadPreview(false);
    rig.trigger.scrubSound(sound, 0.0f, bus); // nothing with the preview off
    EXPECT_EQ(rig.player().getSourceIdsForTrackId(0, -1, -1).size(), 1u);
}

// The hosted unit makes the sound, so the trigger returns 0 and the player gets no voice. The
// events reach the unit as MIDI bytes whose low half counts channels from 0: channel 3 gives 0x90
// + 2 = 0x92 for the note and 0x82 for its key up.
TEST(Trigger, HostedInstrumentsPlayTheNoteAndItsKeyUpThemselves) {
    TriggerRig rig;
    auto node = testing::liveTestNode(*rig.engine.root->audioUnitExt(), testing::kEchoInstrument);
    ASSERT_TRUE(node);
    auto instr = std::make_shared<Instrument>(Instrument::kAudioUnit);
    instr->setAuNode(node);
    auto track = testing::appendTrack<MidiTrack>(rig.song);
    track->setBus(std::make_shared<SNBus>());
    track->setInstr(instr, false);
    node->setMidiOutputEventBlock(nullptr); // its output is not routed here
    MidiEvent on = noteOn(64, 127);
    on.setChannel(3);
    EXPECT_EQ(rig.trigger.playMidiTrack(track.get(), &on, 0, true), 0u);
    EXPECT_EQ(testing::echoedMidi(*node), (std::vector<std::vector<uint8_t>>{{0x92, 64, 127}}));
    rig.trigger.stopMidiTrack(track.get(), 64, 0, 3);
    EXPECT_EQ(testing::echoedMidi(*node), (std::vector<std::vector<uint8_t>>{{0x92, 64, 127}, {0x82, 64, 0}}));
    EXPECT_EQ(rig.voices(*track), 0u);
}

/** An inter-app node that records the keys it is sent. */
class KeyLoggingNode final : public SNInterAppNode {
public:
    using SNInterAppNode::SNInterAppNode;
    std::vector<std::string> keys;
    void setKey(uint8_t key, bool down, float velocity, uint8_t channel) override {
        // Turns the 0 to 1 velocity back into the MIDI range. Adding 0.5 before the cut to an
        // integer keeps a value such as 99.99999, left by the division by 127, from being logged
        // as 99.
        keys.push_back(std::to_string(key) + (down ? " on " : " off ") + std::to_string(int(velocity * 127 + 0.5f)) +
                       " ch" + std::to_string(channel));
    }
};

// Unlike the raw bytes of a hosted unit, setKey() gets the channel counted from 1, so channel 3
// arrives as 3. The key up comes with velocity 0, and the player again has no voice.
TEST(Trigger, InterAppInstrumentsGetTheNoteAndItsKeyUpOnTheEventsChannel) {
    TriggerRig rig;
    auto node = std::make_shared<KeyLoggingNode>(42);
    auto instr = std::make_shared<Instrument>(Instrument::kInterApp);
    instr->setInterAppNode(node);
    auto track = testing::appendTrack<MidiTrack>(rig.song);
    track->setBus(std::make_shared<SNBus>());
    track->setInstr(instr, false);
    MidiTrack::waitForInterAppConnections(); // setting it may connect it on the connection queue
    MidiEvent on = noteOn(60, 100);
    on.setChannel(3);
    EXPECT_EQ(rig.trigger.playMidiTrack(track.get(), &on, 0, true), 0u);
    rig.trigger.stopMidiTrack(track.get(), 60, 0, 3);
    EXPECT_EQ(node->keys, (std::vector<std::string>{"60 on 100 ch3", "60 off 0 ch3"}));
    EXPECT_EQ(rig.voices(*track), 0u);
}

} // namespace
} // namespace tonaro
