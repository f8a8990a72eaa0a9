// The undo history across a new start of the app, in its window and driven by real X input: the
// first track duplicated twice, one duplicate undone and the app quit; started again, it opens
// the song as it was left, offers the undone duplicate to redo, and its undo takes back the other.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/Image.h"
#include "tests/App/WindowedSessionFixture.h"

namespace tonaro {
namespace {

using test::Area;

// Places in the window (points from the upper left).
/** The track list's duplicate button under its rows, with the browser open below them. */
constexpr int kDuplicateX = 379, kTrackButtonsY = 363;
/** The toolbar's undo and redo buttons and their arrows, dim while there is nothing to undo or redo. */
constexpr int kUndoX = 449, kRedoX = 519, kEditY = 72;
constexpr Area kUndoArrow{kUndoX - 12, kEditY - 7, 24, 14}, kRedoArrow{kRedoX - 12, kEditY - 7, 24, 14};
/** The track rows right of the inspector, the first under the ruler, and the name in a row's header. */
constexpr Area kRows{214, 128, 200, 215};
constexpr int kFirstRowTop = 128, kRowHeight = 64, kVisibleRows = 4;
constexpr int kNameX = 258, kNameDown = 7, kNameWidth = 140, kNameHeight = 14;
/** The template song's tracks: a MIDI and an audio track. */
constexpr int kTemplateTracks = 2;

Area nameOfRow(int row) {
    return {kNameX, kFirstRowTop + row * kRowHeight + kNameDown, kNameWidth, kNameHeight};
}

/** The rows from the top whose header shows a name. */
int tracksShown(const platform::Image& shot) {
    int rows = 0;
    while (rows < kVisibleRows && test::detailIn(shot, nameOfRow(rows)) > 12)
        ++rows;
    return rows;
}

class WindowedUndoAcrossAStart : public test::WindowedSession {
protected:
    WindowedUndoAcrossAStart() { shots = "windowed-undo-across-a-start"; }

    bool tracksBecome(int count) {
        return waitUntilShown([count](const platform::Image& s) { return tracksShown(s) == count; });
    }
    /** The button's arrow is lit: it differs from the dim one of the first start. */
    bool lit(Area arrow) {
        return waitUntilShown(
            [&](const platform::Image& s) { return test::differingShare(s, *dim, arrow) > 0.1; });
    }
    /** The app quit as a user's session ends it and started again on the same home. */
    void quitAndStartAgain() {
        ASSERT_TRUE(app->terminate(60)) << "the app did not quit\n" << app->log();
        launch();
        ASSERT_TRUE(app->findWindow()) << "no window appeared after the new start\n" << app->log();
        ASSERT_TRUE(waitUntilShown(
            [](const platform::Image& s) {
                return test::detailIn(s, {200, 425, 600, 100}) > 12;
            },
            test::kWindowLoadSeconds))
            << "the app started again drew no browser\n"
            << app->log();
        keepShot("started-again", *shown, false);
    }

    /** The first start's toolbar, with nothing to undo or redo. */
    std::optional<platform::Image> dim;
};

TEST_F(WindowedUndoAcrossAStart, AnUndoAfterANewStartTakesBackTheEditBeforeTheUndoneOne) {
    start();
    if (!app || HasFatalFailure()) return;
    ASSERT_TRUE(tracksBecome(kTemplateTracks)) << tracksShown(*shown) << " tracks in the new song";
    dim = shown;
    ASSERT_TRUE(stepChanges("duplicated", kRows, [&] { app->click(kDuplicateX, kTrackButtonsY); }));
    ASSERT_TRUE(stepChanges("duplicated-again", kRows, [&] { app->click(kDuplicateX, kTrackButtonsY); }));
    ASSERT_TRUE(tracksBecome(kTemplateTracks + 2)) << tracksShown(*shown) << " tracks after two duplicates";
    // The toolbar takes clicks on a button once it has lit it.
    ASSERT_TRUE(lit(kUndoArrow)) << "the duplicates did not light the undo button\n" << app->log();

    app->click(kUndoX, kEditY);
    ASSERT_TRUE(tracksBecome(kTemplateTracks + 1)) << "the undo did not take back the second duplicate\n"
                                                   << app->log();
    ASSERT_TRUE(lit(kRedoArrow)) << "the undo did not light the redo button\n" << app->log();
    keepShot("undone", *shown, false);

    quitAndStartAgain();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tracksBecome(kTemplateTracks + 1)) << tracksShown(*shown) << " tracks after the new start";
    EXPECT_TRUE(lit(kRedoArrow)) << "the new start left nothing to redo";
    ASSERT_TRUE(lit(kUndoArrow)) << "the new start left nothing to undo\n" << app->log();

    app->click(kUndoX, kEditY);
    const bool undone = tracksBecome(kTemplateTracks);
    keepShot("undone-after-the-new-start", *shown, !undone);
    EXPECT_TRUE(undone) << tracksShown(*shown)
                        << " tracks: the undo after the new start did not take back the first duplicate\n"
                        << app->log();
}

} // namespace
} // namespace tonaro
