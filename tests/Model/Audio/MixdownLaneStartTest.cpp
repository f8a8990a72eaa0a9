// A mixdown follows the song's lanes from its first sample: one started with the cursor at the
// song's start, where setting the cursor applies nothing, writes the file of one started after
// the cursor stood elsewhere. And each mixdown to one name is read back as the one it wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Model/Audio/AutomationTypeTable.h"
#include "Model/Audio/Automator.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/TrackMediator.h"
#include "Sonnery/Effects/SNFilter.h"
#include "tests/Model/Audio/AppMixdownTestSupport.h"
#include "tests/Model/File/AudioFixtures.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

constexpr const char* kProjectName = "Lanes from the start.tqp";
constexpr uint32_t kBeat = 48;
constexpr uint32_t kSongTicks = 2 * kBeat;
/** A step of the last bit either way: the two renders may round apart, no more. */
constexpr int32_t kSameWithin = 2;
constexpr int kSynthCutoffParam = 66;
constexpr uint32_t kFilterFrequencyParam = 124;

/** The largest difference of two 24-bit renders; the full scale when their lengths differ. */
int32_t largestDifference(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    if (a.size() != b.size()) return 1 << 23;
    int32_t largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

int32_t peakOf(const std::vector<int32_t>& samples) {
    int32_t peak = 0;
    for (const int32_t s : samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

class MixdownLaneStartTest : public testing::AppMixdownTest {
protected:
    MixdownLaneStartTest() : AppMixdownTest(kProjectName) {}

    /** A synth track holding a chord through the song. */
    std::shared_ptr<MidiTrack> addChordTrack() {
        song().setLength(kSongTicks);
        song().setBitRate(24);
        return addSynthTrackHolding({48, 55, 64}, kSongTicks);
    }

    /** A lane of one point at the song's start, read as playback reads it. */
    void addLane(float value, uint32_t type, int32_t target) {
        Automator& store = song().automator();
        ASSERT_TRUE(
            store.writeValue(value, 0, Automator::getDefaultCurveForType(type), type, target, false, false));
        store.setMode(Automator::kModeRead, target);
    }

    /** The song's file with its control set to its own value first, and the cursor at `cursor`. */
    std::vector<int32_t> mixdownFrom(int32_t cursor, const std::function<void()>& touchControl,
                                     const std::string& name) {
        song().setCursor(cursor);
        touchControl(); // as a user does: the knob or fader away from the lane
        return testing::read24BitSamples(mixdownFile(name, false));
    }
};

TEST_F(MixdownLaneStartTest, AMixdownFromTheSongsStartPlaysEveryLaneFromItsFirstSample) {
    struct Case {
        const char* lane;
        /** Adds the lane to the track; answers how the control is set to its own value. */
        std::function<std::function<void()>(MidiTrack&)> build;
    };
    const Case cases[] = {
        {"a synth parameter's",
         [this](MidiTrack& track) -> std::function<void()> {
             const uint16_t number = track.trackNumber();
             addLane(0.1f, TrackMediator::getAutomationTypeForSynthelleParam(kSynthCutoffParam),
                     int32_t(number) * 100);
             return [number] {
                 TrackMediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(number, kSynthCutoffParam,
                                                                                    1.0f, false, false);
             };
         }},
        {"the track volume's",
         [this](MidiTrack& track) -> std::function<void()> {
             const uint16_t number = track.trackNumber();
             addLane(0.25f, AutomationTypeTable::kVolume, int32_t(number) * 100);
             return [number] {
                 TrackMediator::setTrackNumberVolumeWriteOnlyIfChanged(number, 1.0f, false, false);
             };
         }},
        {"an insert effect's",
         [this](MidiTrack& track) -> std::function<void()> {
             auto filter = std::make_shared<SNFilter>();
             filter->setEnabled(true);
             EffectMediator::addEffect(filter, 0, track.bus().get(), false);
             const int32_t target = EffectMediator::getTargetId(filter.get());
             addLane(0.1f, EffectMediator::getAutomationTypeForParam(kFilterFrequencyParam), target);
             return [filter] { filter->setFrequency(1.0f); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lane) + " lane");
        project.clearAllButUndos();
        const std::shared_ptr<MidiTrack> track = addChordTrack();
        ASSERT_TRUE(track);
        const std::function<void()> touchControl = c.build(*track);
        if (HasFatalFailure()) return;
        const std::vector<int32_t> moved = mixdownFrom(kBeat, touchControl, "moved.wav");
        ASSERT_GT(moved.size(), 1000u);
        ASSERT_GT(peakOf(moved), 1 << 12) << "the chord is silent";
        const std::vector<int32_t> atStart = mixdownFrom(0, touchControl, "at the start.wav");
        const int32_t difference = largestDifference(atStart, moved);
        EXPECT_LE(difference, kSameWithin)
            << "the mixdown started with the cursor at the start differs by "
            << 20.0 * std::log10(std::max(difference, 1) / double(1 << 23)) << " dBFS";
    }
}

TEST_F(MixdownLaneStartTest, ASecondMixdownToOneNameIsReadBackAsTheSongItRendered) {
    const std::shared_ptr<MidiTrack> track = addChordTrack();
    ASSERT_TRUE(track);
    const std::vector<int32_t> playing = testing::read24BitSamples(mixdownFile("Round.wav", false));
    ASSERT_GT(peakOf(playing), 1 << 12) << "the chord is silent";
    ASSERT_TRUE(TrackMediator::setTrackNumberMuteWrite(track->trackNumber(), true, false));
    const std::vector<int32_t> muted = testing::read24BitSamples(mixdownFile("Round.wav", false));
    ASSERT_EQ(muted.size(), playing.size());
    EXPECT_EQ(peakOf(muted), 0) << "the muted track sounds in the second file";
}

} // namespace
} // namespace tonaro
