/*
 * Plays preview files through a headless engine and checks when a preview counts as playing, how
 * it ends and what is told about it. PreviewRig joins the engine, a bus and the player, and writes
 * the sound files into a temporary home. Tests move the stepped clock past a file's length and
 * then drain the main loop, since the end of a preview is handled there. Endings are counted
 * through the previewPlayerStopped notice, and files that cannot be played also through the popups
 * shown.
 */
#include "Model/Audio/AudioFilePlayer.h"

#include <gtest/gtest.h>

#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Sonnery.h"
#include "platform/RunLoop.h"
#include "tests/Model/Audio/TransportTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/Model/ViewModels/RecordingPopupPresenter.h"
#include "tests/support/ReadsWithoutBlocking.h"
#include "tests/support/Watchdog.h"

namespace tonaro {
namespace {

struct PreviewRig {
    // The shared engine is made before the rig's: made later (as the shared controller an earlier
    // case left answers the rig's output notice), it would be the root made last, and the rig's
    // player would not be woken for the preview.
    Sonnery& shared = Sonnery::sharedInstance();
    testing::TempHome home;
    testing::SteppedClock clock;
    testing::HeadlessEngine engine;
    std::shared_ptr<SNBus> bus = std::make_shared<SNBus>();
    // Declared after the engine and the bus it is given, so it is destroyed before them.
    AudioFilePlayer preview{engine.root.get(), bus};

    /** A WAV file of `seconds` at 44.1 kHz. */
    std::string file(double seconds) {
        auto sound = testing::makeLoadedSound(home, uint32_t(seconds * 44100));
        return sound->path();
    }
    // Counts the player's sources for track 0, under which previews are found. It is 1 during a
    // preview and 0 after it.
    size_t voices() const { return engine.root->player().getSourceIdsForTrackId(0, -1, -1).size(); }
};

TEST(AudioFilePlayer, PlaysOneFileAtATimeThroughTheEngine) {
    PreviewRig rig;
    testing::NoticeCounter stopped("previewPlayerStopped");
    EXPECT_FLOAT_EQ(rig.preview.volume(), 0.6f);
    const std::string a = rig.file(1.0), b = rig.file(1.0);
    rig.preview.play(a);
    EXPECT_TRUE(rig.preview.playing());
    EXPECT_EQ(rig.preview.path(), a);
    EXPECT_EQ(rig.voices(), 1u);
    rig.preview.play(b); // replaces the first
    EXPECT_EQ(rig.voices(), 1u);
    EXPECT_EQ(rig.preview.path(), b);
    // Replacing a running preview is not an ending: the notice is posted only when nothing plays
    // afterwards.
    EXPECT_EQ(stopped.count(), 0);

    rig.preview.play(std::string());
    EXPECT_FALSE(rig.preview.playing());
    EXPECT_FALSE(rig.preview.path().has_value());
    EXPECT_EQ(rig.voices(), 0u);
    EXPECT_EQ(stopped.count(), 1);
    rig.preview.play(std::nullopt); // nothing plays: no notice
    EXPECT_EQ(stopped.count(), 1);
    // Unlike play without a path, stop posts the notice even when nothing is playing.
    rig.preview.stop(); // always tells
    EXPECT_EQ(stopped.count(), 2);
}

TEST(AudioFilePlayer, EndsAtTheEndOfTheFileAndAtOnceForAnUnreadableFile) {
    PreviewRig rig;
    testing::NoticeCounter stopped("previewPlayerStopped");
    rig.preview.play(rig.file(0.5));
    // The file lasts 0.5 s: at 0.4 s it still plays, and at 0.6 s it has ended.
    rig.clock.advanceNanos(400'000'000);
    platform::MainLoop::drain();
    EXPECT_TRUE(rig.preview.playing());
    rig.clock.advanceNanos(200'000'000);
    platform::MainLoop::drain();
    EXPECT_FALSE(rig.preview.playing());
    EXPECT_EQ(stopped.count(), 1);

    const size_t before = rig.voices();
    rig.preview.play((rig.home.path() / "missing.wav").string());
    // The failed preview still counts as playing here. Its end comes through the main loop, so a
    // caller gets the notice after play has returned and not from within it.
    EXPECT_TRUE(rig.preview.playing());
    EXPECT_EQ(rig.voices(), before); // nothing to play
    platform::MainLoop::drain();
    EXPECT_FALSE(rig.preview.playing());
    EXPECT_EQ(stopped.count(), 2);
}

TEST(AudioFilePlayer, APreviewOfWhatIsNoRegularFileEndsAtOnceAndIsToldNamingIt) {
    PreviewRig rig;
    testing::RecordingPopupPresenter popups;
    PopupPresenter* const previous = PopupPresenter::install(&popups);
    testing::NoticeCounter stopped("previewPlayerStopped");
    int ended = 0;
    for (const auto& shape : testing::noRegularFiles()) {
        SCOPED_TRACE(shape.what);
        const std::filesystem::path odd = rig.home.path() / (std::string(shape.name) + ".wav");
        ASSERT_TRUE(shape.place(odd));
        {
            // Its scope covers the play call alone, so opening the odd file must not block the
            // caller.
            testing::Watchdog watchdog(20, std::string("the preview waited on ") + shape.what);
            rig.preview.play(odd.string());
        }
        EXPECT_EQ(rig.voices(), 0u);
        platform::MainLoop::drain();
        EXPECT_FALSE(rig.preview.playing());
        // Each shape adds exactly one notice and one popup, so a single counter serves for both.
        EXPECT_EQ(stopped.count(), ++ended);
        ASSERT_EQ(popups.shown().size(), size_t(ended));
        EXPECT_EQ(popups.shown().back().text, odd.filename().string() + " cannot be played: it is not a readable audio file.");
    }
    rig.preview.play((rig.home.path() / "missing.wav").string());
    EXPECT_EQ(popups.shown().size(), size_t(ended)) << "a file gone meanwhile ends silently, as before";
    // popups is a local object, so the earlier presenter has to be back in place before it is
    // destroyed.
    PopupPresenter::install(previous);
}

} // namespace
} // namespace tonaro
