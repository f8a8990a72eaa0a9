// The app's own process in a window of a virtual X server, driven by real X input events
// (XTest through xdotool, reaching the app through SDL's event loop) and judged by the
// pixels the X server shows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "platform/Image.h"
#include "tests/App/WindowedAppSupport.h"
#include "tests/support/TempHome.h"
#include "tests/support/VirtualDisplay.h"

namespace tonaro {
namespace {

using namespace test;
constexpr const char* kScreen = kWindowScreen;
constexpr int kWidth = kWindowWidth, kHeight = kWindowHeight;
constexpr double kLoadSeconds = kWindowLoadSeconds;
constexpr double kStepSeconds = kWindowStepSeconds;

// Places in the window (points from the upper left) of the 1024x768 layout.
/** The track list's rows start under the ruler; each is this high at zoom 1. */
constexpr int kFirstRowTop = 128, kRowHeight = 64, kHeaderWidth = 200;
/** The inspector taken in leaves a strip this wide at the left edge; the headers follow it. */
constexpr int kHeaderLeft = 14;
/** The add-track button and the panel's MIDI half above it. */
constexpr int kAddTrackX = 113, kAddTrackY = 748;
constexpr int kAddMidiTrackX = 158, kAddMidiTrackY = 683;
constexpr int kPlayX = 528, kPlayY = 25;
/** The tempo display of the menu bar, and a place outside the popup it opens. */
constexpr int kTempoX = 740, kTempoY = 24;
constexpr int kOutsideX = 100, kOutsideY = 600;
/** The position display of the menu bar. */
constexpr Area kPositionDisplay{200, 8, 128, 34};
/** Where the add-track panel opens above the add button. */
constexpr Area kAddPanel{30, 645, 165, 75};
/** A bare strip of the tempo popup's board, which hangs under the tempo display, and its
    colour (the board's face over what is behind it). */
constexpr Area kTempoBoard{598, 130, 20, 170};
constexpr int kBoardRed = 39, kBoardGreen = 49, kBoardBlue = 60;
/** The song ruler and the timelines right of the header column. */
constexpr Area kRuler{kHeaderLeft + kHeaderWidth, 96, kWidth - kHeaderLeft - kHeaderWidth, 30};
constexpr int kTimelineX = 600, kTimelineY = 500;
/** The demo song's tracks: a MIDI track and an audio track of the template, two demo loops and
    the synth's track. */
constexpr int kDemoTracks = 5;
/** At start the inspector is out beside the rows (a track is selected) and the media browser
    under them; a tap on the inspector's title arrow and the browser's close mark take them in. */
constexpr int kInspectorArrowX = 195, kInspectorArrowY = 149;
/** The inspector's column, which the rows take over once it is taken in; the rows below the ruler. */
constexpr Area kInspectorColumn{0, 96, kHeaderLeft + kHeaderWidth, 300};
constexpr Area kRows{0, 96, kWidth, kHeight - 96};
constexpr int kBrowserCloseX = 1003, kBrowserCloseY = 403;
/** The demo's MIDI region fills the first row from the header column to the right edge; once
    selected, its gain handle stands in its middle. */
constexpr int kMidiRegionX = (kHeaderLeft + kHeaderWidth + kWidth) / 2,
              kMidiRegionY = kFirstRowTop + kRowHeight / 2;
/** The MIDI editor's piano keyboard, in the left column of the panel that slides up, and the
    colour of its white keys. */
constexpr Area kEditorKeyboard{86, 420, 30, 280};
constexpr int kWhiteKeyRed = 0xBB, kWhiteKeyGreen = 0xC2, kWhiteKeyBlue = 0xC6;

/** Share of the area's pixels in the popup board's colour: judged by the board itself, as
    the arrange view behind it may still be redrawing after the last edit. */
double boardShare(const platform::Image& image, Area area) {
    return colourShare(image, area, kBoardRed, kBoardGreen, kBoardBlue);
}

Area headerOfRow(int row) {
    return {kHeaderLeft, kFirstRowTop + row * kRowHeight + 4, kHeaderWidth, kRowHeight - 8};
}

/** Rows whose header shows its number, name and buttons. */
int rowsWithHeaders(const platform::Image& frame) {
    int rows = 0;
    while (kFirstRowTop + (rows + 1) * kRowHeight < kHeight - 100 && detailIn(frame, headerOfRow(rows)) > 12)
        ++rows;
    return rows;
}

/** Runs the headless demo, which leaves its project and a screenshot in the home. */
bool runHeadlessDemo(const fs::path& home) {
    const std::string command = std::string("TONARO_VIDEO=headless TONARO_SCREEN=") + kScreen +
                                " ASAN_OPTIONS=detect_leaks=0 '" + TONARO_APP_PATH + "' > '" +
                                (home / "headless.log").string() + "' 2>&1";
    return std::system(command.c_str()) == 0;
}

/** The app in a window on the demo project that a headless run left in the home, shown as
    in that run, with the inspector and the browser taken in. */
class WindowedDemo : public ::testing::Test {
protected:
    void SetUp() override {
        if (testing::VirtualDisplay::serverPath().empty())
            GTEST_SKIP() << "Xvfb is not installed (package xvfb): the windowed app is not checked";
        if (!hasXdotool())
            GTEST_SKIP() << "xdotool is not installed (package xdotool): no X input can be sent";
        ASSERT_TRUE(runHeadlessDemo(home.path())) << std::ifstream(home.path() / "headless.log").rdbuf();
        headless = platform::Image::readPng((home.path() / "demo-screenshot.png").string());
        ASSERT_TRUE(headless && headless->width == kWidth && headless->height == kHeight);

        ASSERT_TRUE(display.start()) << "Xvfb did not start";
        app = std::make_unique<WindowedApp>(home.path());
        ASSERT_TRUE(app->findWindow()) << "no window appeared\n" << app->log();
        ASSERT_TRUE(app->capture()) << "the X server's pixels cannot be read";

        // The demo project is drawn: the window is not black and its bars look as in the headless
        // frame (which shows the whole song at its end, its rows scrolled).
        const bool loaded = waitFor(
            [&] {
                shown = app->capture();
                return shown && differingShare(*shown, *headless, {0, 0, kWidth, 96}) < 0.05;
            },
            kLoadSeconds);
        ASSERT_TRUE(shown);
        shown->writePng(shotPath("start").string());
        headless->writePng(shotPath("headless").string());
        EXPECT_GT(meanBrightness(*shown), 0.1) << "the window is dark";
        ASSERT_TRUE(loaded) << "the window's menu and tool bar differ from the headless frame\n"
                            << app->log();

        // With the inspector and the browser taken in, every row shows its header.
        const std::optional<platform::Image> withInspector = app->capture();
        ASSERT_TRUE(withInspector);
        app->click(kInspectorArrowX, kInspectorArrowY);
        ASSERT_TRUE(waitFor(
            [&] {
                shown = app->capture();
                return shown && differingShare(*shown, *withInspector, kInspectorColumn) > 0.05;
            },
            kStepSeconds))
            << "the inspector was not taken in\n" << app->log();
        ASSERT_TRUE(settledCapture(*app, kRows)) << "the screen could not be read";
        app->click(kBrowserCloseX, kBrowserCloseY);
        const bool arranged = waitFor(
            [&] {
                shown = app->capture();
                return shown && rowsWithHeaders(*shown) == kDemoTracks;
            },
            kStepSeconds);
        ASSERT_TRUE(shown);
        // The browser slides out after the rows show their headers: a click before it has gone
        // lands on it instead of on the track list's buttons below.
        if (arranged) shown = settledCapture(*app, kRows);
        ASSERT_TRUE(shown) << "the screen could not be read";
        shown->writePng(shotPath("arranged").string());
        ASSERT_TRUE(arranged) << rowsWithHeaders(*shown) << " rows have a header\n" << app->log();
    }

