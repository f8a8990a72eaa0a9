#include "Sonnery/Player/SNPlayer.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Sonnery/Player/SNSource.h"
#include "Sonnery/Sonnery.h"
#include "platform/Dispatch.h"
#include "platform/HostTime.h"
#include "tests/Sonnery/Player/PlayerTestSupport.h"
#include "tests/Sonnery/SonneryDoubles.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

using testing::makeBus;
using testing::makeMemorySound;
using testing::makeStreamedSound;
using testing::SpySynth;
using testing::WavLayout;

constexpr uint32_t kBlock = 256;

/** Polls `done` every millisecond for up to two seconds. */
bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 2000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

class SNPlayerTest : public ::testing::Test {
protected:
    // The global queues exist from start-up in the app (the engine root makes them); a
    // sound hands its cache rewinds to one from the audio thread.
    SNPlayerTest() { platform::DispatchQueue::global(platform::QueuePriority::Background); }

    std::shared_ptr<SNSound> constantSound(uint64_t frames = 10 * 44100) {
        WavLayout layout;
        layout.bits = 32;
        layout.isFloat = true;
        return makeMemorySound(home_, layout, frames, [](uint64_t, uint32_t) { return 0.5; });
    }
    /** 4000 frames looping from 1000 with a cross-fade of two blocks from frame 2560 on. */
    std::shared_ptr<SNSound> crossFadedSound(uint64_t inTrigger) {
        auto sound = constantSound(4000);
        sound->setSustainFadeDuration(2 * kBlock / 44100.0f);
        sound->setSustainInPoint(1000);
        sound->setSustainInTrigger(inTrigger);
        sound->setSustainOutTrigger(2560);
        sound->setSustainEnabled(true);
        return sound;
    }
    std::shared_ptr<SNSource> voice(uint32_t trackId = 1, uint32_t noteId = 0, uint32_t instrId = 0,
                                    uint8_t key = 0, uint8_t priority = 0) {
        if (!sound_) sound_ = constantSound();
        auto v = testing::makeVoice(sound_, bus_);
        v->setTrackId(trackId);
        v->setNoteId(noteId);
        v->setInstrId(instrId);
        v->setKey(key);
        v->setPriority(priority);
        return v;
    }
    std::shared_ptr<SNSource> synthVoice(std::shared_ptr<SpySynth> synth, uint32_t trackId = 1) {
        auto v = std::make_shared<SNSource>();
        v->setSynth(std::move(synth));
        v->setBus(bus_);
        v->setTrackId(trackId);
        return v;
    }
    /** One render cycle into emptied buses; answers the thread's allocations during it. */
    size_t cycle() {
        bus_->clearBuffer();
        testing::ThreadAllocationCount count;
        player_.render(kBlock);
        return count.total();
    }
    bool plays(const std::shared_ptr<SNSource>& v) const { return player_.getIndexOfSource(v.get()) >= 0; }

    std::atomic<bool> idle_{false}; // the engine runs
    testing::TempHome home_;
    std::shared_ptr<SNBus> bus_ = makeBus();
    std::shared_ptr<SNSound> sound_;
    SNPlayer player_{&idle_};
};

TEST_F(SNPlayerTest, PolyphonyStaysWithinItsBounds) {
    const std::pair<unsigned, uint16_t> cases[] = {{0, 2},     {1, 2},     {2, 2},    {3, 3},
                                                   {128, 128}, {256, 256}, {300, 256}};
    for (auto [value, expected] : cases) {
        player_.setPolyphony(value);
        EXPECT_EQ(player_.polyphony(), expected) << value;
    }
}

TEST_F(SNPlayerTest, QueuedVoicesStartAndStopInTheNextCycle) {
    auto a = voice(), b = voice();
    player_.addSource(a);
    player_.addSource(b);
    player_.addSource(nullptr);
    EXPECT_EQ(player_.getNumPlayingSources(), 0);
    EXPECT_FALSE(player_.isSilent()); // voices wait
    cycle();
    EXPECT_EQ(player_.getNumPlayingSources(), 2);
    EXPECT_EQ(player_.getIndexOfSource(a.get()), 0);
    EXPECT_EQ(player_.getIndexOfSource(b.get()), 1);
    EXPECT_FALSE(player_.isSilent()); // a sound voice never is
    player_.addSource(a);             // plays already
    player_.removeSource(a);
    cycle();
    EXPECT_EQ(player_.getNumPlayingSources(), 1);
    EXPECT_EQ(player_.getIndexOfSource(b.get()), 0);
    EXPECT_EQ(player_.getIndexOfSource(a.get()), -1);
}

