#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Sonnery/Buses/SNBus.h"
#include "View/Common/GuiConstants.h"
#include "View/Mixer/ChannelView.h"
#include "View/Mixer/MixerView.h"
#include "platform/RunLoop.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/View/Mixer/MixerTestSupport.h"

namespace tonaro {
namespace {

constexpr int kMixerHeight = 385;
constexpr uint32_t kBlock = 512;

/** One block of a sine of `peak` played through a bus, so its meters have a level. */
void playBlock(SNBus& bus, float peak, double frequency) {
    std::vector<float> left(kBlock), right(kBlock);
    for (uint32_t i = 0; i < kBlock; ++i) {
        left[i] = peak * float(std::sin(2 * M_PI * frequency * i / 44100.0));
        right[i] = 0.5f * left[i];
    }
    bus.setLevelMetering(true);
    bus.resetLevels();
    bus.addStereoBuffer(left.data(), right.data(), kBlock, 1.0f);
    bus.render(kBlock);
}

/** The bottom rows of a frame (rows top first). */
platform::Image bottomRows(const platform::Image& frame, int rows) {
    platform::Image part(frame.width, rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < frame.width; ++x)
            std::copy_n(frame.at(x, frame.height - rows + y), 4, part.at(x, y));
    return part;
}

/** Fonts with their glyph texture, so the strips' labels draw. */
class MixerDrawing : public test::MixerFixture {
protected:
    MixerDrawing() { GuiConstants::sharedInstance().loadConstantsForScreen(0, &rig.root.textureManager()); }
    ~MixerDrawing() override { GuiConstants::sharedInstance().loadConstantsForScreen(0); }
    /** Waits for n more frames while the main queue runs. */
    bool pumpTicks(int n) {
        const int target = rig.ticks.ticks.load() + n;
        return platform::RunLoop::main().runUntil([&] { return rig.ticks.ticks.load() >= target; },
                                                  platform::Seconds(10));
    }
};

TEST_F(MixerDrawing, AFourTrackSongWithAMutedAndASoloedTrackAndPlayedMeters) {
    // The strips are made and their meters set while no frame is drawn.
    settleWithoutDrawing();
    testing::MetronomeKept::clickOnNoOutput(); // the output strip's click button is off
    const auto drums = addAudioTrack(), bass = addAudioTrack();
    const auto keys = addMidiTrack(), lead = addMidiTrack();
    drums->setName(std::string("Drums"));
    bass->setName(std::string("Bass"));
    keys->setName(std::string("Keys"));
    lead->setName(std::string("Lead"));
    bass->setMute(true);
    keys->setSolo(true);
    MixerView mixer(pixwell);
    mixer.setActions(recordingActions());
    mixer.setVisible(true);
    mixer.rootGroup()->finishAnimations();
    ASSERT_TRUE(
        test::waitFor([&] { return !MixerView::updatingTrackList() && mixer.channels().size() == 4; }));
    const float peaks[] = {0.9f, 0.5f, 0.25f, 0.05f};
    const std::shared_ptr<TrackTemplate> tracks[] = {drums, bass, keys, lead};
    for (int i = 0; i < 4; ++i)
        playBlock(*tracks[i]->bus(), peaks[i], 220.0 * (i + 1));
    for (const auto& strip : mixer.channels()) {
        strip->resetLevelBars();
        strip->updateLevels();
    }
    // Labels make their textures on the main queue while frames are drawn.
    settle();
    EXPECT_TRUE(pumpTicks(3));
    platform::RunLoop::main().runUntil([] { return false; }, platform::Seconds(0.7));
    EXPECT_TRUE(pumpTicks(2));
    const platform::Image frame = rig.readFrame();
    EXPECT_TRUE(test::matchesGolden(bottomRows(frame, kMixerHeight), "mixer_four_tracks.png", 8));
    mixer.rootGroup()->setVisible(false);
}

} // namespace
} // namespace tonaro
