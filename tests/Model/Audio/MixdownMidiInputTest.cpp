// A MIDI keyboard played while an offline mixdown starts and renders, through the app's MIDI input
// to the armed track that listens to it: the file is the one made without the notes, and the
// keyboard plays the track again once the mixdown has ended. And a short tap sounds however late
// the engine's first block after it comes.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Model/Audio/Mixdown.h"
#include "Model/IO/MidiIO.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Keyboard.h"
#include "Model/ViewModels/Settings.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/HostTime.h"
#include "tests/Model/Audio/AppMixdownTestSupport.h"
#include "tests/Model/File/AudioFixtures.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectName = "Keyboard during mixdown.tqp";
constexpr uint32_t kBar = 192;
/** Long enough that the render still runs when the second keys arrive. */
constexpr uint32_t kSongTicks = 32 * kBar;
constexpr uint32_t kRate = 44100;
constexpr uint32_t kInstr = 9501;
constexpr uint32_t kAnyPort = MidiIO::kAnyPort;
constexpr int kNoteTimeoutMs = 10000;
/** Bounds a held render should the case fail while it holds. */
constexpr int kHoldTimeoutMs = 120000;
/** Taps through the MIDI input: one of every three blocks that start voices checks for overdue
    releases. */
constexpr int kTaps = 12;
/** How long the engine is held after a tap: longer than the shortest release, 10 ms. */
constexpr double kHeldSeconds = 0.05;

std::vector<uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::shared_ptr<MidiEvent> key(int32_t type, uint8_t note) {
    auto event = std::make_shared<MidiEvent>();
    event->setType(type);
    event->setKey(note);
    event->setValue(type == MidiEvent::kNoteOn ? 110 : 0);
    event->setChannel(1);
    return event;
}

/** An insert that passes its bus through. Armed, it holds the thread that renders in the block after
    the next it renders, until let go: a render surely runs meanwhile. */
class RenderHold final : public SNEffectTemplate {
public:
    void arm() {
        blocksToPass_ = 1;
        state_ = kArmed;
    }
    bool holding() const { return state_.load() == kHolding; }
    void letGo() { state_ = kOff; }
    void renderBuffer(float** /*buffer*/, uint32_t /*length*/) override {
        if (state_.load() != kArmed || blocksToPass_.fetch_sub(1) > 0) return;
        int armed = kArmed;
        if (!state_.compare_exchange_strong(armed, kHolding)) return;
        testing::waitFor([this] { return state_.load() != kHolding; }, kHoldTimeoutMs);
    }

private:
    enum State { kOff, kArmed, kHolding };
    std::atomic<int> state_{kOff};
    std::atomic<int> blocksToPass_{0};
};

class MixdownMidiInputTest : public testing::AppMixdownTest {
protected:
    MixdownMidiInputTest() : AppMixdownTest(kProjectName) {}
    ~MixdownMidiInputTest() override {
        Sonnery::sharedInstance().setResumePrevented(false); // a tap's hold, should it have failed
        MidiIO::sharedInstance().setDelegate(nullptr);
    }

    /** An armed sampler track with a sparse melody, listening to every MIDI input. Its sound
        loops from its middle on: a key sounds until it is released. */
    void buildSong() {
        const fs::path tone = home.path() / "Tone.wav";
        testing::writeFixtureWav(tone, kRate, 1, kRate / 4);
        track_ = addSamplerTrackPlaying(kInstr, tone);
        ASSERT_TRUE(track_);
        auto region = testing::makeRegion<MidiRegion>(0, kSongTicks);
        for (uint32_t tick = 0; tick < kSongTicks; tick += kBar) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(tick);
            note->setLength(kBar / 8);
            note->setKey(60);
            note->setVelocity(80);
            region->addNote(note);
        }
        track_->addRegion(region);
        track_->setArmed(true);
        song().setLength(kSongTicks);
        song().setBitRate(24);
        song().calculateEventsAndNotify(true);
        Keyboard::sharedInstance().setTransposition(0);   // the keys sound as played
        TrackMediator::sharedInstance().activateMidiIO(); // as the app's start makes it the input's delegate
        loadSongInstruments(); // a key played while the instrument loads sounds nowhere
        const std::shared_ptr<SNSound> sound = track_->instr()->getSampleAtIndex(0)->sound();
        sound->setSustainFadeDuration(0);
        sound->setSustainInPoint(kRate / 8);
        sound->setSustainInTrigger(kRate / 8);
        sound->setSustainOutTrigger(kRate / 4 - 1);
        sound->setSustainEnabled(true);
    }

    /** A key played through the MIDI input sounds on the track until it is released. */
    static void expectTheKeyboardPlays(const char* when) {
        SNPlayer& player = Sonnery::sharedInstance().player();
        ASSERT_TRUE(testing::waitFor([&] { return player.getNumPlayingSources() == 0; }, kNoteTimeoutMs))
            << when;
        MidiIO::sharedInstance().midiIn(key(MidiEvent::kNoteOn, 72), kAnyPort);
        EXPECT_TRUE(testing::waitFor([&] { return player.getNumPlayingSources() > 0; }, kNoteTimeoutMs))
            << when;
        MidiIO::sharedInstance().midiIn(key(MidiEvent::kNoteOff, 72), kAnyPort);
        EXPECT_TRUE(testing::waitFor([&] { return player.getNumPlayingSources() == 0; }, kNoteTimeoutMs))
            << when;
    }

    /** Two keys played through the MIDI input, each pressed and released. */
    static void playTwoKeys() {
        MidiIO& io = MidiIO::sharedInstance();
        for (const uint8_t note : {72, 79}) {
            io.midiIn(key(MidiEvent::kNoteOn, note), kAnyPort);
            io.midiIn(key(MidiEvent::kNoteOff, note), kAnyPort);
        }
    }

    std::shared_ptr<MidiTrack> track_;
};

