// The media browser's touches: taps and double taps on rows, tap and hold, the category
// icon's drag, the buttons while a mixdown runs, and the preview rules and marks.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "View/TrackList/DragAndDropView.h"
#include "View/Trovary/ImportView.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/View/Trovary/TrovaryTestSupport.h"
#include "tests/support/QueuedWork.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using platform::TouchPhase;
using test::TrovaryRig;

// Makes touches in scene pixels for one finger and gives the browser a drag overlay. The overlay
// is a member, so it is built before the constructor's body hands over its address.
struct TouchRig : TrovaryRig {
    TouchRig() { browser().setDragAndDropView(&overlay); }

    /** The middle of a row's name cell, in scene pixels. */
    CGPoint nameOf(const std::shared_ptr<PWListRow>& row) {
        // The point lies 60 pixels right of the icon's edge, since a touch on the icon itself
        // starts a drag at once.
        const platform::CGRect icon = browser().getCategoryIconRectOfRow(*row);
        return {icon.origin.x + icon.size.width + 60, icon.origin.y + icon.size.height / 2};
    }
    CGPoint iconOf(const std::shared_ptr<PWListRow>& row) {
        const platform::CGRect icon = browser().getCategoryIconRectOfRow(*row);
        return {icon.origin.x + icon.size.width / 2, icon.origin.y + icon.size.height / 2};
    }
    static CGPoint middleOf(const platform::CGRect& r) {
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    void began(CGPoint p) { browser().touchBegan(test::trovaryTouch(1, p, p, TouchPhase::Began, view)); }
    // The touch is begun at `from` and then moved on to `to`, with the same finger number as in
    // began(), so both calls tell of one finger.
    void ended(CGPoint from, CGPoint to) {
        browser().touchEnded(test::trovaryTouch(1, from, to, TouchPhase::Ended, view));
    }
    // No time passes between the two calls and the main loop does not turn, so the hold's timer
    // can't lift the row.
    void tap(CGPoint p) {
        began(p);
        ended(p, p);
    }

    DragAndDropView overlay{pixwell};
};

TEST(TrovaryTouches, TwoTapsActAsADoubleTapOnlyWhenTheFirstSelectedTheRow) {
    TouchRig rig;
    const fs::path a = rig.write(rig.files.trashDir() / "A.mid");
    const fs::path b = rig.write(rig.files.trashDir() / "B.mid");
    rig.open(TrovaryView::kTrashFolder);
    // Both points are taken while both rows are listed; once B is restored its row can no longer
    // be asked for.
    const CGPoint atA = rig.nameOf(rig.row(a)), atB = rig.nameOf(rig.row(b));
    rig.tap(atA);
    EXPECT_TRUE(rig.row(a)->selected());
    rig.tap(atB);
    EXPECT_TRUE(fs::exists(b)) << "B was not selected: a tap, not a double tap";
    EXPECT_TRUE(rig.row(b)->selected());
    rig.tap(atB);
    EXPECT_FALSE(fs::exists(b)) << "the double tap restores it";
    EXPECT_TRUE(fs::exists(rig.files.midiDir() / "User" / "B.mid"));
    // Selecting B took the selection from A, so the count starts afresh: one tap selects the row
    // and the next restores it.
    rig.tap(atA);
    rig.tap(atA);
    rig.tap(atA);
    EXPECT_FALSE(fs::exists(a)) << "a pair restores A";
}

// On a busy machine a tap's action may still wait in the background when the next tap comes:
// the two act as they do when the first acts at once.
TEST(TrovaryTouches, TapsWhoseActionsRunLateActInTheirOrder) {
    TouchRig rig;
    const fs::path b = rig.write(rig.files.trashDir() / "B.mid");
    const fs::path pop = rig.writeProject("Pop.tqt");
    // Two taps on the row of `file` in `folder`, whose actions wait until both are made.
    const auto tapTwiceHeld = [&rig](auto folder, const fs::path& file) {
        // The folder is opened before the actions are held, or its scan would wait too and there
        // would be no row to aim at. On release the second tap's action is started first, so a
        // browser that trusted the order of the queue would mix the two up.
        rig.open(folder);
        const CGPoint at = rig.nameOf(rig.row(file));
        rig.browser().holdActions();
        rig.tap(at);
        rig.tap(at);
        rig.browser().releaseHeldActions();
    };
    tapTwiceHeld(TrovaryView::kTrashFolder, b);
    EXPECT_FALSE(fs::exists(b)) << "the second tap on the row the first selected is a double tap";
    EXPECT_TRUE(fs::exists(rig.files.midiDir() / "User" / "B.mid"));

    // The whole list of titles is compared, so a second prompt or an error popup would fail this
    // as well as a missing prompt.
    tapTwiceHeld(TrovaryView::kProjectsFolder, pop);
    EXPECT_EQ(rig.shownTitles(), std::vector<std::string>{"New project"})
        << "the second tap lands on the prompt that the first put up";
}

// The tap's handler runs on the main thread, which owns the views: a folder is selected and a
// column sorted there at once, while the background queue is held; only the folder's scan waits.
TEST(TrovaryTouches, AFolderOrAColumnTitleTappedChangesTheViewOnTheMainThread) {
    TouchRig rig;
    for (const char* name : {"b", "a"})
        rig.write(rig.files.midiDir() / (std::string(name) + ".mid"));
    test::InlineTrovary& trovary = rig.browser();
    rig.open(TrovaryView::kAudioFolder);
    // Shown beforehand, so that the tap on a folder has a panel to hide.
    trovary.importPopup().setVisible(true);
    trovary.holdActions();
    rig.tap(TouchRig::middleOf(trovary.getFolderRectAbsolute(TrovaryView::kMidiFolder)));
    EXPECT_EQ(trovary.getCurrentFolder(), TrovaryView::kMidiFolder) << "the folder waited in the background";
    EXPECT_FALSE(trovary.importPopup().visible());
    EXPECT_TRUE(rig.names().empty()) << "the MIDI folder's scan is held";
    trovary.releaseHeldActions();
    // The released scan hands its rows to the main queue; they must be delivered before the names
    // are read.
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_EQ(rig.names(), (std::vector<std::string>{"a", "b"}));

    trovary.holdActions();
    const platform::CGRect title = trovary.titleTouchRect(TrovaryView::kNameColumn);
    const CGPoint header = trovary.groupHeader()->position();
    // The title's rectangle is relative to the header, so the header's position is added to reach
    // the scene. The browser's frame starts at 0, 0 and adds nothing.
    rig.tap({header.x + title.origin.x + title.size.width / 2, header.y + title.origin.y + title.size.height / 2});
    // The name column was already sorted ascending, so a tap on its title flips it: a, b becomes
    // b, a while the actions are still held.
    EXPECT_FALSE(trovary.sortAscending(TrovaryView::kMidiFolder)) << "the sort waited in the background";
    EXPECT_EQ(rig.names(), (std::vector<std::string>{"b", "a"}));
    trovary.releaseHeldActions();
}

TEST(TrovaryTouches, HoldingARowStartsADragAndAVerticalScrollCancelsIt) {
    TouchRig rig;
    for (int i = 0; i < 30; ++i)
        rig.writeWav(rig.files.audioDir() / ("Take " + std::to_string(i) + ".wav"));
    rig.open(TrovaryView::kAudioFolder);
    const fs::path take = rig.files.audioDir() / "Take 1.wav";
    const CGPoint at = rig.nameOf(rig.row(take));

    // The finger goes down and is not lifted. The sleep outlasts the hold but leaves the main loop
    // standing, so the overlay must still be hidden; waitFor() then turns the loop and lets the
    // drag begin.
    rig.began(at);
    std::this_thread::sleep_for(std::chrono::duration<double>(TrovaryView::kTapHoldSeconds + 0.3));
    EXPECT_FALSE(rig.overlay.visible()) << "the drag began off the main thread, which did not turn";
    // The hold's timer runs on the main queue: a loaded machine may run it later than the hold's length.
    ASSERT_TRUE(test::waitFor([&] { return rig.overlay.rootGroup()->visible(); }))
        << "the held row is lifted for dragging";
    EXPECT_TRUE(rig.overlay.visible());
    EXPECT_EQ(rig.overlay.filePath(), take.string());
    EXPECT_TRUE(rig.row(take)->selected());
    EXPECT_FALSE(rig.browser().isTouched()) << "the overlay holds the touch now";

    // The overlay is put away so that the second half starts without a drag.
    rig.overlay.setVisible(false);
    const CGPoint other = rig.nameOf(rig.row(rig.files.audioDir() / "Take 2.wav"));
    rig.began(other);
    // Scene y grows upwards, so taking 120 away moves the finger down the screen. With y = 300 the
    // touch goes from 234 to 294 points, as trovaryTouch() turns y into (768 - y) / 2. As x stays
    // the same, the move is purely vertical.
    const CGPoint below{other.x, other.y - 120};
    rig.browser().touchMoved(test::trovaryTouch(1, other, below, TouchPhase::Moved, rig.view));
    std::this_thread::sleep_for(std::chrono::duration<double>(TrovaryView::kTapHoldSeconds + 0.3));
    EXPECT_FALSE(rig.overlay.visible()) << "the scroll cancelled the hold";
}

TEST(TrovaryTouches, TheCategoryIconStartsTheDragAtOnce) {
    TouchRig rig;
    const fs::path take = rig.writeWav(rig.files.audioDir() / "Take.wav");
    rig.open(TrovaryView::kAudioFolder);
    // Unlike a hold on the name, this needs neither a wait nor a turn of the main loop: the
    // overlay is up when touchBegan() returns.
    rig.began(rig.iconOf(rig.row(take)));
    EXPECT_TRUE(rig.overlay.visible());
    EXPECT_EQ(rig.overlay.filePath(), take.string());
}

TEST(TrovaryTouches, WhileAMixdownRunsTheCloseImportButtonsAndFoldersDoNotReact) {
    TouchRig rig;
    TrovaryView& trovary = rig.browser();
    rig.open(TrovaryView::kAudioFolder);
    int toggles = 0;
    const platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().observe(
        "toggleTrovary", nullptr, [&](const platform::Notification&) { ++toggles; });
    // The three points are worked out before touches are blocked and used again afterwards, so
    // both halves of the test tap the same places.
    const platform::CGRect close = trovary.btnClose()->getAbsoluteFrame();
    const CGPoint closeAt{close.origin.x + close.size.width / 2, close.origin.y + close.size.height / 2};
    const CGPoint importAt = TouchRig::middleOf(trovary.btnImport()->getAbsoluteFrame());
    const CGPoint midiAt = TouchRig::middleOf(trovary.getFolderRectAbsolute(TrovaryView::kMidiFolder));
    const int togglesBefore = toggles;
    // This flag is what stands for the running mixdown; no mixdown is started.
    trovary.setExclusiveTouch(true);
    for (CGPoint p : {closeAt, importAt, midiAt})
        rig.tap(p);
    EXPECT_EQ(toggles, togglesBefore);
    EXPECT_FALSE(trovary.importPopup().visible());
    EXPECT_EQ(trovary.getCurrentFolder(), TrovaryView::kAudioFolder);

    // The same taps now work, which proves that the points do hit their targets and that the block
    // alone kept them quiet before.
    trovary.setExclusiveTouch(false);
    rig.tap(importAt);
    EXPECT_TRUE(trovary.importPopup().visible());
    rig.tap(midiAt);
    EXPECT_EQ(trovary.getCurrentFolder(), TrovaryView::kMidiFolder);
    rig.tap(closeAt);
    EXPECT_EQ(toggles, togglesBefore + 1);
}

TEST(TrovaryTouches, APreviewClipIsFoundPerFileKindAndOneRowAtATimeShowsItPlaying) {
    TouchRig rig;
    TrovaryView& trovary = rig.browser();
    const fs::path take = rig.writeWav(rig.files.audioDir() / "Take.wav");
    const fs::path ogg = rig.write(rig.files.audioDir() / "Song.ogg");
    const fs::path beat = rig.write(rig.files.audioDir() / "Factory Drums" / "Beat.flac");
    rig.open(TrovaryView::kAudioFolder);
    EXPECT_EQ(trovary.previewPathOfRow(*rig.row(take)), take.string()) << "a WAV plays itself";
    EXPECT_EQ(trovary.previewPathOfRow(*rig.row(ogg)), std::nullopt) << "no clip for Ogg Vorbis";
    // A factory file is previewed by a clip from another folder, with the same base name and the
    // extension changed: Beat.flac gives Beat.aac. The test writes no such clip, so the path comes
    // from the row and not from a look for the file.
    EXPECT_EQ(trovary.previewPathOfRow(*rig.row(beat)),
              (rig.files.audioDrumsPreviewDir() / "Beat.aac").string());

    // Two rows are marked in turn without a stop between them; the second call must take the mark
    // off the first row.
    trovary.setPreviewingRow(rig.row(take));
    trovary.setPreviewingRow(rig.row(beat));
    // Searches the preview column for the playing icon, so a mark left on any row of the list
    // would be counted.
    const auto playing = trovary.fileList().getRowsWithData(PWListRow::Cell{trovary.previewIconPlaying()},
                                                            uint8_t(trovary.previewColumnIndex()));
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing.front(), rig.row(beat));
    trovary.previewPlayerStopped();
    EXPECT_TRUE(trovary.fileList()
                    .getRowsWithData(PWListRow::Cell{trovary.previewIconPlaying()},
                                     uint8_t(trovary.previewColumnIndex()))
                    .empty());

    // MIDI loops have a preview folder of their own, so Funk.mid must not be looked up among the
    // audio clips.
    const fs::path loop = rig.write(rig.files.midiDir() / "Factory Drums" / "Funk.mid");
    rig.open(TrovaryView::kMidiFolder);
    EXPECT_EQ(trovary.previewPathOfRow(*rig.row(loop)),
              (rig.files.midiDrumsPreviewDir() / "Funk.aac").string());
}

} // namespace
} // namespace tonaro