TEST_F(SNPlayerTest, FullListsDropNewVoices) {
    player_.setPolyphony(256);
    std::vector<std::shared_ptr<SNSource>> voices;
    for (int i = 0; i < 257; ++i) {
        voices.push_back(voice());
        player_.addSource(voices.back());
    }
    cycle();
    EXPECT_EQ(player_.getNumPlayingSources(), 256);
    EXPECT_FALSE(plays(voices.back()));
    auto late = voice();
    player_.addSource(late);
    cycle();
    EXPECT_EQ(player_.getNumPlayingSources(), 256);
    EXPECT_FALSE(plays(late));
}

// The main thread adds, removes, stops and re-routes voices and removes a bus while a render
// thread plays: no voice is lost or kept, and no block writes into a bus that was let go.
TEST_F(SNPlayerTest, VoicesComeAndGoOnTheMainThreadWhileARenderRuns) {
    sound_ = constantSound(4096);
    testing::loopWhole(*sound_);
    auto other = makeBus();
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> passes{0};
    std::thread renderer([&] {
        while (!stop.load()) {
            bus_->clearBuffer();
            other->clearBuffer();
            player_.render(64);
            ++passes;
        }
    });
    auto passesGo = [&](uint64_t count) {
        const uint64_t from = passes.load();
        return eventually([&] { return passes.load() >= from + count; });
    };
    std::vector<std::shared_ptr<SNSource>> kept, gone;
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        auto stays = voice(), moves = voice(), removed = voice(), busless = voice(), stopped = voice();
        for (const auto& v : {stays, moves, removed, busless, stopped})
            player_.addSource(v);
        ASSERT_TRUE(passesGo(1)) << "render passes stopped in round " << round;
        moves->setBus(other);
        player_.removeSource(removed);
        EXPECT_TRUE(player_.stopSourceWithId(stopped->sourceId(), SNPlayer::kUrgencyRemove))
            << "round " << round;
        auto doomed = makeBus();
        busless->setBus(doomed);
        player_.removeBus(doomed.get());
        doomed.reset(); // freed here: no voice renders into it any more
        kept.insert(kept.end(), {stays, moves});
        gone.insert(gone.end(), {removed, busless, stopped});
    }
    ASSERT_TRUE(passesGo(3)) << "render passes stopped after the last round";
    stop = true;
    renderer.join();
    EXPECT_EQ(player_.getNumPlayingSources(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(plays(kept[i])) << "kept voice " << i;
    for (size_t i = 0; i < gone.size(); ++i)
        EXPECT_FALSE(plays(gone[i])) << "removed voice " << i;
    for (size_t i = 1; i < kept.size(); i += 2)
        EXPECT_TRUE(kept[i]->isOnBus(other.get())) << "moved voice " << i;
}

// The app empties the player when it quits while the audio thread still plays (and a stop or a
// mixdown start empties it after the engine went idle, which a note may wake): no pass may walk
// the list while it is emptied.
TEST_F(SNPlayerTest, EmptyingThePlayerWhileARenderRunsLeavesNoVoice) {
    sound_ = constantSound(4096);
    testing::loopWhole(*sound_);
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> passes{0};
    std::thread renderer([&] {
        while (!stop.load()) {
            bus_->clearBuffer();
            player_.render(64);
            player_.isSilent();
            ++passes;
        }
    });
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::shared_ptr<SNSource>> voices;
        for (int i = 0; i < 8; ++i) {
            voices.push_back(voice());
            player_.addSource(voices.back());
        }
        const uint64_t from = passes.load();
        ASSERT_TRUE(eventually([&] { return passes.load() >= from + 2; })) << "round " << round;
        player_.removeAllSources(false);
        EXPECT_EQ(player_.getNumPlayingSources(), 0) << "round " << round;
    }
    stop = true;
    renderer.join();
    EXPECT_EQ(player_.getNumPlayingSources(), 0);
}

