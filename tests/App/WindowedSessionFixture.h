#pragma once
// The app in a window under a virtual X server, driven by real X input: the fixture of the
// windowed tests, its steps that wait for the picture to change, and the places of the
// 1024x768 layout that every session passes through.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/App/WindowedAppSupport.h"
#include "tests/support/TempHome.h"
#include "tests/support/VirtualDisplay.h"

namespace tonaro::test {

// Places in the window (points from the upper left).
/** The browser's categories, its close mark and the rows of its list. */
constexpr int kCategoryX = 100, kAudioCategoryY = 444, kInstrumentsCategoryY = 532, kProjectsCategoryY = 576,
              kMixdownCategoryY = 620;
constexpr int kBrowserCloseX = 1003, kBrowserCloseY = 403;
/** The template song's audio track header. */
constexpr int kAudioTrackHeaderX = 300;
constexpr int kListNameX = 330, kFirstListRowY = 438, kListRowHeight = 34;
/** The icon column of a file row, where a touch starts dragging the file, and of a folder's;
    the colour of a folder's icon. */
constexpr int kListIconX = 238, kFolderIconX = 222;
constexpr int kFolderRed = 158, kFolderGreen = 137, kFolderBlue = 75;
/** The name prompt of a new project and its OK button. */
constexpr int kPromptFieldX = 510, kPromptFieldY = 294, kPromptOkX = 406, kPromptOkY = 340;
/** The whole window. */
constexpr Area kWholeWindow{0, 0, kWindowWidth, kWindowHeight};
/** How long a step's area stays the same before the next input, on an idle machine (the wait
    stretches it by the load). */
constexpr std::chrono::milliseconds kStepStill{250};
/** The lower half of the window, where the browser and the panels open. */
constexpr Area kLowerHalf{0, 420, 1024, 348};
/** The inspector's column and the x of its insert slots; the effect chooser beside the inserts;
    the close mark of a panel in the lower half. */
constexpr int kInspectorX = 60, kFreeInsertSlotX = 107, kPanelCloseX = 1003;
constexpr Area kChooser{200, 230, 330, 420};
/** In the effect chooser: the "Quarvi" row and, in its list, the four-band equaliser, both level
    with the free slot they were opened from. The equaliser's editor in its panel: the knobs of
    its bands. */
constexpr int kQuarviEffectsX = 275, kEqualiserX = 323;
constexpr Area kEqualiserKnobs{51, 515, 817, 241};
/** The editor's curve graph and the colour of its background. */
constexpr Area kEqualiserGraph{51, 190, 928, 260};
constexpr int kGraphRed = 14, kGraphGreen = 17, kGraphBlue = 21;

/** The equaliser's editor stands in its panel: the graph's background fills most of the graph
    and the knobs show. (The inspector and the track lanes behind the panel show detail there
    too.) */
inline bool equaliserEditorShows(const platform::Image& shot) {
    return colourShare(shot, kEqualiserGraph, kGraphRed, kGraphGreen, kGraphBlue) > 0.5 &&
           detailIn(shot, kEqualiserKnobs) > 12;
}

/** The template song's audio track (its second row) and where a file is dropped on it. */
constexpr Area kAudioRow{415, 193, 609, 60};
constexpr int kAudioRowY = 224, kAudioDropX = 480;
/** The menu bar's browser button; the mixdown panel's start button. */
constexpr int kBrowserButtonX = 38, kBrowserButtonY = 25, kStartMixdownX = 611, kStartMixdownY = 660;

/** The app in a window on its first project, with a file named on its command line. */
class WindowedSession : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& arguments = {}) {
        if (testing::VirtualDisplay::serverPath().empty())
            GTEST_SKIP() << "Xvfb is not installed (package xvfb): the windowed app is not checked";
        if (!test::hasXdotool())
            GTEST_SKIP() << "xdotool is not installed (package xdotool): no X input can be sent";
        ASSERT_TRUE(display.start()) << "Xvfb did not start";
        launch(arguments);
        ASSERT_TRUE(app->findWindow()) << "no window appeared\n" << app->log();
        // The first project is drawn once the browser lists its projects.
        ASSERT_TRUE(waitUntilShown(
            [](const platform::Image& s) { return test::detailIn(s, {200, 425, 600, 100}) > 12; },
            test::kWindowLoadSeconds))
            << app->log();
    }

    /** The app started in the session's home; which category its browser shows is not known. */
    void launch(const std::vector<std::string>& arguments = {}) {
        app = std::make_unique<test::WindowedApp>(home.path(), arguments);
        browserCategoryY = 0;
    }

    /** A new project from the template of a MIDI and an audio track, named in its prompt. */
    void newSongFromTemplate() {
        test::WindowedApp& w = *app;
        w.click(kCategoryX, kProjectsCategoryY);
        ASSERT_TRUE(stepChanges("prompt", {300, 200, 420, 180},
                                [&] { w.doubleClick(kListNameX, kFirstListRowY + kListRowHeight); }));
        browserCategoryY = kProjectsCategoryY; // its template's row put up the prompt
        w.click(kPromptFieldX, kPromptFieldY);
        w.type("Song");
        ASSERT_TRUE(stepChanges("template", {300, 200, 420, 180}, [&] { w.click(kPromptOkX, kPromptOkY); }))
            << "the prompt stayed";
        // The song is made and drawn over a few frames: input meanwhile may be lost in the change.
        ASSERT_TRUE(settledShot(kWholeWindow)) << "the screen could not be read";
    }

    /** The file named on the command line, listed in "My audio files", dragged by its icon onto
        the audio track. */
    void dropFileOnAudioTrack() {
        test::WindowedApp& w = *app;
        ASSERT_TRUE(showCategory("audio-category", kAudioCategoryY));
        ASSERT_TRUE(stepChanges("audio-files", kLowerHalf,
                                [&] { w.click(kListNameX, kFirstListRowY + kListRowHeight); }));
        // The folder's files are read in the background: the row under it is the file's once
        // they are listed, with a file's icon and no folder's.
        const int fileRowY = kFirstListRowY + 2 * kListRowHeight;
        const Area folderIcon{kFolderIconX - 10, fileRowY - 10, 20, 20};
        const Area fileIcon{kListIconX - 10, fileRowY - 10, 20, 20};
        ASSERT_TRUE(waitUntilShown([&](const platform::Image& s) {
            return test::detailIn(s, fileIcon) > 12 &&
                   test::colourShare(s, folderIcon, kFolderRed, kFolderGreen, kFolderBlue) < 0.05;
        })) << "the file was not listed in its folder\n"
            << w.log();
        ASSERT_TRUE(stepChanges("dropped", kAudioRow,
                                [&] { w.drag(kListIconX, fileRowY, kAudioDropX, kAudioRowY, 30); }))
            << "no region on the audio track\n"
            << w.log();
    }

    /** A song from the template with a noise loop on its audio track, which is selected. */
    void startOnNoise() {
        const std::filesystem::path noise = test::writeNoiseLoop(home.path() / "noise.wav");
        start({noise.string()});
        if (!app || HasFatalFailure()) return;
        test::WindowedApp& w = *app;
        newSongFromTemplate();
        if (HasFatalFailure()) return;
        dropFileOnAudioTrack();
        if (HasFatalFailure()) return;
        w.click(kBrowserCloseX, kBrowserCloseY);
        ASSERT_TRUE(stepChanges("audio-track", {0, 100, 214, 600},
                                [&] { w.click(kAudioTrackHeaderX, kAudioRowY); }));
    }

    /** The selected track's inserts section opened from its header and, once the inspector
        stands still (it slides the section open, moving the slots under the pointer), the
        effect chooser opened from the free slot at that height. */
    void openInsertChooser(int insertsHeaderY, int freeSlotY) {
        test::WindowedApp& w = *app;
        ASSERT_TRUE(stepChanges("inserts", {0, 200, 214, 300}, [&] { w.click(kInspectorX, insertsHeaderY); }));
        ASSERT_TRUE(stepChanges("chooser", kChooser, [&] { w.click(kFreeInsertSlotX, freeSlotY); }));
    }

    /** The equaliser chosen for the selected track's free insert, its inspector's inserts header
        and free slot at those heights; waits for its editor to show its knobs in the effect panel. */
    void insertEqualiser(int insertsHeaderY, int freeSlotY) {
        test::WindowedApp& w = *app;
        openInsertChooser(insertsHeaderY, freeSlotY);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(stepChanges("quarvi-effects", kChooser, [&] { w.click(kQuarviEffectsX, freeSlotY); }));
        ASSERT_TRUE(stepChanges("equaliser-panel", kLowerHalf,
                                [&] { w.click(kEqualiserX, freeSlotY); }));
        // The editor's picture follows the panel, once the unit has loaded.
        const bool editor = waitUntilShown(equaliserEditorShows);
        if (shown) shown->writePng(test::shotPath("equaliser-editor", shots).string());
        ASSERT_TRUE(editor) << "the equaliser's editor did not show\n" << w.log();
    }

    /** The song "Song" rendered from the mixdown panel, opened from the browser; waits until
        the file is written whole (its size stays for a second) and answers it. */
    std::filesystem::path mixDownSong() {
        test::WindowedApp& w = *app;
        const std::filesystem::path mixdown = home.path() / "Documents" / "Mixdown" / "Song.wav";
        std::error_code gone;
        std::filesystem::remove(mixdown, gone);
        EXPECT_TRUE(stepChanges("browser", kLowerHalf, [&] { w.click(kBrowserButtonX, kBrowserButtonY); }));
        EXPECT_TRUE(showCategory("mixdown-category", kMixdownCategoryY));
        EXPECT_TRUE(stepChanges("mixdown-panel", kLowerHalf, [&] { w.click(kListNameX, kFirstListRowY); }));
        w.click(kStartMixdownX, kStartMixdownY);
        std::uintmax_t size = 0;
        auto sizeSince = test::WindowClock::now();
        const bool written = test::waitFor(
            [&] {
                std::error_code error;
                const std::uintmax_t now = std::filesystem::file_size(mixdown, error);
                if (error || now != size) {
                    size = error ? 0 : now;
                    sizeSince = test::WindowClock::now();
                }
                return size > 100'000 && secondsSince(sizeSince) > 1;
            },
            120);
        if (const auto done = w.capture()) done->writePng(test::shotPath("mixed-down", shots).string());
        EXPECT_TRUE(written) << "no mixdown was written\n" << w.log();
        return written ? mixdown : std::filesystem::path();
    }

    /** Captures the window into `shown` until `holds` is true of it, for up to `seconds` of an idle
        machine (stretched by the load). */
    bool waitUntilShown(const std::function<bool(const platform::Image&)>& holds,
                        double seconds = test::kWindowStepSeconds) {
        return test::waitFor(
            [&] {
                shown = app->capture();
                return shown && holds(*shown);
            },
            seconds);
    }

    /** The browser's category at `y` shown. The browser keeps the category it showed last: another
        one changes its list, which is waited for, and the one it shows is not clicked again. While
        it is not known which one it shows, the list is given a step's time to change. */
    bool showCategory(const char* name, int y) {
        if (y == browserCategoryY) return true;
        const bool known = browserCategoryY != 0;
        browserCategoryY = y;
        if (known) return stepChanges(name, kLowerHalf, [&] { app->click(kCategoryX, y); });
        const std::optional<platform::Image> browser = app->capture();
        app->click(kCategoryX, y);
        waitUntilShown(
            [&](const platform::Image& s) { return browser && test::differingShare(s, *browser, kLowerHalf) > 0.01; });
        return true;
    }

    /** Does `act` and waits until more than `share` of the area looks different from before
        it, then until the area stands still for a moment (a panel that slides in or a list
        that fills takes no input meanwhile); keeps the shot. */
    bool stepChanges(const char* name, Area area, const std::function<void()>& act, double share = 0.01) {
        return stepChangesTried(name, area, act, 1, test::kWindowStepSeconds, share);
    }

    /** A double click on a region that opens its editor, as stepChanges. A busy app may take the
        clicks further apart than a double tap's time, as two taps that only select the region:
        a pair that changed nothing is clicked again. */
    bool stepDoubleClickOpens(const char* name, Area area, int x, int y) {
        constexpr int kTries = 5;
        return stepChangesTried(
            name, area, [&] { app->doubleClick(x, y); }, kTries, test::kWindowStepSeconds / kTries);
    }

    /** stepChanges with `act` done again, `tries` times at most, while the area has not changed
        `trySeconds` after it; the area is compared with the capture before the first try. */
    bool stepChangesTried(const char* name, Area area, const std::function<void()>& act, int tries,
                          double trySeconds, double share = 0.01) {
        const std::optional<platform::Image> before = app->capture();
        if (!before) return false;
        const auto differs = [&] {
            lastShownCaptured = test::WindowClock::now();
            shown = app->capture();
            return shown && test::differingShare(*shown, *before, area) > share;
        };
        bool changed = false;
        for (int i = 0; i < tries && !changed; ++i) {
            act();
            lastActed = lastShownCaptured = test::WindowClock::now();
            changed = test::waitFor(differs, trySeconds);
        }
        lastStepSeconds = std::chrono::duration<double>(lastShownCaptured - lastActed).count();
        lastChangeCaptured = lastShownCaptured;
        if (changed) waitUntilStill(area, kStepStill);
        if (shown) keepShot(name, *shown, !changed);
        return changed;
    }

    /** Captures the area until it stays the same for `still` (stretched by the load), or for a
        step's time at most; `shown` is the last capture and `lastChangeCaptured` the start of the
        last one that differed from the one before. */
    void waitUntilStill(Area area, std::chrono::milliseconds still) {
        still = test::stretchedStill(still);
        auto unchangedSince = test::WindowClock::now();
        test::waitFor(
            [&] {
                const auto captured = test::WindowClock::now();
                std::optional<platform::Image> next = app->capture();
                if (!next || !shown) return true;
                if (test::differingShare(*next, *shown, area) > 0) lastChangeCaptured = unchangedSince = captured;
                shown = std::move(next);
                return test::WindowClock::now() - unchangedSince >= still;
            },
            test::kWindowStepSeconds);
    }

    /** Keeps the last shot of each step's name, written when the test ends (a step repeated
        many times costs no file each time); a failed step's shot is written at once. */
    void keepShot(const std::string& name, const platform::Image& shot, bool now) {
        if (now)
            shot.writePng(test::shotPath(name.c_str(), shots).string());
        else
            keptShots.insert_or_assign(name, shot);
    }
    void TearDown() override {
        for (const auto& [name, shot] : keptShots)
            shot.writePng(test::shotPath(name.c_str(), shots).string());
        // A step whose wait failed may have met an app that had ended: its log says why.
        if (HasFailure() && app) std::cerr << "the app's log:\n" << app->log();
    }

    /** Like stepChanges, and then waits until the area has stopped changing (a menu or prompt
        that opens over a few frames), so that the next input lands on what it shows. */
    bool stepShows(const char* name, Area area, const std::function<void()>& act, double share = 0.01) {
        if (!stepChanges(name, area, act, share)) return false;
        const std::optional<platform::Image> steady = settledShot(area);
        if (steady) shown = steady;
        return steady.has_value();
    }

    std::optional<platform::Image> settledShot(Area area) { return test::settledCapture(*app, area); }

    /** Before a click on a row of an open menu: the pointer goes there and the menu is drawn
        with it there (a row the app has not yet seen the pointer on takes no click). */
    void pointAtMenuRow(int x, int y, Area menu) {
        app->hover(x, y);
        shown = app->capture();
        waitUntilStill(menu, kStepStill);
    }

    /** After a step: captures the area until it stays the same for half a second; the seconds
        from the end of the step's input to the capture that first showed its final look (as
        each capture began, so that the capturing itself does not count). */
    double secondsUntilSettled(Area area) {
        if (!shown) return -1;
        waitUntilStill(area, std::chrono::milliseconds(500));
        return std::chrono::duration<double>(lastChangeCaptured - lastActed).count();
    }

    static double secondsSince(test::WindowClock::time_point t) {
        return std::chrono::duration<double>(test::WindowClock::now() - t).count();
    }

    /** The folder of the shots, under the working directory. */
    const char* shots = "windowed-song";
    testing::TempHome home;
    testing::VirtualDisplay display{"1280x1024x24", 800};
    std::unique_ptr<test::WindowedApp> app;
    std::optional<platform::Image> shown;
    std::map<std::string, platform::Image> keptShots;
    /** The end of the last step's input, the start of the capture that first showed its change
        and of the one that showed its last. */
    test::WindowClock::time_point lastActed, lastShownCaptured, lastChangeCaptured;
    /** From the one to the other (within a tenth of a second, the polling step). */
    double lastStepSeconds = 0;
    /** The height of the category the browser shows; 0 while it is not known. */
    int browserCategoryY = 0;
};


} // namespace tonaro::test
