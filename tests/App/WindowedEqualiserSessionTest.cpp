// A session with the four-band equaliser on the audio track of a song, in the app's window and
// driven by real X input: a gain knob dragged in the editor bends its curve, the app's undo and
// redo step the gain and the curve back and forth, the redone edit is heard in the mixdown; a
// lane for another band's gain is chosen in the automation editor's type list and drawn with the
// mouse; a further edit is made in the editor, and the app quit with the editor still open keeps
// it: started again on its last project, the song mixes down with it.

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
/** The redo button's arrow: dim while there is nothing to redo. */
constexpr Area kRedoArrow{kRedoX - 12, kEditY - 7, 24, 14};
/** The second band's gain knob. */
constexpr int kSecondGainX = 168;
/** The inspector with its inserts open: the equaliser's slot's edit button; the automation
    header; once that is open, its first row. */
constexpr int kEqualiserEditX = 181, kEqualiserSlotY = 376, kAutomationHeaderY = 554, kFirstAutomationRowY = 366;
constexpr Area kAutomationSection{0, 300, 214, 100};
/** The inspector's column below the track's name: its sections slide here as one opens. */
constexpr Area kInspectorSections{0, 170, 214, 598};
/** With a lane, the automation section's first row: its power button. */
constexpr int kLanePowerX = 31, kLanePowerY = 369;
/** The automation editor in the lower half: its parameter pull-down, in the type list the
    first band's gain (the inserts folder's third row), the draw action, the lane and the close
    mark. */
constexpr int kPulldownX = 70, kPulldownY = 407, kFirstGainRowY = 626, kDrawX = 95, kDrawY = 470;
constexpr Area kPulldown{5, 397, 128, 20}, kTypeList{0, 418, 136, 312};
constexpr Area kLane{146, 420, 860, 345};
/** The lower half beside the inspector: the editor opening changes it, the inspector's sections
    sliding into place do not. */
constexpr Area kBesideTheInspector{214, 420, 810, 345};
constexpr int kEditorCloseY = 403;
/** On the lane: the height of 0 dB and of a boost; a flat stretch up to the middle of the
    song's region and a boosted one from a grid step past it. */
constexpr int kLaneFlatY = 593, kLaneBoostY = 450, kLaneStartX = 150, kLaneMiddleX = 540, kLaneBoostX = 585,
              kLaneEndX = 1000;