TEST_F(MixdownMidiInputTest, ShortTapsSoundWhenTheirFirstBlockComesAfterTheirRelease) {
    buildSong();
    if (HasFatalFailure()) return;
    track_->setReleaseDuration(0.0f); // the shortest release
    SNBus& bus = *track_->bus();
    bus.setLevelMetering(true);
    Sonnery& root = Sonnery::sharedInstance();
    SNPlayer& player = root.player();
    MidiIO& io = MidiIO::sharedInstance();
    for (int tap = 0; tap < kTaps; ++tap) {
        SCOPED_TRACE("tap " + std::to_string(tap));
        ASSERT_TRUE(testing::waitFor([&] { return player.getNumPlayingSources() == 0; }, kNoteTimeoutMs));
        // The engine idle and held, as a busy machine or a sound card leaves it: the first block
        // comes once the tap's release is over by the clock.
        root.forceIdle();
        root.setResumePrevented(true);
        bus.resetLevels();
        io.midiIn(key(MidiEvent::kNoteOn, 72), kAnyPort);
        io.midiIn(key(MidiEvent::kNoteOff, 72), kAnyPort);
        const double released = platform::monotonicSeconds();
        ASSERT_TRUE(testing::waitFor([&] { return platform::monotonicSeconds() - released > kHeldSeconds; },
                                     kNoteTimeoutMs));
        root.setResumePrevented(false);
        root.setIdle(false);
        // Played and ended, or taken out unplayed: no voice waits or plays any more.
        ASSERT_TRUE(testing::waitFor([&] { return !player.isSourcePlayingWithTrackId(-1, -1, -1, -1); },
                                     kNoteTimeoutMs))
            << "the tap hangs";
        EXPECT_GT(bus.levels()[0], 0.0f) << "the tap made no sound";
    }
}

TEST_F(MixdownMidiInputTest, KeysPlayedWhileAMixdownRendersStayOutOfItsFile) {
    buildSong();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Settings::sharedInstance().midiInOnlyForArmedTracks());
    const auto hold = std::make_shared<RenderHold>();
    hold->setEnabled(true);
    track_->bus()->addEffect(hold);
    const std::shared_ptr<void> letGo(nullptr, [&](void*) { hold->letGo(); });
    expectTheKeyboardPlays("before the mixdown");
    if (HasFailure()) return;
    const std::vector<uint8_t> without = bytesOf(mixdownFile("Without.wav", false));
    ASSERT_GT(without.size(), 1000u);

    Mixdown& mixdown = Mixdown::sharedInstance();
    std::atomic<bool> finished{false};
    mixdown.setFinishBlock([&] { finished = true; });
    const fs::path path = home.path() / "With keys.wav";
    mixdown.setPath(path.string());
    mixdown.setRangeEnabled(false);
    mixdown.setTailEnabled(false);
    hold->arm();
    ASSERT_EQ(mixdown.start(), Mixdown::StartOutcome::Started);
    // At once, while the playback thread prepares the render, and again while it is held in a block.
    playTwoKeys();
    ASSERT_TRUE(testing::waitFor([&] { return hold->holding(); }, kMixdownTimeoutMs))
        << "the render did not come to its second block";
    ASSERT_GT(mixdown.renderedFrames(), 0u);
    ASSERT_TRUE(mixdown.running());
    playTwoKeys();
    hold->letGo();
    ASSERT_TRUE(testing::waitFor([&] { return finished && !mixdown.running(); }, kMixdownTimeoutMs));
    const std::vector<uint8_t> with = bytesOf(path);
    EXPECT_EQ(with.size(), without.size());
    EXPECT_TRUE(with == without) << "the keys are in the file";

    expectTheKeyboardPlays("once the mixdown has ended");
}

} // namespace
} // namespace tonaro
