// The mixdown panel's start clicked a moment after the tool bar's undo, in the app's window under
// a virtual X server and real X input: the panel ends (its file written, or a popup that says why
// there is none) within seconds, and the next mixdown writes its file.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/Image.h"
#include "tests/App/WindowedSessionFixture.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using test::Area;
using test::WindowedSession;

// Places in the window (points from the upper left) of the 1024x768 layout.
/** The track list's add button, the MIDI choice of the panel it opens, and the track list. */
constexpr int kAddTrackX = 313, kAddTrackY = 363, kAddMidiX = 357, kAddMidiY = 295;
constexpr Area kAddPanel{214, 250, 200, 100}, kTrackHeaders{214, 128, 200, 210};
/** The tool bar's undo button and its arrow, dim while there is nothing to undo. */
constexpr int kUndoX = 449, kEditY = 72;
constexpr Area kUndoArrow{kUndoX - 12, kEditY - 7, 24, 14};
/** A popup's OK button. */
constexpr int kPopupOkX = 511, kPopupOkY = 437;
/** How long after the undo the start is clicked, and how long the panel may take to end. */
constexpr std::chrono::milliseconds kUndoToStart{50};
constexpr double kPanelEndSeconds = 10;
/** A popup dims everything around it. */
constexpr double kDimmedBrightness = 0.6;

class WindowedMixdown : public WindowedSession {
protected:
    WindowedMixdown() { shots = "windowed-mixdown"; }

    /** The song's mixdown file, where the panel writes it. */
    fs::path songMixdown() const { return home.path() / "Documents" / "Mixdown" / "Song.wav"; }

    /** A MIDI track added from the track list: an undo step; waits until the undo button is lit. */
    void addMidiTrack() {
        test::WindowedApp& w = *app;
        const std::optional<platform::Image> dim = w.capture();
        ASSERT_TRUE(dim);
        ASSERT_TRUE(stepShows("add-panel", kAddPanel, [&] { w.click(kAddTrackX, kAddTrackY); }));
        ASSERT_TRUE(stepChanges("midi-track", kTrackHeaders, [&] { w.click(kAddMidiX, kAddMidiY); }))
            << "no track was added\n"
            << w.log();
        ASSERT_TRUE(waitUntilShown([&](const platform::Image& s) { return test::differingShare(s, *dim, kUndoArrow) > 0.1; }))
            << "the added track did not light the undo button\n"
            << w.log();
    }

    /** The browser's mixdown panel, opened from its list. */
    void openMixdownPanel() {
        test::WindowedApp& w = *app;
        ASSERT_TRUE(showCategory("mixdown-category", test::kMixdownCategoryY));
        ASSERT_TRUE(stepChanges("mixdown-panel", test::kLowerHalf,
                                [&] { w.click(test::kListNameX, test::kFirstListRowY); }));
    }
};

TEST_F(WindowedMixdown, StartClickedJustAfterUndoEndsThePanelAndTheNextMixdownIsWritten) {
    start();
    if (!app || HasFatalFailure()) return;
    newSongFromTemplate();
    if (HasFatalFailure()) return;
    addMidiTrack();
    if (HasFatalFailure()) return;
    openMixdownPanel();
    if (HasFatalFailure()) return;
    test::WindowedApp& w = *app;
    const std::optional<platform::Image> panel = w.capture();
    ASSERT_TRUE(panel);
    const double lit = test::meanBrightness(*panel);

    w.click(kUndoX, kEditY);
    std::this_thread::sleep_for(kUndoToStart); // stages the clicks as a hand makes them
    w.click(test::kStartMixdownX, test::kStartMixdownY);
    bool told = false;
    const bool ended = waitUntilShown(
        [&](const platform::Image& s) {
            told = test::meanBrightness(s) < kDimmedBrightness * lit;
            std::error_code error;
            return told || fs::exists(songMixdown(), error);
        },
        kPanelEndSeconds);
    if (shown) keepShot("after-undo-and-start", *shown, !ended);
    ASSERT_TRUE(ended) << "the panel did not end within " << kPanelEndSeconds << " s\n" << w.log();
    if (told)
        ASSERT_TRUE(stepChanges("popup-confirmed", test::kWholeWindow, [&] { w.click(kPopupOkX, kPopupOkY); }))
            << "the popup stayed\n"
            << w.log();

    ASSERT_TRUE(stepChanges("browser-closed", test::kLowerHalf,
                            [&] { w.click(test::kBrowserCloseX, test::kBrowserCloseY); }));
    EXPECT_FALSE(mixDownSong().empty()) << "the mixdown after it wrote no file\n" << w.log();
}

} // namespace
} // namespace tonaro