TEST_F(SNPlayerTest, RemovalIsNotLostForAWaitingVoiceOrAFullQueue) {
    auto waiting = voice();
    player_.addSource(waiting);
    player_.removeSource(waiting); // before it started
    auto playing = voice();
    player_.addSource(playing);
    cycle();
    EXPECT_FALSE(plays(waiting));
    ASSERT_TRUE(plays(playing));

    for (int i = 0; i < 256; ++i)
        player_.removeSource(std::make_shared<SNSource>()); // fills the remove queue
    player_.removeSource(playing);
    cycle();
    EXPECT_FALSE(plays(playing));
    EXPECT_EQ(player_.getNumPlayingSources(), 0);
}

struct PolyphonyCase {
    std::string name;
    int enforcement;
    bool prioritizeNew;
    std::string priorities; // one digit per voice, oldest first; 's' a synth voice
    unsigned polyphony;
    std::string expected; // per voice: 'p' plays on, 'r' releases (own time), 'f' fast release,
                          // 'x' removed, 'a' synth released all its sounds
};

TEST_F(SNPlayerTest, ExcessVoicesAreStoppedByPriorityThenAge) {
    const PolyphonyCase cases[] = {
        {"oldest removed", 2, true, "000", 2, "xpp"},
        {"newest removed", 2, false, "000", 2, "ppx"},
        {"oldest never picked", 2, false, "011", 2, "ppx"},
        {"lower priority first", 2, true, "100", 2, "pxp"},
        {"fast release of the oldest", 1, true, "000000", 2, "ffffpp"},
        {"own release of the oldest", 0, true, "000000", 2, "rrrrpp"},
        {"synth last", 1, true, "s00", 2, "pfp"},
        {"synth when only the newest is lower", 1, true, "ss0", 2, "app"},
        {"within the limit", 1, true, "000", 3, "ppp"},
    };
    for (const PolyphonyCase& c : cases) {
        SNPlayer player(&idle_);
        player.setPolyphonyEnforcement(c.enforcement);
        player.setPrioritizeNewSources(c.prioritizeNew);
        player.setPolyphony(c.polyphony);
        std::vector<std::shared_ptr<SNSource>> voices;
        std::vector<std::shared_ptr<SpySynth>> synths; // per voice; nullptr for sound voices
        for (char p : c.priorities) {
            if (p == 's') {
                synths.push_back(std::make_shared<SpySynth>());
                voices.push_back(synthVoice(synths.back()));
            } else {
                synths.push_back(nullptr);
                voices.push_back(voice(1, 0, 0, 0, uint8_t(p - '0')));
                voices.back()->setReleaseDuration(0.5f);
            }
            player.addSource(voices.back());
        }
        bus_->clearBuffer();
        player.render(kBlock);
        std::string seen;
        for (size_t i = 0; i < voices.size(); ++i) {
            const SNSource& v = *voices[i];
            if (synths[i])
                seen += synths[i]->releaseAllSoundsCalls > 0 ? 'a' : 'p';
            else if (player.getIndexOfSource(&v) < 0)
                seen += 'x';
            else if (!v.releasing())
                seen += 'p';
            else
                seen += v.releaseDuration() <= 0.01f ? 'f' : 'r';
        }
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}

TEST_F(SNPlayerTest, OverdueReleasesAreRemovedWithinThreeChecks) {
    platform::ManualClock clock;
    platform::setClockForTesting(&clock);
    auto first = voice(), second = voice(), holding = voice();
    auto synth = synthVoice(std::make_shared<SpySynth>());
    for (const auto& v : {first, second, holding, synth})
        player_.addSource(v);
    cycle();
    first->setReleasing(true);
    second->setReleasing(true);
    clock.advanceNanos(20'000'000); // twice the release time
    for (int i = 0; i < 3; ++i)
        player_.cpuPanic();
    EXPECT_FALSE(plays(first));
    EXPECT_FALSE(plays(second)); // moved into the freed place and still checked
    EXPECT_TRUE(plays(holding));
    EXPECT_TRUE(plays(synth));
    platform::setClockForTesting(nullptr);
}

TEST_F(SNPlayerTest, AVoiceReleasedBeforeItsFirstBlockPlaysItsWholeReleaseFromThatBlock) {
    platform::ManualClock clock;
    platform::setClockForTesting(&clock);
    struct Case {
        float release;      // seconds
        uint64_t lateNanos; // from the release to the first block
    } cases[] = {{0.01f, 20'000'000}, {0.01f, 2'000'000'000}, {0.1f, 150'000'000}, {0.5f, 1'000'000'000}};
    for (const Case& c : cases) {
        // Three taps: one of every three blocks that start voices checks for overdue releases.
        for (int tap = 0; tap < 3; ++tap) {
            SCOPED_TRACE("release " + std::to_string(c.release) + " s, first block " +
                         std::to_string(c.lateNanos / 1'000'000) + " ms late, tap " + std::to_string(tap));
            auto v = voice();
            v->setReleaseDuration(c.release);
            player_.addSource(v);
            ASSERT_TRUE(player_.stopSourceWithId(v->sourceId(), SNPlayer::kUrgencyRelease));
            clock.advanceNanos(c.lateNanos);
            cycle();
            ASSERT_TRUE(plays(v)) << "the tap went before its first block";
            EXPECT_NEAR(bus_->getBufferForChannel(0)[0], 0.5f, 0.01f) << "the release starts below full gain";
            uint32_t frames = kBlock;
            for (; plays(v) && frames < 44100; frames += kBlock) {
                for (int check = 0; check < 3; ++check)
                    player_.cpuPanic(); // an overdue check
                cycle();
            }
            EXPECT_NEAR(double(frames), c.release * 44100.0, 2.0 * kBlock) << "the release was cut short";
        }
    }
    platform::setClockForTesting(nullptr);
}

TEST_F(SNPlayerTest, StoppingByFilterMatchesTheWildcards) {
    auto region = voice(5, 0), note3 = voice(5, 3), note9 = voice(5, 9), otherTrack = voice(6, 3);
    for (const auto& v : {region, note3, note9, otherTrack})
        player_.addSource(v);
    cycle();
    EXPECT_FALSE(player_.stopSourcesWithTrackId(7, -1, -1, -1, SNPlayer::kUrgencyRemove));
    EXPECT_TRUE(player_.stopSourcesWithTrackId(5, -1, INT_MAX, -1, SNPlayer::kUrgencyRemove));
    cycle();
    EXPECT_TRUE(plays(region)); // audio regions have note id 0
    EXPECT_FALSE(plays(note3));
    EXPECT_FALSE(plays(note9));
    EXPECT_TRUE(plays(otherTrack));
    EXPECT_TRUE(player_.stopSourcesWithTrackId(INT_MAX, -1, -1, -1, SNPlayer::kUrgencyRelease));
    EXPECT_TRUE(region->releasing());
    EXPECT_TRUE(otherTrack->releasing());
}

TEST_F(SNPlayerTest, QueriesFilterPlayingAndWaitingVoices) {
    auto a = voice(1, 7, 3, 60), b = voice(2, 0, 3, 61);
    player_.addSource(a);
    cycle();
    player_.addSource(b); // waits
    struct Case {
        int32_t t, i, n, k;
        bool playing;
    };
    const Case cases[] = {{-1, -1, -1, -1, true},      {1, 3, 7, 60, true},
                          {2, -1, -1, 61, true},       {1, 4, -1, -1, false},
                          {-1, -1, INT_MAX, -1, true}, {2, -1, INT_MAX, -1, false},
                          {INT_MAX, -1, -1, -1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(player_.isSourcePlayingWithTrackId(c.t, c.i, c.n, c.k), c.playing)
            << c.t << c.i << c.n << c.k;
    EXPECT_EQ(player_.getSourceIdsForTrackId(-1, -1, -1), (std::set<uint32_t>{a->sourceId(), b->sourceId()}));
    EXPECT_EQ(player_.getSourceIdsForTrackId(1, INT_MAX, -1), std::set<uint32_t>{a->sourceId()});

    player_.removeAllSources(false);
    player_.addSource(b);
    idle_ = true; // an idle engine with nothing playing answers at once
    EXPECT_FALSE(player_.isSourcePlayingWithTrackId(-1, -1, -1, -1));
    EXPECT_TRUE(player_.getSourceIdsForTrackId(-1, -1, -1).empty());
    idle_ = false;
    EXPECT_TRUE(player_.isSourcePlayingWithTrackId(-1, -1, -1, -1));
}

TEST_F(SNPlayerTest, AStoppedWaitingVoiceStartsReleasingOrIsDropped) {
    auto plain = voice(1), removed = voice(1);
    plain->setMaxGain(0.7f);
    plain->setCurrentGain(0);
    player_.addSource(plain);
    EXPECT_TRUE(player_.stopSourcesWithTrackId(1, -1, -1, -1, SNPlayer::kUrgencyRelease));
    EXPECT_FLOAT_EQ(float(plain->currentGain()), 0.7f) << "a tap with no attack starts at full gain";
    cycle();
    EXPECT_TRUE(plays(plain));
    EXPECT_TRUE(plain->releasing());
    player_.addSource(removed);
    EXPECT_TRUE(player_.stopSourcesWithTrackId(1, -1, -1, -1, SNPlayer::kUrgencyRemove));
    cycle();
    EXPECT_FALSE(plays(removed));
}

// A note that ends before its voice's first block (the playback hands a tick's voices over a
// tick later, and a pad's tap is short) plays, from that block on, its attack for as long as the
// note was held and then its release, as a voice that was playing when the note ended.
TEST_F(SNPlayerTest, AVoiceStoppedBeforeItsFirstBlockPlaysItsAttackForTheHeldTimeThenItsRelease) {
    platform::ManualClock clock;
    platform::setClockForTesting(&clock);
    constexpr double kRate = 44100.0;
    constexpr float kRelease = 0.05f;
    struct Case {
        float attack;    // seconds
        double held;     // seconds from the note's start to its end
        int urgency;
        int byId;        // stopped by its id rather than by its track
    };
    const Case cases[] = {
        {0.0f, 0.0104, SNPlayer::kUrgencyRelease, 0},      {0.005f, 0.0104, SNPlayer::kUrgencyRelease, 0},
        {0.05f, 0.0104, SNPlayer::kUrgencyRelease, 0},     {0.005f, 0.0417, SNPlayer::kUrgencyRelease, 0},
        {0.05f, 0.0417, SNPlayer::kUrgencyFastRelease, 0}, {0.005f, 0.0208, SNPlayer::kUrgencyFastRelease, 1},
        {0.05f, 0.0208, SNPlayer::kUrgencyRelease, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("attack " + std::to_string(c.attack) + " s, held " + std::to_string(c.held) + " s, urgency " +
                     std::to_string(c.urgency) + (c.byId ? ", by id" : ""));
        auto v = voice(1);
        v->setAttackDuration(c.attack);
        v->setAttacking(c.attack > 0);
        v->setCurrentGain(c.attack > 0 ? 0.0 : 1.0);
        v->setReleaseDuration(kRelease);
        player_.addSource(v);
        clock.advanceNanos(uint64_t(c.held * 1e9));
        if (c.byId)
            ASSERT_TRUE(player_.stopSourceWithId(v->sourceId(), c.urgency));
        else
            ASSERT_TRUE(player_.stopSourcesWithTrackId(1, -1, -1, -1, c.urgency));
        EXPECT_FALSE(v->releasing()) << "the release comes once the held time is played";
        std::vector<float> played;
        for (uint32_t frames = 0; frames < 2 * kRate; frames += kBlock) {
            cycle();
            if (!plays(v)) break;
            const float* out = bus_->getBufferForChannel(0);
            played.insert(played.end(), out, out + kBlock);
        }
        const float peak = played.empty() ? 0.0f : *std::max_element(played.begin(), played.end());
        size_t peakFrame = 0; // the last at the peak: the release begins there
        for (size_t i = 0; i < played.size(); ++i)
            if (played[i] >= peak * 0.999f) peakFrame = i;
        const size_t frames = played.size();
        const double gain = c.attack > 0.001f ? std::min(1.0, c.held / c.attack) : 1.0;
        EXPECT_NEAR(peak / 0.5, gain, kBlock / (kRate * std::max(c.attack, 0.001f))) << "the attack's height";
        EXPECT_NEAR(double(peakFrame), c.held * kRate, kBlock) << "where the release began";
        const double release = c.urgency == SNPlayer::kUrgencyFastRelease ? 0.01 : kRelease * gain;
        EXPECT_NEAR(double(frames), (c.held + release) * kRate, 2.0 * kBlock) << "where the voice ended";
    }
    platform::setClockForTesting(nullptr);
}

TEST_F(SNPlayerTest, StoppingOneVoiceById) {
    auto playing = voice(), waiting = voice(), removed = voice();
    player_.addSource(playing);
    player_.addSource(removed);
    cycle();
    player_.addSource(waiting);
    EXPECT_TRUE(player_.stopSourceWithId(playing->sourceId(), SNPlayer::kUrgencyFastRelease));
    EXPECT_TRUE(playing->releasing());
    EXPECT_FLOAT_EQ(playing->releaseDuration(), 0.01f);
    EXPECT_TRUE(player_.stopSourceWithId(waiting->sourceId(), SNPlayer::kUrgencyRelease));
    EXPECT_TRUE(waiting->releaseHeld()); // until its first block: its note held no time
    EXPECT_TRUE(player_.stopSourceWithId(removed->sourceId(), SNPlayer::kUrgencyRemove));
    EXPECT_FALSE(player_.stopSourceWithId(999999, SNPlayer::kUrgencyRemove));
    cycle();
    EXPECT_FALSE(plays(removed));
    EXPECT_TRUE(plays(waiting));
    EXPECT_TRUE(waiting->releasing());
}

TEST_F(SNPlayerTest, StoppingAnInstrumentAnswersWhetherItsVoicesWentInTime) {
    auto a = voice(1, 0, 4), b = voice(2, 0, 5);
    player_.addSource(a);
    player_.addSource(b);
    cycle();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(player_.stopSourcesWithInstrId(4, 0.2f)); // nothing renders
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(195));

    std::atomic<bool> rendering{true};
    std::thread renderer([&] {
        while (rendering) {
            player_.render(kBlock);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    EXPECT_TRUE(player_.stopSourcesWithInstrId(4, 0.2f));
    EXPECT_TRUE(player_.isSourcePlayingWithTrackId(-1, 5, -1, -1));
    rendering = false;
    renderer.join();
}

TEST_F(SNPlayerTest, TrackGainChangesReachTheVoicesWithinAMillisecond) {
    auto region = voice(3, 0), note = voice(3, 8), other = voice(4, 8);
    for (const auto& v : {region, note, other})
        player_.addSource(v);
    cycle();
    player_.changeTrack(3, -1, 0.5f);
    EXPECT_FLOAT_EQ(region->maxGain(), 0.5f);
    EXPECT_FLOAT_EQ(note->maxGain(), 0.5f);
    EXPECT_TRUE(region->attacking());
    EXPECT_FLOAT_EQ(region->attackDuration(), 0.001f);
    player_.changeTrack(-1, 8, -2); // negative becomes 0
    EXPECT_FLOAT_EQ(note->maxGain(), 0);
    EXPECT_FLOAT_EQ(other->maxGain(), 0);
    EXPECT_FLOAT_EQ(region->maxGain(), 0.5f);
    cycle();
    EXPECT_FLOAT_EQ(float(region->currentGain()), 0.5f);
}

TEST_F(SNPlayerTest, SynthVoicesAnswerForTheirSynths) {
    auto synth = std::make_shared<SpySynth>();
    synth->polyphony = 5;
    auto s = synthVoice(synth);
    player_.addSource(s);
    cycle();
    EXPECT_TRUE(player_.isSilent());
    synth->silent = false;
    EXPECT_FALSE(player_.isSilent());
    player_.addSource(voice());
    cycle();
    EXPECT_EQ(player_.getCurrentPolyphony(), 6);
    player_.setSampleRate(48000);
    EXPECT_EQ(synth->sampleRate(), 48000);
    player_.setTempo(1200); // ignored
    player_.setTempo(90);
    EXPECT_EQ(synth->lastTempo, 90);
    player_.setBeat(-1); // ignored
    player_.setBeat(16.5);
    EXPECT_EQ(synth->lastBeat, 16.5);
    player_.silenceAllSynths();
    EXPECT_EQ(synth->releaseAllSoundsCalls, 1);
    player_.setPitchbend(0.25, 1, -1);
    EXPECT_FLOAT_EQ(s->pitchbend(), 0.25f);

    player_.removeBus(bus_.get());
    cycle();
    EXPECT_EQ(player_.getNumPlayingSources(), 1); // the sound voice ended, the synth voice waits
    EXPECT_TRUE(plays(s));
    EXPECT_EQ(s->bus(), nullptr);

    player_.addSource(voice());
    player_.removeAllSources(true);
    EXPECT_EQ(player_.getNumPlayingSources(), 1);
    cycle();
    EXPECT_EQ(player_.getNumPlayingSources(), 1);
    player_.removeAllSources(false);
    EXPECT_EQ(player_.getNumPlayingSources(), 0);
}

// Ended voices leave the audio thread and are freed on the queue, also when no further
// cycle runs: one voice, and a burst of more than the hand-over list holds at half.
TEST_F(SNPlayerTest, EndedVoicesAreFreedAfterTheCyclesStop) {
    for (int burst : {1, 600}) {
        player_.setPolyphony(256);
        std::vector<std::weak_ptr<SNSource>> ended;
        for (int added = 0; added < burst;) {
            for (int i = 0; i < 200 && added < burst; ++i, ++added) {
                auto v = voice(uint32_t(added));
                ended.push_back(v);
                player_.addSource(std::move(v));
            }
            cycle();
            player_.stopSourcesWithTrackId(-1, -1, -1, -1, SNPlayer::kUrgencyRemove);
            cycle();
        }
        EXPECT_EQ(player_.getNumPlayingSources(), 0);
        EXPECT_TRUE(eventually([&] {
            return std::all_of(ended.begin(), ended.end(), [](const auto& v) { return v.expired(); });
        })) << burst;
    }
}

TEST_F(SNPlayerTest, AddingAVoiceWakesTheEngine) {
    testing::CallLog log;
    Sonnery::Components components;
    components.engine = std::make_shared<testing::FakeEngine>(log);
    components.router = std::make_shared<testing::SpyRouter>(log);
    components.recorder = std::make_shared<testing::SpyRecorder>(log);
    components.inputMonitor = std::make_shared<testing::SpyInputMonitor>(log);
    components.audiobus = std::make_shared<testing::SpyAudioBus>(log);
    components.interAppAudio = std::make_shared<testing::SpyInterAppAudio>(log);
    components.audioUnitExt = std::make_shared<testing::SpyAudioUnitExt>(log);
    testing::ManualScheduler scheduler;
    components.scheduleLater = scheduler.function();
    Sonnery root(components);
    ASSERT_TRUE(root.idle());
    root.player().addSource(voice());
    EXPECT_FALSE(root.idle());
}

// A cross-faded loop is a chain of voices; each next pass is made off the audio thread
// before it is needed, so the render cycles allocate nothing. Each cycle follows the work the
// last one queued, as a device's cycles do on a machine that keeps up.
TEST_F(SNPlayerTest, CrossFadedLoopChainsPassesWithoutAllocatingOnTheAudioThread) {
    auto first = testing::makeVoice(crossFadedSound(2048), bus_);
    player_.addSource(first);
    size_t allocations = cycle();
    ASSERT_TRUE(eventually([&] { return first->nextSustainPassReady(); }));
    std::set<uint32_t> passes;
    for (int i = 0; i < 80; ++i) {
        player_.waitForQueuedTasksForTesting();
        allocations += cycle();
        const uint16_t playing = player_.getNumPlayingSources();
        ASSERT_GE(playing, 1) << "cycle " << i;
        ASSERT_LE(playing, 2) << "cycle " << i;
        for (uint32_t id : player_.getSourceIdsForTrackId(-1, -1, -1))
            passes.insert(id);
        const float* left = bus_->getBufferForChannel(0);
        for (uint32_t f = 0; f < kBlock; ++f)
            ASSERT_GE(left[f], 0.45f) << "no gap: cycle " << i << " frame " << f;
    }
    EXPECT_GE(passes.size(), 12u); // a new pass every 5 cycles
    EXPECT_EQ(allocations, 0u);
}

// Offline (a mixdown) the render outruns the queue that prepares passes ahead; a held note
// still loops on without a gap when that queue runs nothing at all.
TEST_F(SNPlayerTest, RenderingOfflineChainsCrossFadedPassesWithoutTheQueue) {
    player_.setBackgroundCaching(false);
    platform::pauseRealtimeDrainingForTesting(true);
    const std::shared_ptr<void> drainAgain(nullptr, [](void*) { platform::pauseRealtimeDrainingForTesting(false); });
    auto first = testing::makeVoice(crossFadedSound(2048), bus_);
    player_.addSource(first);
    std::set<uint32_t> passes;
    for (int i = 0; i < 80; ++i) {
        cycle();
        for (uint32_t id : player_.getSourceIdsForTrackId(-1, -1, -1))
            passes.insert(id);
        const float* left = bus_->getBufferForChannel(0);
        for (uint32_t f = 0; f < kBlock; ++f)
            ASSERT_GE(left[f], 0.45f) << "no gap: cycle " << i << " frame " << f;
    }
    EXPECT_GE(passes.size(), 12u);
}

TEST_F(SNPlayerTest, LatePassStartsAsSoonAsItIsMade) {
    auto first = testing::makeVoice(crossFadedSound(1024), bus_);
    platform::pauseRealtimeDrainingForTesting(true); // the queue gets nothing from the audio thread
    player_.addSource(first);
    for (int i = 0; i < 5; ++i)
        cycle(); // past the in trigger
    EXPECT_FALSE(first->nextSustainPassReady());
    EXPECT_EQ(player_.getNumPlayingSources(), 1);
    platform::pauseRealtimeDrainingForTesting(false);
    ASSERT_TRUE(eventually([&] { return player_.getSourceIdsForTrackId(-1, -1, -1).size() == 2; }));
    cycle();
    EXPECT_EQ(player_.getNumPlayingSources(), 2);
}

// The next pass of a streamed hard loop needs a cache of its own at the in point: it is
// taken from the sound's pool on the cache queue, not on the audio thread.
TEST_F(SNPlayerTest, StreamedLoopPassGetsItsCacheOffTheAudioThread) {
    auto sound = makeStreamedSound(3000);
    sound->setSustainInPoint(500);
    sound->setSustainInTrigger(600);
    sound->setSustainOutTrigger(2000);
    sound->setSustainEnabled(true);
    auto first = testing::makeVoice(sound, bus_, 1500);
    ASSERT_EQ(sound->getCachesWithOwnerId(0).size(), 1u);
    player_.addSource(first);
    size_t allocations = cycle();
    ASSERT_TRUE(eventually([&] { return first->nextSustainPassReady(); }));
    EXPECT_GE(sound->getCachesWithOwnerId(0).size(), 2u); // the passes' own
    allocations += cycle();                               // reaches the loop end at 2000 and hands over
    EXPECT_FALSE(plays(first));
    allocations += cycle();
    ASSERT_EQ(player_.getNumPlayingSources(), 1);
    const auto ids = player_.getSourceIdsForTrackId(-1, -1, -1);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_NE(*ids.begin(), first->sourceId());
    EXPECT_EQ(allocations, 0u);
}

TEST_F(SNPlayerTest, AFailingFileStopsOnlyItsOwnCache) {
    WavLayout layout;
    layout.channels = 2;
    auto streamed = [&](const std::string& name) {
        const auto path = home_.path() / name;
        testing::writeWav(path, layout, 10 * 44100, [](uint64_t, uint32_t) { return 0.25; });
        auto sound = std::make_shared<SNSound>();
        sound->setAutoReadWriteTempo(false);
        EXPECT_TRUE(sound->setAudioFile(path.string()));
        sound->setCachingRequired(true);
        return std::make_pair(sound, path);
    };
    auto [broken, brokenPath] = streamed("broken.wav");
    auto [healthy, healthyPath] = streamed("healthy.wav");
    auto brokenVoice = testing::makeVoice(broken, bus_, 0);
    auto healthyVoice = testing::makeVoice(healthy, bus_, 0);
    player_.addSource(brokenVoice);
    player_.addSource(healthyVoice);
    cycle();
    std::filesystem::remove(brokenPath);
    broken->closeFile(); // every further fill of its cache fails

    // Well past what the healthy cache held when the other file failed, in real time.
    for (int i = 0; i < 300; ++i) {
        cycle();
        std::this_thread::sleep_for(std::chrono::microseconds(5800));
    }
    ASSERT_TRUE(plays(healthyVoice));
    const float* left = bus_->getBufferForChannel(0);
    EXPECT_GT(*std::max_element(left, left + kBlock), 0.1f);
}

} // namespace
} // namespace tonaro
