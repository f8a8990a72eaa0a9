// A musician's session in the app's window, under a virtual X server and real X input: a small
// song made from a template, and a burst of typing with popups that the app must keep answering.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Image.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/App/WindowedSessionFixture.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using test::Area;
using test::kBrowserCloseX, test::kBrowserCloseY, test::kCategoryX, test::kFirstListRowY,
    test::kInstrumentsCategoryY, test::kListIconX, test::kListNameX, test::kListRowHeight, test::kLowerHalf,
    test::kInspectorX, test::kChooser, test::kPanelCloseX;
using test::WindowedSession;

// Places in the window (points from the upper left) of the 1024x768 layout.
// The five factory instruments in the Sonimo folder, rows 3 to 7: their preview buttons end left
// of this gap, their sizes lie right of it.
constexpr int kFirstInstrumentRow = 3, kInstrumentRows = 5, kTappedInstrumentRow = 5;
constexpr Area kSizeGap{944, -7, 18, 14}, kSizeText{964, -7, 44, 14};
constexpr int kRowLeftX = 205, kRowMiddleX = 600, kRowRightX = 900;
/** The tool bar's select and pencil tools and its snap popup; the menu bar's tempo popup. */
constexpr int kToolY = 71, kSelectToolX = 34, kPencilToolX = 316, kSnapX = 918;
constexpr int kMenuY = 24, kTempoX = 740;
/** The first row of the timeline (a MIDI track) and where a region is drawn. */
constexpr Area kMidiRow{415, 130, 609, 60};
constexpr int kRegionFromX = 420, kRegionToX = 720, kMidiRowY = 160;
/** The MIDI editor's grid under the arrange view, where the pencil draws notes. */
constexpr Area kEditorGrid{142, 418, 880, 285};
constexpr int kFirstNoteX = 200, kFirstNoteY = 560, kSecondNoteX = 400, kSecondNoteY = 600;
/** The inspector: the instrument section's header and picture, the inserts section's header and
    its first free slot; the MIDI track's name in its header. */
constexpr int kInstrumentHeaderY = 237, kInstrumentPictureX = 107, kInstrumentPictureY = 306;
/** The inspector's column under the instrument's header, where its section opens. */
constexpr Area kInstrumentSection{0, 260, 214, 120};
constexpr int kInsertsHeaderY = 441, kFreeInsertSlotY = 419;
constexpr Area kMidiTrackName{256, 134, 120, 16};
/** The instrument panel: its list button, the list's second preset and the panel's close mark. */
constexpr int kPanelListX = 30, kPanelListY = 405, kSecondPresetX = 112, kSecondPresetY = 476;
constexpr int kPanelCloseY = 405;
/** In the effect chooser its "Internal Effects" row and, in that list, "Delay". */
constexpr int kInternalEffectsX = 298, kInternalEffectsY = 539, kDelayX = 271, kDelayY = 379;
/** The delay panel's feedback slider and the band it moves in. */
constexpr int kFeedbackFromX = 403, kFeedbackToX = 600, kFeedbackY = 707;
constexpr Area kFeedbackBand{240, 690, 480, 36};
/** The notepad: its inspector section, the section's text frame and the panel's close mark. */
constexpr int kNotepadHeaderY = 452, kNotepadFrameX = 100, kNotepadFrameY = 520;
constexpr Area kNotepadPanelLine{0, 425, 1024, 25};
constexpr int kNotepadTextX = 500, kNotepadTextY = 600;
/** A place outside every popup. */
constexpr int kOutsideX = 300, kOutsideY = 600;
/** The popups of the menu and tool bars hang under them, right of the inspector. */
constexpr Area kToolPopups{414, 94, 610, 400};
/** The tone the audio file holds: 1200 Hz, which no note of the song plays. */
constexpr double kToneHz = 1200, kToneSeconds = 2;


/** A 16-bit stereo sine of the tone at half scale. */
fs::path writeTone(const fs::path& path) {
    constexpr uint32_t kRate = 44100;
    std::vector<int16_t> data;
    for (uint32_t i = 0; i < uint32_t(kToneSeconds * kRate); ++i) {
        const auto v = int16_t(16000 * std::sin(2 * std::numbers::pi * kToneHz * i / kRate));
        data.push_back(v);
        data.push_back(v);
    }
    return test::writeStereoWav16(path, data, kRate);
}

/** Amplitude of one frequency over a stretch, by a single-bin DFT. */
double amplitudeAt(const std::vector<double>& samples, size_t from, size_t to, double hz, double rate) {
    double re = 0, im = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i) {
        const double phase = 2 * std::numbers::pi * hz * double(i) / rate;
        re += samples[i] * std::cos(phase);
        im += samples[i] * std::sin(phase);
    }
    return 2 * std::hypot(re, im) / double(to - from);
}

