// The app's panels in its 1024x768 window, under a virtual X server and real X input: the synth
// panel opened for a track that has a region with notes draws every one of its switches, and the
// undo note shows above an open effect panel.

#include <gtest/gtest.h>

#include <optional>

#include "platform/Image.h"
#include "tests/App/WindowedSessionFixture.h"

namespace tonaro {
namespace {

using test::Area;

// Places in the window (points from the upper left).
/** The tool bar's pencil and undo buttons. */
constexpr int kToolY = 71, kPencilToolX = 316, kUndoX = 449;
/** The first row of the timeline (the MIDI track) and where a region is drawn on it. */
constexpr Area kMidiRow{415, 130, 609, 60};
constexpr int kRegionFromX = 420, kRegionToX = 720, kMidiRowY = 160;
/** The MIDI editor's grid under the arrange view, where the pencil draws notes. */
constexpr Area kEditorGrid{142, 418, 880, 285};
constexpr int kFirstNoteX = 200, kFirstNoteY = 560, kSecondNoteX = 400, kSecondNoteY = 600;
/** The browser's instruments, the Sonimo folder open at first: folded, the Synthelle folder
    takes its row's place below it, then its factory presets; the list scrolled to its end shows
    "Saw Lead" on this row. */
constexpr int kFolderX = 315, kSonimoY = 506, kSynthelleY = 540, kFactoryPresetsY = 608, kSawLeadY = 511;
constexpr int kPresetNameX = 347, kListX = 600, kListY = 600, kScrollNotches = 30;
/** The synth panel's first page: the VOICE column's glide switch and the NOISE column's switch. */
constexpr Area kVoiceSwitch{30, 535, 22, 36}, kNoiseSwitch{925, 535, 22, 36};
/** The share of the lower half that changes when a panel takes the browser's place. */
constexpr double kPanelShare = 0.4;
/** A drawn switch, its picture's greys, against the flat panel. */
constexpr double kDrawnDetail = 12;
/** The equaliser's editor: its fourth band's gain knob, and its curve. */
constexpr int kFourthGainX = 331, kFourthGainY = 557;
constexpr Area kCurve{50, 190, 925, 260};
/** The undo note under the tool bar, where an open panel lies, and its colour. */
constexpr Area kUndoNoteOverPanel{430, 108, 280, 22};
constexpr int kNoteRed = 230, kNoteGreen = 220, kNoteBlue = 170;

class WindowedPanels : public test::WindowedSession {
protected:
    WindowedPanels() { shots = "windowed-panels"; }

    /** A region on the MIDI track with two notes drawn with the pencil, its editor closed. */
    void drawRegionWithTwoNotes() {
        test::WindowedApp& w = *app;
        ASSERT_TRUE(stepChanges("browser-closed", test::kLowerHalf,
                                [&] { w.click(test::kBrowserCloseX, test::kBrowserCloseY); }));
        w.click(kPencilToolX, kToolY);
        ASSERT_TRUE(stepChanges("midi-region", kMidiRow,
                                [&] { w.drag(kRegionFromX, kMidiRowY, kRegionToX, kMidiRowY); }));
        ASSERT_TRUE(
            stepDoubleClickOpens("editor", test::kLowerHalf, (kRegionFromX + kRegionToX) / 2, kMidiRowY));
        w.click(kPencilToolX, kToolY);
        ASSERT_TRUE(stepChanges("first-note", kEditorGrid, [&] { w.click(kFirstNoteX, kFirstNoteY); }, 0.003));
        ASSERT_TRUE(stepChanges("second-note", kEditorGrid, [&] { w.click(kSecondNoteX, kSecondNoteY); }, 0.003));
        ASSERT_TRUE(stepChanges("editor-closed", test::kLowerHalf,
                                [&] { w.click(test::kBrowserCloseX, test::kBrowserCloseY); }));
    }

    /** The synth's factory preset "Saw Lead" chosen from the browser's instruments. */
    void chooseSawLead() {
        test::WindowedApp& w = *app;
        ASSERT_TRUE(stepChanges("browser", test::kLowerHalf,
                                [&] { w.click(test::kBrowserButtonX, test::kBrowserButtonY); }));
        ASSERT_TRUE(stepChanges("instruments", test::kLowerHalf,
                                [&] { w.click(test::kCategoryX, test::kInstrumentsCategoryY); }));
        browserCategoryY = test::kInstrumentsCategoryY;
        ASSERT_TRUE(stepChanges("sonimo-folded", test::kLowerHalf, [&] { w.click(kFolderX, kSonimoY); }));
        ASSERT_TRUE(stepChanges("synthelle", test::kLowerHalf, [&] { w.click(kFolderX, kSynthelleY); }));
        ASSERT_TRUE(stepChanges("factory-presets", test::kLowerHalf, [&] { w.click(kFolderX, kFactoryPresetsY); }));
        ASSERT_TRUE(stepChanges("list-end", test::kLowerHalf, [&] { w.wheelDown(kListX, kListY, kScrollNotches); }));
        ASSERT_TRUE(settledShot(test::kLowerHalf)) << "the screen could not be read"; // the list rests at its end
        // The instrument loads in the background; then its panel takes the browser's place.
        ASSERT_TRUE(stepChanges(
            "synth-panel", test::kLowerHalf, [&] { w.doubleClick(kPresetNameX, kSawLeadY); }, kPanelShare))
            << "the preset did not open the synth panel\n"
            << w.log();
    }
};

TEST_F(WindowedPanels, TheSynthPanelOfATrackWithARegionOfNotesDrawsItsNoiseSwitch) {
    start();
    if (!app) return;
    drawRegionWithTwoNotes();
    if (HasFatalFailure()) return;
    chooseSawLead();
    if (HasFatalFailure()) return;
    const std::optional<platform::Image> rested = settledShot(test::kLowerHalf);
    ASSERT_TRUE(rested);
    rested->writePng(test::shotPath("synth-panel-rested", shots).string());
    EXPECT_GT(test::detailIn(*rested, kVoiceSwitch), kDrawnDetail) << "the VOICE column's switch";
    EXPECT_GT(test::detailIn(*rested, kNoiseSwitch), kDrawnDetail)
        << "the NOISE column's switch is not drawn, only its ON and OFF";
}

TEST_F(WindowedPanels, TheUndoNoteShowsAboveAnOpenEffectPanel) {
    start();
    if (!app) return;
    test::WindowedApp& w = *app;
    ASSERT_TRUE(stepChanges("browser-closed", test::kLowerHalf,
                            [&] { w.click(test::kBrowserCloseX, test::kBrowserCloseY); }));
    insertEqualiser(280, 419);
    if (HasFatalFailure()) return;
    // An edit in the editor, undone from the tool bar: the panel stays open under the note.
    ASSERT_TRUE(stepChanges("gain-raised", kCurve,
                            [&] { w.drag(kFourthGainX, kFourthGainY, kFourthGainX, kFourthGainY - 60); }));
    w.click(kUndoX, kToolY);
    const bool noteOnTop = waitUntilShown([](const platform::Image& s) {
        return test::detailIn(s, test::kEqualiserKnobs) > kDrawnDetail &&
               test::colourShare(s, kUndoNoteOverPanel, kNoteRed, kNoteGreen, kNoteBlue) > 0.6;
    });
    if (shown) shown->writePng(test::shotPath("undo-note", shots).string());
    EXPECT_TRUE(noteOnTop) << "the undo note is not drawn over the open panel\n" << w.log();
}

} // namespace
} // namespace tonaro
