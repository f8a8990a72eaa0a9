// A session with the four-band equaliser on the audio track of a song, in the app's window and
// driven by real X input: a gain knob dragged in the editor bends its curve, the app's undo and
// redo step the gain and the curve back and forth, the redone edit is heard in the mixdown, and
// after the app is quit and started again on its last project the song mixes down as before.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "tests/App/MixdownAnalysis.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/App/WindowedSessionFixture.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using test::Area;

// Places in the window (points from the upper left).
/** The template song's audio track's inspector: its inserts header and free slot. */
constexpr int kInsertsHeaderY = 237, kFreeInsertSlotY = 376;
/** The editor at its design size over the arrange view: its curve, and the fourth band's gain
    knob (its strip's centre, the knob's centre). */
constexpr Area kCurve{84, 198, 882, 234};
constexpr int kFourthGainX = 332, kFourthGainY = 558;
/** The value under that knob. */
constexpr Area kFourthGainValue{298, 584, 68, 12};
/** The toolbar's undo and redo buttons. */
constexpr int kUndoX = 449, kRedoX = 519, kEditY = 72;

/** Where the fourth band (250 Hz) boosts, and far above it. */
constexpr double kProbes[] = {250, 8000, 12000};
constexpr double kLeastBoostDb = 4, kLeftAloneDb = 0.5;
/** Two mixdowns of the same song: the same levels. */
constexpr double kSameDb = 0.05;
/** A picture the same as another: the share of its pixels that may differ. */
constexpr double kSameShare = 0.002;

class WindowedEqualiserSession : public test::WindowedSession {
protected:
    WindowedEqualiserSession() { shots = "windowed-equaliser-session"; }


    /** The app quit as a user's session ends it, and started again on the same home. */
    void restart() {
        ASSERT_TRUE(app->terminate(60)) << "the app did not quit\n" << app->log();
        app = std::make_unique<test::WindowedApp>(home.path());
        ASSERT_TRUE(app->findWindow()) << "no window appeared after the restart\n" << app->log();
        ASSERT_TRUE(test::waitFor(
            [&] {
                shown = app->capture();
                return shown && test::detailIn(*shown, {200, 425, 600, 100}) > 12;
            },
            test::kWindowLoadSeconds))
            << "the restarted app drew no browser\n"
            << app->log();
        if (shown) shown->writePng(test::shotPath("restarted", shots).string());
        // It opens on the last project with its browser showing.
        ASSERT_TRUE(stepChanges("restarted-browser-closed", test::kLowerHalf,
                                [&] { app->click(test::kBrowserCloseX, test::kBrowserCloseY); }));
    }

    /** The window once the area has stayed the same for half a second. */
    platform::Image settled(Area area) {
        std::optional<platform::Image> last = app->capture();
        auto unchangedSince = test::WindowClock::now();
        const auto deadline = unchangedSince + std::chrono::seconds(10);
        while (last && test::WindowClock::now() - unchangedSince < std::chrono::milliseconds(500) &&
               test::WindowClock::now() < deadline) {
            std::optional<platform::Image> next = app->capture();
            if (!next) break;
            if (test::differingShare(*next, *last, area) > 0) unchangedSince = test::WindowClock::now();
            last = std::move(next);
        }
        return last ? *last : platform::Image(0, 0);
    }

    /** Clicks and waits until the band's gain reads as in `expected` and the curve is flat or
        bent as `bent` says (a bent curve may show the band's handle or not); keeps the shot. */
    bool gainBecomes(const char* name, int x, int y, const platform::Image& expected, const platform::Image& flat,
                     bool bent) {
        app->click(x, y);
        const bool same = test::waitFor(
            [&] {
                shown = app->capture();
                if (!shown || test::differingShare(*shown, expected, kFourthGainValue) >= kSameShare) return false;
                const double fromFlat = test::differingShare(*shown, flat, kCurve);
                return bent ? fromFlat > 0.005 : fromFlat < kSameShare;
            },
            test::kWindowStepSeconds);
        if (shown) shown->writePng(test::shotPath(name, shots).string());
        return same;
    }

    std::vector<double> mixedDownLevels() {
        const fs::path mixdown = mixDownSong();
        if (mixdown.empty()) return {};
        return test::levelsAt(mixdown, kProbes);
    }
};

TEST_F(WindowedEqualiserSession, AnEditUndoneAndRedoneIsKeptAndSoundsTheSameAfterARestart) {
    startOnNoise();
    if (!app || HasFatalFailure()) return;
    const std::vector<double> without = mixedDownLevels();
    ASSERT_EQ(without.size(), std::size(kProbes));
    ASSERT_TRUE(stepChanges("browser-closed", test::kLowerHalf,
                            [&] { app->click(test::kBrowserCloseX, test::kBrowserCloseY); }));
    insertEqualiser(kInsertsHeaderY, kFreeInsertSlotY);
    if (HasFatalFailure()) return;
    const platform::Image flat = settled(kCurve);

    // The band's gain dragged up bends the curve; undo flattens it, redo bends it again.
    ASSERT_TRUE(stepChanges("gain-raised", kCurve,
                            [&] { app->drag(kFourthGainX, kFourthGainY, kFourthGainX, kFourthGainY - 60); }))
        << "the curve did not follow the gain knob\n"
        << app->log();
    const platform::Image boosted = settled(kCurve);
    boosted.writePng(test::shotPath("boosted", shots).string());
    ASSERT_TRUE(gainBecomes("undone", kUndoX, kEditY, flat, flat, false)) << "the undo left the gain raised\n"
                                                                          << app->log();
    ASSERT_TRUE(gainBecomes("redone", kRedoX, kEditY, boosted, flat, true)) << "the redo did not raise the gain again\n"
                                                                            << app->log();

    const std::vector<double> before = mixedDownLevels();
    ASSERT_EQ(before.size(), std::size(kProbes));
    const std::vector<double> gains = test::gainsOver(without, before);
    const std::string heard = test::gainsText(kProbes, gains);
    EXPECT_GT(gains[0], kLeastBoostDb) << "the redone band: " << heard;
    EXPECT_NEAR(gains[1], 0, kLeftAloneDb) << "far above the band: " << heard;

    // Quit and started again, the app brings the song back; its mixdown is the one before.
    restart();
    if (HasFatalFailure()) return;
    const std::vector<double> after = mixedDownLevels();
    ASSERT_EQ(after.size(), std::size(kProbes));
    for (std::size_t i = 0; i < std::size(kProbes); ++i)
        EXPECT_NEAR(after[i], before[i], kSameDb) << "at " << kProbes[i] << " Hz after the restart: "
                                                  << test::gainsText(kProbes, test::gainsOver(without, after));
}

} // namespace
} // namespace tonaro