    void TearDown() override {
        // A wait that failed may have met an app that had ended: its log says why.
        if (HasFailure() && app) std::cerr << "the app's log:\n" << app->log();
    }

    testing::TempHome home;
    std::optional<platform::Image> headless;
    testing::VirtualDisplay display{"1280x1024x24", 700};
    std::unique_ptr<WindowedApp> app;
    std::optional<platform::Image> shown;
};

TEST_F(WindowedDemo,
       ShowsTheDemoAddsATrackWithItsHeaderOpensTheTempoPopupPlaysAndScrollsUnderRealMouseInput) {
    WindowedApp& app = *this->app;
    // A MIDI track added with the add button and the panel: every row keeps its header.
    const std::optional<platform::Image> beforePanel = app.capture();
    ASSERT_TRUE(beforePanel);
    app.click(kAddTrackX, kAddTrackY);
    // On a loaded machine the panel may open late: its button is clicked once it is drawn.
    const bool panelOpen = waitFor(
        [&] {
            shown = app.capture();
            return shown && differingShare(*shown, *beforePanel, kAddPanel) > 0.05;
        },
        kStepSeconds);
    EXPECT_TRUE(panelOpen) << "the add-track panel did not open";
    // Its button is clicked once the panel has slid in, not where it passes on the way.
    ASSERT_TRUE(settledCapture(app, kAddPanel)) << "the screen could not be read";
    app.click(kAddMidiTrackX, kAddMidiTrackY);
    const bool added = waitFor(
        [&] {
            shown = app.capture();
            return shown && rowsWithHeaders(*shown) == kDemoTracks + 1;
        },
        kStepSeconds);
    ASSERT_TRUE(shown);
    shown->writePng(shotPath("added").string());
    EXPECT_TRUE(added) << rowsWithHeaders(*shown) << " of " << kDemoTracks + 1 << " rows have a header";

    // The tempo display opens its popup, drawn over the arrange view; a touch outside closes it.
    ASSERT_LT(boardShare(*shown, kTempoBoard), 0.02) << "the arrange view looks like a popup board";
    app.click(kTempoX, kTempoY);
    const bool opened = waitFor(
        [&] {
            shown = app.capture();
            return shown && boardShare(*shown, kTempoBoard) > 0.9;
        },
        kStepSeconds);
    ASSERT_TRUE(shown);
    shown->writePng(shotPath("tempo").string());
    EXPECT_TRUE(opened) << "the tempo popup was not drawn";
    app.click(kOutsideX, kOutsideY);
    const bool closed = waitFor(
        [&] {
            shown = app.capture();
            return shown && boardShare(*shown, kTempoBoard) < 0.02;
        },
        kStepSeconds);
    ASSERT_TRUE(shown);
    shown->writePng(shotPath("tempo-closed").string());
    EXPECT_TRUE(closed) << "the tempo popup stayed after a touch outside it";

    // Play moves the position display; a second click stops.
    const platform::Image beforePlay = *shown;
    app.click(kPlayX, kPlayY);
    const bool moved = waitFor(
        [&] {
            shown = app.capture();
            return shown && differingShare(*shown, beforePlay, kPositionDisplay) > 0.01;
        },
        kStepSeconds);
    EXPECT_TRUE(moved) << "the position display stands still during playback";
    app.click(kPlayX, kPlayY);
    // Stopped: the position display stands still before the wheel turns.
    ASSERT_TRUE(settledCapture(app, kPositionDisplay)) << "the screen could not be read";

    // Shift and the wheel slide the timeline sideways: the ruler shows other bars.
    const std::optional<platform::Image> beforeWheel = app.capture();
    ASSERT_TRUE(beforeWheel);
    app.shiftWheelDown(kTimelineX, kTimelineY, 5);
    const bool scrolled = waitFor(
        [&] {
            shown = app.capture();
            return shown && differingShare(*shown, *beforeWheel, kRuler) > 0.02;
        },
        kStepSeconds);
    if (shown) shown->writePng(shotPath("wheeled").string());
    EXPECT_TRUE(scrolled) << "the wheel did not move the ruler";
}

// Both clicks of a double click land on one spot, where the first one's selection shows the
// region's gain handle.
TEST_F(WindowedDemo, ADoubleClickOnTheMidiRegionOpensTheMidiEditor) {
    const auto keyboardShare = [](const platform::Image& frame) {
        return colourShare(frame, kEditorKeyboard, kWhiteKeyRed, kWhiteKeyGreen, kWhiteKeyBlue);
    };
    ASSERT_LT(keyboardShare(*shown), 0.02) << "the arrange view looks like the editor's keyboard";
    // A loaded machine may stretch the pair beyond the double-click time: a pair that opened
    // nothing is tried again.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        app->doubleClick(kMidiRegionX, kMidiRegionY);
        opened = waitFor(
            [&] {
                shown = app->capture();
                return shown && keyboardShare(*shown) > 0.2;
            },
            attempt == 0 ? kStepSeconds : 5);
    }
    ASSERT_TRUE(shown);
    shown->writePng(shotPath("midi-editor").string());
    EXPECT_TRUE(opened) << "the double click did not open the MIDI editor\n" << app->log();
}

} // namespace
} // namespace tonaro