/** The second band (62 Hz), edited before the quit, and far above it. */
constexpr double kSavedProbes[] = {62, 8000, 12000};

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
        launch();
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

    /** The lane of the first band's gain: the automation editor opened from the inspector's
        automation section, the parameter chosen from its type list, and two stretches drawn. */
    void drawFirstGainLane() {
        test::WindowedApp& w = *app;
        ASSERT_TRUE(stepChanges("automation-section", kInspectorSections,
                                [&] { w.click(test::kInspectorX, kAutomationHeaderY); }));
        ASSERT_TRUE(stepChanges("automation-editor", kBesideTheInspector,
                                [&] { w.click(test::kInspectorX, kFirstAutomationRowY); }))
            << "the automation editor did not open\n"
            << w.log();
        ASSERT_TRUE(stepShows("type-list", kTypeList, [&] { w.click(kPulldownX, kPulldownY); }));
        ASSERT_TRUE(stepChanges("first-gain-chosen", kPulldown, [&] { w.click(kPulldownX, kFirstGainRowY); }))
            << "the first band's gain could not be chosen for a lane\n"
            << w.log();
        ASSERT_TRUE(stepShows("actions", kTypeList, [&] { w.click(kPulldownX, kPulldownY); }));
        ASSERT_TRUE(stepChanges("draw-mode", kTypeList, [&] { w.click(kDrawX, kDrawY); }, 0.001));
        ASSERT_TRUE(stepChanges("lane-flat", kLane, [&] { w.drag(kLaneStartX, kLaneFlatY, kLaneMiddleX, kLaneFlatY); },
                                0.001))
            << "no points were drawn\n"
            << w.log();
        const std::optional<platform::Image> flatLane = shown;
        ASSERT_TRUE(stepChanges("lane-boosted", kLane,
                                [&] { w.drag(kLaneBoostX, kLaneBoostY, kLaneEndX, kLaneBoostY); }, 0.001));
        ASSERT_TRUE(flatLane && shown && test::differingShare(*shown, *flatLane, {kLaneBoostX, 430, 400, 40}) > 0.01)
            << "the boosted stretch is not drawn";
        ASSERT_TRUE(stepChanges("automation-editor-closed", test::kLowerHalf,
                                [&] { w.click(test::kPanelCloseX, kEditorCloseY); }));
    }

    /** The equaliser's editor opened from its slot in the inspector's open inserts. */
    void reopenEditor(const char* name) {
        ASSERT_TRUE(stepChanges(name, test::kLowerHalf, [&] { app->click(kEqualiserEditX, kEqualiserSlotY); }));
        const bool knobs = test::waitFor(
            [&] {
                shown = app->capture();
                return shown && test::equaliserEditorShows(*shown);
            },
            test::kWindowStepSeconds);
        ASSERT_TRUE(knobs) << "the equaliser's editor did not show again\n" << app->log();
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
    // The undo reloads the project in the background; the redo button takes clicks once it is lit.
    ASSERT_TRUE(test::waitFor(
        [&] {
            shown = app->capture();
            return shown && test::differingShare(*shown, boosted, kRedoArrow) > 0.1;
        },
        test::kWindowStepSeconds))
        << "the undo did not light the redo button\n"
        << app->log();
    ASSERT_TRUE(gainBecomes("redone", kRedoX, kEditY, boosted, flat, true)) << "the redo did not raise the gain again\n"
                                                                            << app->log();

    const std::vector<double> before = mixedDownLevels();
    ASSERT_EQ(before.size(), std::size(kProbes));
    const std::vector<double> gains = test::gainsOver(without, before);
    const std::string heard = test::gainsText(kProbes, gains);
    EXPECT_GT(gains[0], kLeastBoostDb) << "the redone band: " << heard;
    EXPECT_NEAR(gains[1], 0, kLeftAloneDb) << "far above the band: " << heard;

    // A lane of the first band's gain chosen from the automation editor's type list and drawn,
    // flat in the first half of the region and boosted in the second.
    ASSERT_TRUE(stepChanges("browser-closed-after-mixdown", test::kLowerHalf,
                            [&] { app->click(test::kBrowserCloseX, test::kBrowserCloseY); }));
    drawFirstGainLane();
    if (HasFatalFailure()) return;
    // Switched off in the inspector's automation section, the lane stays but no longer plays.
    ASSERT_TRUE(stepChanges("lane-switched-off", kAutomationSection, [&] { app->click(kLanePowerX, kLanePowerY); },
                            0.001))
        << "the lane's row has no power button\n"
        << app->log();
    const fs::path laneOffMixdown = mixDownSong();
    ASSERT_FALSE(laneOffMixdown.empty());
    const std::vector<double> laneOff = test::levelsAt(laneOffMixdown, kSavedProbes);
    ASSERT_EQ(laneOff.size(), std::size(kSavedProbes));

    // The second band raised in the editor, and the app quit with the editor still open: the
    // app saves as it quits.
    ASSERT_TRUE(stepChanges("browser-closed-after-lane", test::kLowerHalf,
                            [&] { app->click(test::kBrowserCloseX, test::kBrowserCloseY); }));
    ASSERT_TRUE(stepChanges("inserts-again", {0, 200, 214, 300}, [&] { app->click(test::kInspectorX, kInsertsHeaderY); }));
    reopenEditor("editor-reopened");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(stepChanges("second-gain-raised", kCurve,
                            [&] { app->drag(kSecondGainX, kFourthGainY, kSecondGainX, kFourthGainY - 60); }))
        << "the curve did not follow the second gain knob\n"
        << app->log();

    // Started again, the app brings the song back with both edits.
    restart();
    if (HasFatalFailure()) return;
    const fs::path afterMixdown = mixDownSong();
    ASSERT_FALSE(afterMixdown.empty());
    const std::vector<double> after = test::levelsAt(afterMixdown, kSavedProbes);
    ASSERT_EQ(after.size(), std::size(kSavedProbes));
    const std::vector<double> kept = test::gainsOver(laneOff, after);
    const std::string keptText = test::gainsText(kSavedProbes, kept, 2);
    EXPECT_GT(kept[0], kLeastBoostDb) << "the edit made before the quit, over the song before it: " << keptText;
    for (std::size_t i = 1; i < std::size(kSavedProbes); ++i)
        EXPECT_NEAR(kept[i], 0, kSameDb) << "far above the edited bands, after the restart: " << keptText;
}

} // namespace
} // namespace tonaro
