// Play sounds from its first block whenever it is pressed: also right after a mixdown or a stop,
// each of which wakes the engine into a silence check, and while that check decides to idle.
// And the notes that a playback left queued in a synth without a block to take them end with the
// next mixdown's sound-off: that mixdown is the one made at rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Model/Audio/Sequencer.h"
#include "Model/Project/MidiTrack.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "tests/Model/Audio/AppMixdownTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectName = "Play after mixdown.tqp";
constexpr uint32_t kBeat = 48;
constexpr uint32_t kSongTicks = 4 * kBeat;
/** How far a playback runs before it is looked at or stopped: into the chord held from 0. */
constexpr int32_t kPlayedTicks = kBeat / 2;
constexpr int kPlayTimeoutMs = 20000;
/** Rounds of the cases that hold the race open, and of the one that meets it as it comes. */
constexpr int kHeldRounds = 3;
constexpr int kRounds = 10;

std::vector<uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/** One silence check held between its decision to idle and the idle, until a state is met. */
struct HeldSilenceCheck {
    enum State { kOff, kArmed, kHolding, kLeft };
    std::atomic<int> state{kOff};
    std::function<bool()> releaseWhen; // set while off or left

    void arm(std::function<bool()> until) {
        releaseWhen = std::move(until);
        state = kArmed;
    }
    bool reached(State s) const { return state.load() == s; }
    /** The hook is off: it was never taken, or its wait is over. */
    bool disarm() {
        int armed = kArmed;
        if (state.compare_exchange_strong(armed, kOff) || armed == kOff) return true;
        return testing::waitFor([this] { return reached(kLeft); }, kPlayTimeoutMs);
    }
};
HeldSilenceCheck gHeldCheck;

void holdTheSilenceCheck(Sonnery::IdleRaceStep step) { // audio thread
    if (step != Sonnery::IdleRaceStep::Decided) return;
    int armed = HeldSilenceCheck::kArmed;
    if (!gHeldCheck.state.compare_exchange_strong(armed, HeldSilenceCheck::kHolding)) return;
    testing::waitFor(gHeldCheck.releaseWhen, kPlayTimeoutMs);
    gHeldCheck.state = HeldSilenceCheck::kLeft;
}

class PlayAfterMixdownTest : public testing::AppMixdownTest {
protected:
    PlayAfterMixdownTest() : AppMixdownTest(kProjectName) {
        song().setLength(kSongTicks);
        song().setBitRate(24);
    }
    ~PlayAfterMixdownTest() override {
        Sequencer::sharedInstance().setPlaying(false);
        Sonnery::sharedInstance().setIdleRaceHookForTesting(nullptr);
        Sonnery::sharedInstance().setResumePrevented(false);
        EXPECT_TRUE(gHeldCheck.disarm()); // a held check reads the song
        gHeldCheck.releaseWhen = nullptr;
    }

    /** A synth track of the library's synth holding a chord from the song's start to its end. */
    SNBus& addChordTrack() {
        const std::shared_ptr<MidiTrack> track = addSynthTrackHolding({48, 55, 64}, kSongTicks);
        track->bus()->setLevelMetering(true);
        return *track->bus();
    }

    void play() {
        song().setCursor(0);
        Sequencer::sharedInstance().collectEndedRun();
        Sequencer::sharedInstance().setPlaying(true);
    }
    bool playedInto(int32_t ticks) {
        return testing::waitFor([&] { return song().cursor() >= ticks; }, kPlayTimeoutMs);
    }
};

TEST_F(PlayAfterMixdownTest, PlayPressedWhileTheSilenceCheckDecidesToIdleSoundsFromItsStart) {
    SNBus& bus = addChordTrack();
    Sonnery& root = Sonnery::sharedInstance();
    struct Case {
        const char* after;
        std::function<void()> step; // wakes the engine into a silence check
    } cases[] = {
        {"a mixdown", [this] { mixdownFile("before.wav", false); }},
        {"a stop",
         [this] {
             play();
             EXPECT_TRUE(playedInto(kPlayedTicks));
             Sequencer::sharedInstance().setPlaying(false);
         }},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < kHeldRounds; ++round) {
            SCOPED_TRACE(std::string("after ") + c.after + ", round " + std::to_string(round));
            c.step();
            song().setCursor(0);
            gHeldCheck.arm([this] { return song().cursor() >= kPlayedTicks; });
            root.setIdleRaceHookForTesting(holdTheSilenceCheck);
            root.setIdle(false); // the check after the step's, should that one have idled already
            ASSERT_TRUE(testing::waitFor([] { return !gHeldCheck.reached(HeldSilenceCheck::kArmed); },
                                         kPlayTimeoutMs))
                << "no silence check decided to idle";
            bus.resetLevels();
            play(); // the transport forbids idling and wakes the engine while the check holds
            ASSERT_TRUE(
                testing::waitFor([] { return gHeldCheck.reached(HeldSilenceCheck::kLeft); }, kPlayTimeoutMs));
            ASSERT_TRUE(playedInto(2 * kPlayedTicks));
            EXPECT_FALSE(root.idle()) << "the engine idles while the song plays";
            EXPECT_GT(bus.levels()[0], 0.0f) << "the chord played silent";
            Sequencer::sharedInstance().setPlaying(false);
            root.setIdleRaceHookForTesting(nullptr);
        }
    }
}

TEST_F(PlayAfterMixdownTest, NotesAPlaybackLeftQueuedEndWithTheNextMixdownsSoundOff) {
    addChordTrack();
    const std::vector<uint8_t> rest = bytesOf(mixdownFile("rest.wav", true));
    ASSERT_GT(std::count_if(rest.begin(), rest.end(), [](uint8_t b) { return b != 0; }), 1000);
    Sonnery& root = Sonnery::sharedInstance();
    for (int round = 0; round < kHeldRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A playback whose notes the synth only queues: the engine renders no block meanwhile.
        root.forceIdle();
        root.setResumePrevented(true);
        play();
        ASSERT_TRUE(playedInto(kPlayedTicks));
        Sequencer::sharedInstance().setPlaying(false);
        Sequencer::sharedInstance().collectEndedRun();
        root.setResumePrevented(false);
        EXPECT_TRUE(bytesOf(mixdownFile("after.wav", true)) == rest)
            << "the queued chord sounds in the mixdown";
    }
}

TEST_F(PlayAfterMixdownTest, TheMixdownAfterAPlaybackStartedRightAfterAMixdownIsTheOneAtRest) {
    SNBus& bus = addChordTrack();
    const std::vector<uint8_t> rest = bytesOf(mixdownFile("rest.wav", true));
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        bus.resetLevels();
        play(); // right after the mixdown, whose end woke the engine into a silence check
        ASSERT_TRUE(playedInto(kPlayedTicks));
        EXPECT_GT(bus.levels()[0], 0.0f) << "the chord played silent";
        Sequencer::sharedInstance().setPlaying(false);
        EXPECT_TRUE(bytesOf(mixdownFile("after.wav", true)) == rest);
    }
}

} // namespace
} // namespace tonaro