TEST_F(WindowedSession, MakesASongFromATemplateWithAnImportedFileNotesAnInstrumentAndAnEffectAndMixesItDown) {
    const fs::path tone = writeTone(home.path() / "tone.wav");
    start({tone.string()});
    if (!app) return;
    test::WindowedApp& w = *app;

    newSongFromTemplate();
    if (HasFatalFailure()) return;

    // The instruments: every row shows its picture and its size clear of its preview button, and
    // a tap lights the whole row.
    const auto rowY = [](int row) { return kFirstListRowY + row * kListRowHeight; };
    const auto at = [](Area a, int y) { return Area{a.x, y + a.y, a.w, a.h}; };
    w.click(kCategoryX, kInstrumentsCategoryY);
    browserCategoryY = kInstrumentsCategoryY;
    // Under load a capture can catch the list before its rows settle: wait for the whole picture.
    const auto rowsSettled = [&] {
        for (int row = kFirstInstrumentRow; row < kFirstInstrumentRow + kInstrumentRows; ++row)
            if (test::detailIn(*shown, {kListIconX - 12, rowY(row) - 10, 24, 20}) < 12 ||
                test::detailIn(*shown, at(kSizeGap, rowY(row))) >= 3 || test::detailIn(*shown, at(kSizeText, rowY(row))) <= 12)
                return false;
        return true;
    };
    const bool pictures = test::waitFor(
        [&] {
            shown = w.capture();
            return shown && rowsSettled();
        },
        test::kWindowStepSeconds);
    if (shown) shown->writePng(test::shotPath("instruments", shots).string());
    ASSERT_TRUE(shown);
    for (int row = kFirstInstrumentRow; row < kFirstInstrumentRow + kInstrumentRows; ++row) {
        EXPECT_GE(test::detailIn(*shown, {kListIconX - 12, rowY(row) - 10, 24, 20}), 12)
            << "an instrument row without its picture, row " << row;
        EXPECT_LT(test::detailIn(*shown, at(kSizeGap, rowY(row))), 3)
            << "the size runs under the button, row " << row;
        EXPECT_GT(test::detailIn(*shown, at(kSizeText, rowY(row))), 12) << "no size on row " << row;
    }
    ASSERT_TRUE(pictures);
    const int rowTop = rowY(kTappedInstrumentRow) - kListRowHeight / 2 + 3;
    ASSERT_TRUE(stepChanges("instrument-tapped", {kRowLeftX, rowTop, kRowRightX - kRowLeftX, 4},
                            [&] { w.click(kListNameX, rowY(kTappedInstrumentRow)); }));
    const uint8_t* rowStart = shown->at(kRowLeftX, rowTop);
    for (const int x : {kRowMiddleX, kRowRightX}) {
        const uint8_t* other = shown->at(x, rowTop);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(rowStart[c], other[c], 8)
                << "the highlight differs between x " << kRowLeftX << " and " << x;
    }

    // The file from the command line, in "My audio files", dragged by its icon onto the audio track.
    dropFileOnAudioTrack();
    if (HasFatalFailure()) return;

    // A MIDI region drawn with the pencil, opened in the editor, and two notes drawn there.
    w.click(kBrowserCloseX, kBrowserCloseY);
    w.click(kPencilToolX, kToolY);
    ASSERT_TRUE(stepChanges("midi-region", kMidiRow,
                            [&] { w.drag(kRegionFromX, kMidiRowY, kRegionToX, kMidiRowY); }));
    ASSERT_TRUE(stepDoubleClickOpens("editor", kLowerHalf, (kRegionFromX + kRegionToX) / 2, kMidiRowY));
    w.click(kPencilToolX, kToolY);
    ASSERT_TRUE(stepChanges(
        "first-note", kEditorGrid, [&] { w.click(kFirstNoteX, kFirstNoteY); }, 0.003));
    ASSERT_TRUE(stepChanges(
        "second-note", kEditorGrid, [&] { w.click(kSecondNoteX, kSecondNoteY); }, 0.003));
    ASSERT_TRUE(stepChanges("editor-closed", kLowerHalf, [&] { w.click(kBrowserCloseX, kBrowserCloseY); }));

    // Another instrument from the instrument panel's list: the track takes its name.
    // The picture is clicked once the section has opened: while it opens, the headers below slide
    // down under the picture's place.
    ASSERT_TRUE(stepChanges("instrument-section", kInstrumentSection,
                            [&] { w.click(kInspectorX, kInstrumentHeaderY); }));
    ASSERT_TRUE(stepChanges("instrument-panel", kLowerHalf,
                            [&] { w.click(kInstrumentPictureX, kInstrumentPictureY); }));
    ASSERT_TRUE(
        stepChanges("instrument-list", {0, 425, 240, 200}, [&] { w.click(kPanelListX, kPanelListY); }));
    ASSERT_TRUE(
        stepChanges("instrument-chosen", kMidiTrackName, [&] { w.click(kSecondPresetX, kSecondPresetY); }));
    ASSERT_TRUE(stepChanges("instrument-closed", kLowerHalf, [&] { w.click(kPanelCloseX, kPanelCloseY); }));

    // An insert effect from the chooser, and one of its controls turned.
    openInsertChooser(kInsertsHeaderY, kFreeInsertSlotY);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(
        stepChanges("internal-effects", kChooser, [&] { w.click(kInternalEffectsX, kInternalEffectsY); }));
    ASSERT_TRUE(stepChanges("delay", kLowerHalf, [&] { w.click(kDelayX, kDelayY); }));
    ASSERT_TRUE(stepChanges("feedback", kFeedbackBand,
                            [&] { w.drag(kFeedbackFromX, kFeedbackY, kFeedbackToX, kFeedbackY); }));
    w.click(kPanelCloseX, kPanelCloseY);

    // The mixdown panel renders the song into the mixdown folder.
    const fs::path mixdown = mixDownSong();
    ASSERT_FALSE(mixdown.empty());

    // The mixdown holds the imported tone and, apart from it, the notes.
    double rate = 0;
    std::vector<double> left;
    ASSERT_TRUE(test::waitFor(
        [&] {
            left = test::readFirstChannel(mixdown, rate);
            return rate > 0 && left.size() > size_t(4 * rate);
        },
        30));
    const size_t tenth = size_t(rate / 10);
    double toneMax = 0, notesWithoutTone = 0;
    for (size_t at = 0; at + tenth <= left.size(); at += tenth) {
        const double tone = amplitudeAt(left, at, at + tenth, kToneHz, rate);
        toneMax = std::max(toneMax, tone);
        double peak = 0;
        for (size_t i = at; i < at + tenth; ++i)
            peak = std::max(peak, std::fabs(left[i]));
        if (tone < 0.01) notesWithoutTone = std::max(notesWithoutTone, peak);
    }
    EXPECT_GT(toneMax, 0.2) << "the imported file is not in the mixdown";
    EXPECT_GT(notesWithoutTone, 0.05) << "no note sounds where the file is silent";
}

