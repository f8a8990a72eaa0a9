// Edits made right after the tool bar's Undo, in the app's window and driven by real X input: in
// a song of many tracks a track's mute tapped while the Undo loads, and a gain knob of the
// equaliser's editor turned while it runs. Each edit is refused and told ("Please Wait") or
// kept and shown.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/Image.h"
#include "tests/App/WindowedSessionFixture.h"

namespace tonaro {
namespace {

using test::Area;

// Places in the window (points from the upper left).
/** The track list's duplicate button under its rows, with the browser open below them. */
constexpr int kDuplicateX = 379, kTrackButtonsY = 363;
/** The inspector's title: the selected track's number and name. */
constexpr Area kInspectorTitle{0, 130, 214, 40};
/** The toolbar's undo button. */
constexpr int kUndoX = 449, kEditY = 72;
/** The track rows right of the inspector, the first under the ruler; a header's mute button. */
constexpr int kFirstRowTop = 128, kRowHeight = 64, kMuteX = 270, kMuteDown = 43;
/** The tool bar's select and pencil tools; the first row of the timeline and where a region is
    drawn on it. */
constexpr int kToolY = 71, kSelectToolX = 34, kPencilToolX = 316;
constexpr Area kFirstRow{415, 130, 609, 60};
constexpr int kFirstRowY = 160, kRegionFromX = 420, kRegionToX = 720;
/** The template song's audio track's inspector: its inserts header and free slot; the
    equaliser's editor over the arrange view: its curve, the gain knobs of its fourth and second
    bands and the value under the second. */
constexpr int kInsertsHeaderY = 237, kFreeInsertSlotY = 376;
constexpr Area kCurve{84, 198, 882, 234};
constexpr int kFourthGainX = 332, kSecondGainX = 168, kGainY = 558;
constexpr Area kSecondGainValue{134, 584, 68, 12};
/** The mute and solo buttons of the rows above the selected one. */
constexpr Area kMuteColumn{kMuteX - 11, kFirstRowTop + kMuteDown - 11, 22, 6 * kRowHeight};
constexpr Area kSoloColumn{kMuteX + 19, kFirstRowTop + kMuteDown - 11, 22, 6 * kRowHeight};
/** The icon of a popup in the window's centre, and the warning's orange. */
constexpr Area kPopupIcon{330, 310, 38, 36};
constexpr int kWarningRed = 232, kWarningGreen = 163, kWarningBlue = 58;
/** The first start's song, and the song grown from it: with a region on each track its project
    file is past the size from which the Undo shows its loading popup. */
constexpr int kTemplateTracks = 2, kBigSongTracks = 50;

/** A popup with the warning's icon in the window's centre: an edit told as refused ("Please Wait"). */
bool refusalTold(const platform::Image& shot) {
    return test::colourShare(shot, kPopupIcon, kWarningRed, kWarningGreen, kWarningBlue) > 0.15;
}

/** A mute lit in the rows' headers, which are drawn undimmed: their solo buttons look as before. */
bool muteShown(const platform::Image& shot, const platform::Image& before) {
    return test::differingShare(shot, before, kMuteColumn) > 0.005 &&
           test::differingShare(shot, before, kSoloColumn) == 0;
}

class WindowedEditBesideUndo : public test::WindowedSession {
protected:
    WindowedEditBesideUndo() { shots = "windowed-edit-beside-undo"; }
};

TEST_F(WindowedEditBesideUndo, AMuteTappedJustAfterUndoInASongOfManyTracksIsRefusedAndToldOrKept) {
    start();
    if (!app || HasFatalFailure()) return;
    test::WindowedApp& w = *app;
    // A region on the first track, which is then duplicated until the song has many tracks and a
    // large project file: each duplicate shows its number in the inspector's title.
    w.click(kPencilToolX, kToolY);
    ASSERT_TRUE(
        stepChanges("region", kFirstRow, [&] { w.drag(kRegionFromX, kFirstRowY, kRegionToX, kFirstRowY); }));
    w.click(kSelectToolX, kToolY);
    for (int tracks = kTemplateTracks; tracks < kBigSongTracks; ++tracks)
        ASSERT_TRUE(stepChanges(
            "duplicated", kInspectorTitle, [&] { w.click(kDuplicateX, kTrackButtonsY); }, 0.001))
            << "the duplicate of track " << tracks << " did not show\n"
            << w.log();
    ASSERT_TRUE(stepChanges("browser-closed", test::kLowerHalf,
                            [&] { w.click(test::kBrowserCloseX, test::kBrowserCloseY); }));
    const std::optional<platform::Image> before = shown;
    ASSERT_TRUE(before);
    w.click(kUndoX, kEditY);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the user's gap between the taps
    w.click(kMuteX, kFirstRowTop + kMuteDown);
    const bool answered =
        waitUntilShown([&](const platform::Image& s) { return refusalTold(s) || muteShown(s, *before); });
    keepShot("answered", *shown, !answered);
    EXPECT_TRUE(answered) << "the mute was neither told as refused nor shown\n" << w.log();
}

TEST_F(WindowedEditBesideUndo, AGainKnobTurnedInTheEqualisersEditorJustAfterUndoIsRefusedAndToldOrKept) {
    startOnNoise();
    if (!app || HasFatalFailure()) return;
    test::WindowedApp& w = *app;
    insertEqualiser(kInsertsHeaderY, kFreeInsertSlotY);
    if (HasFatalFailure()) return;
    // The step the Undo takes back: the fourth band raised.
    ASSERT_TRUE(stepChanges("fourth-raised", kCurve,
                            [&] { w.drag(kFourthGainX, kGainY, kFourthGainX, kGainY - 60); }))
        << "the curve did not follow the gain knob\n"
        << w.log();
    const std::optional<platform::Image> before = settledShot(kCurve);
    ASSERT_TRUE(before);
    w.click(kUndoX, kEditY);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the user's gap between the taps
    w.drag(kSecondGainX, kGainY, kSecondGainX, kGainY - 60);
    const bool answered = waitUntilShown([&](const platform::Image& s) {
        return refusalTold(s) || test::differingShare(s, *before, kSecondGainValue) > 0.05;
    });
    keepShot("knob-answered", *shown, !answered);
    EXPECT_TRUE(answered) << "the knob's turn was neither told as refused nor shown\n" << w.log();
}

} // namespace
} // namespace tonaro
