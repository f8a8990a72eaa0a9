// A mixdown's transport stopped before the render's end: by a stop from outside (a project load,
// the app's end), which cancels the mixdown and tells the user, or by the user's Cancel, which
// cancels it untold; and a load's stop that comes while the mixdown starts, before its transport
// plays, which the start sees and answers by not starting.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Model/Audio/Mixdown.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Project/SoundLane.h"
#include "tests/Model/Audio/MixdownTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/PopupRecorder.h"
#include "tests/support/QueuedWork.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kBar = 192;
constexpr const char* kStoppedTitle = "Mixdown Stopped";
constexpr const char* kFileName = "Song.wav";

/** A song of one audio track and four bars, mixed down by a rig whose playback thread waits
    in its first pause; the popups and the mixdown's blocks recorded. */
struct HeldMixdown : testing::MixdownRig {
    HeldMixdown() {
        popups.install();
        song.setLength(4 * kBar);
        testing::appendTrack<SoundLane>(song);
        mixdown.setFinishBlock([this] { ++finished; });
        mixdown.setCancelBlock([this] { ++cancelled; });
        mixdown.setPath((home.path() / kFileName).string());
        forgetUnfinishedMixdown();
    }
    /** The name kept for the next start outlives the rig's settings. */
    ~HeldMixdown() { forgetUnfinishedMixdown(); }
    void forgetUnfinishedMixdown() { settings.setObject(std::string(), Mixdown::kUnfinishedMixdownKey); }
    fs::path tempPath() const { return parts.files.tempDir() / kFileName; }
    /** Whether the user is told of the stopped mixdown: now, and at the next start. */
    bool toldStopped() {
        EXPECT_TRUE(testing::deliverQueuedWork()); // the popup is shown from the main queue
        const std::vector<std::string> titles = popups.shownTitles();
        const bool shown = std::find(titles.begin(), titles.end(), kStoppedTitle) != titles.end();
        const bool kept = settings.getStringForKey(Mixdown::kUnfinishedMixdownKey) == kFileName;
        EXPECT_EQ(shown, kept) << "told now " << shown << ", kept for the next start " << kept;
        return shown;
    }

    testing::PopupRecorder popups;
    int finished = 0, cancelled = 0;
};

TEST(MixdownStop, AStopFromOutsideIsToldAndTheUsersCancelIsNot) {
    const struct {
        const char* stopper;
        std::function<void(HeldMixdown&)> stop;
        bool told;
    } cases[] = {
        {"a project load", [](HeldMixdown& rig) { rig.sequencer->setPlaying(false); }, true},
        {"the user's Cancel", [](HeldMixdown& rig) { rig.mixdown.cancel(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopper);
        HeldMixdown rig;
        ASSERT_EQ(rig.mixdown.start(), Mixdown::StartOutcome::Started);
        ASSERT_TRUE(rig.sequencer->playing());
        c.stop(rig);
        EXPECT_FALSE(rig.mixdown.running());
        EXPECT_FALSE(rig.sequencer->playing());
        EXPECT_EQ(rig.cancelled, 1);
        EXPECT_EQ(rig.finished, 0);
        EXPECT_FALSE(fs::exists(rig.tempPath()));
        EXPECT_EQ(rig.toldStopped(), c.told);
    }
}

TEST(MixdownStop, ALoadsStopThatComesWhileTheMixdownStartsKeepsItFromStarting) {
    HeldMixdown rig;
    const int32_t cursor = 3 * kBar;
    rig.song.setCursor(cursor);
    // The load begins right after the start looked: it finds the transport stopped, and the
    // mixdown's transport plays after it.
    rig.parts.projectLoading = [&] {
        rig.sequencer->setPlaying(false);
        return false;
    };
    EXPECT_EQ(rig.mixdown.start(), Mixdown::StartOutcome::ProjectLoading);
    EXPECT_FALSE(rig.mixdown.running());
    EXPECT_FALSE(rig.sequencer->playing()) << "the mixdown plays the song the load replaces";
    EXPECT_FALSE(fs::exists(rig.tempPath()));
    EXPECT_EQ(rig.song.cursor(), cursor);
    EXPECT_EQ(rig.finished + rig.cancelled, 0);
    EXPECT_FALSE(rig.toldStopped());

    rig.parts.projectLoading = [] { return false; };
    EXPECT_EQ(rig.mixdown.start(), Mixdown::StartOutcome::Started) << "a start after the load";
    rig.mixdown.cancel();
}

} // namespace
} // namespace tonaro