TEST_F(WindowedSession, AnswersABurstOfTypingInTheNotepadAndTwoPopupsTwentyTimesAndQuitsOnSigterm) {
    start();
    if (!app) return;
    test::WindowedApp& w = *app;
    w.click(kBrowserCloseX, kBrowserCloseY);
    w.click(kPencilToolX, kToolY);
    ASSERT_TRUE(
        stepChanges("region", kMidiRow, [&] { w.drag(kRegionFromX, kMidiRowY, kRegionToX, kMidiRowY); }));
    ASSERT_TRUE(
        stepChanges("notepad-section", {0, 440, 214, 200}, [&] { w.click(kInspectorX, kNotepadHeaderY); }));
    constexpr int kRounds = 20;
    double slowestTyping = 0, slowestWholeBurst = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(stepChanges("notepad", kLowerHalf, [&] { w.click(kNotepadFrameX, kNotepadFrameY); }))
            << "the notepad did not open\n"
            << w.log();
        // The keyboard opens by itself only for a track without notes; a tap on the text opens it.
        // Each burst ends differently, so that the end of the line the panel shows changes.
        if (round > 0) w.click(kNotepadTextX, kNotepadTextY);
        ASSERT_TRUE(stepChanges(
            "typed", kNotepadPanelLine, [&] { w.type("Hello world " + std::to_string(round) + " "); }, 0.001))
            << "the typing did not show\n"
            << w.log();
        slowestTyping = std::max(slowestTyping, lastStepSeconds);
        slowestWholeBurst = std::max(slowestWholeBurst, secondsUntilSettled(kNotepadPanelLine));
        ASSERT_TRUE(
            stepChanges("notepad-closed", kLowerHalf, [&] { w.click(kBrowserCloseX, kBrowserCloseY); }));
        w.click(kSelectToolX, kToolY);
        w.click((kRegionFromX + kRegionToX) / 2, kMidiRowY);
        for (const std::pair<int, int>& at : {std::pair{kTempoX, kMenuY}, std::pair{kSnapX, kToolY}}) {
            ASSERT_TRUE(stepChanges("popup", kToolPopups, [&] { w.click(at.first, at.second); }))
                << "the popup did not open\n"
                << w.log();
            ASSERT_TRUE(stepChanges("popup-closed", kToolPopups, [&] { w.click(kOutsideX, kOutsideY); }))
                << "the popup did not close\n"
                << w.log();
        }
    }
    RecordProperty("slowestBurstShownAfterMs", int(slowestTyping * 1000));
    RecordProperty("slowestWholeBurstShownAfterMs", int(slowestWholeBurst * 1000));
    EXPECT_TRUE(w.terminate(10)) << "SIGTERM did not end the app\n" << w.log();
}

} // namespace
} // namespace tonaro
