// The notepad: the keyboard for a track without notes only, every edit stored and announced,
// font size steps and bounds, the panel above a tall keyboard, the menu's buttons and the
// save when it hides.

#include "View/Notepad/NotepadView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/Dispatch.h"
#include "platform/RunLoop.h"
#include "platform/TextInput.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/View/Setup/SetupTestSupport.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

using test::NoticeRecorder;

/** A notepad over a song with two tracks, the first selected; saves are counted. */
struct NotepadRig {
    // Members are initialised before this body runs, so the notepad already exists when the tracks
    // are appended and the first one is selected.
    NotepadRig() {
        Song& song = Project::sharedInstance().song();
        first = testing::appendTrack<MidiTrack>(song);
        second = testing::appendTrack<MidiTrack>(song);
        song.setSelectedTrack(first);
        platform::ScreenKeyboard::setHeightForTesting(0);
    }
    // The notepad goes first, while the selected track and the scene it draws in still exist. The
    // selection is cleared before the tracks are erased, so the shared song never points at a
    // track that is no longer in its list.
    ~NotepadRig() {
        notepad.reset();
        platform::ScreenKeyboard::setHeightForTesting(-1);
        Song& song = Project::sharedInstance().song();
        song.setSelectedTrack(nullptr);
        // Held to the end of the destructor, so both erasures happen under the lock of the track
        // list.
        platform::MonitorGuard lock(song.tracksLock());
        std::erase(song.tracks(), first);
        std::erase(song.tracks(), second);
    }
    platform::TextView& field() { return notepad->textView(); }
    // 0 while the keyboard is down; the value grows as the panel is lifted, so a keyboard 200 high
    // gives 200.
    double panelY() const { return notepad->rootGroup()->frame().origin.y; }

    // Declared before the notepad, which is built on scene.root() and must be destroyed before the
    // scene.
    test::PopupScene scene;
    std::shared_ptr<MidiTrack> first, second;
    int saves = 0;
    std::unique_ptr<NotepadView> notepad = std::make_unique<NotepadView>(scene.root(), [this] { ++saves; });
    NoticeRecorder notices{{"trackTextNotesChanged", "updateScreenLayout"}};
};

TEST(Notepad, TheKeyboardOpensAtOnceOnlyForATrackWithoutNotes) {
    NotepadRig rig;
    rig.first->setTextNotes("Verse: double the bass");
    // The notice has been handled by the time post() returns: the next line already expects the
    // notepad on screen.
    platform::post("toggleNotepad");
    ASSERT_TRUE(rig.notepad->visible());
    EXPECT_EQ(rig.notices.count("updateScreenLayout"), 1u);
    EXPECT_FALSE(rig.field().hidden());
    EXPECT_EQ(rig.field().text(), "Verse: double the bass");
    EXPECT_EQ(rig.notepad->textLabel()->getText().empty(), false) << "the board draws the notes";
    EXPECT_FALSE(rig.field().isFirstResponder());
    platform::post("toggleNotepad");
    EXPECT_EQ(rig.saves, 1) << "hiding saves the project";
    EXPECT_TRUE(rig.field().hidden());

    // The track is changed while the notepad is hidden, so the next toggle has to load the new
    // track's notes. It has none, and the keyboard opens at once.
    Project::sharedInstance().song().setSelectedTrack(rig.second);
    platform::post("toggleNotepad");
    EXPECT_EQ(rig.field().text(), "");
    EXPECT_TRUE(rig.field().isFirstResponder());
    EXPECT_TRUE(rig.notepad->keyboardIsOpen());
    platform::post("hideAUViewAndRack");
    EXPECT_FALSE(rig.notepad->visible()) << "a popup closes the notepad";
    EXPECT_FALSE(rig.field().isFirstResponder());
}

TEST(Notepad, EveryEditIsStoredInTheSelectedTrackAndAnnounced) {
    NotepadRig rig;
    rig.notepad->setVisible(true);
    // Two characters typed in one call are one edit. With the newline, the "ü" and the deletion
    // that makes the four notices counted below.
    ASSERT_TRUE(rig.field().typeText("Hi"));
    rig.field().insertNewline();
    rig.field().typeText("ü");
    // "ü" takes two bytes in UTF-8. The deletion must remove both, or a stray byte would stay
    // behind "Hi\n".
    rig.field().deleteBackward();
    EXPECT_EQ(rig.first->textNotes(), "Hi\n");
    EXPECT_EQ(rig.notices.count("trackTextNotesChanged"), 4u);
    EXPECT_TRUE(rig.second->textNotes().empty());
    Project::sharedInstance().song().setSelectedTrack(rig.second);
    rig.notepad->trackChanged();
    EXPECT_EQ(rig.field().text(), "") << "the other track's notes";
}

TEST(Notepad, NotesTypedWhileTheSongIsRebuiltAreRefusedToldOnceAndTheFieldShowsTheNotesKept) {
    NotepadRig rig;
    PopupController& popups = PopupController::sharedInstance();
    std::vector<std::shared_ptr<PopupView>> shown;
    // Collects the popups in a local list, so the number of times a refusal is told can be
    // counted.
    popups.setShowHandlerForTesting(
        [&shown](const std::shared_ptr<PopupView>& popup, bool) { shown.push_back(popup); });
    rig.notepad->setVisible(true);
    ASSERT_TRUE(rig.field().typeText("Verse"));
    for (const testing::RebuildState& c : testing::kRebuildStates) {
        SCOPED_TRACE(c.what);
        shown.clear();
        rig.notepad->setVisible(true); // the popup that told the last refusal closed it
        rig.field().becomeFirstResponder();
        // Filled during the rebuild and compared after it, because the end of the rebuild may
        // change the song again.
        std::string kept, field;
        {
            const testing::SongBeingRebuilt beingRebuilt(Project::sharedInstance(), c.undoTapped);
            // The text and the newline are two refused edits in one rebuild, yet only one popup
            // may come of them.
            ASSERT_TRUE(rig.field().typeText("ab"));
            rig.field().insertNewline();
            // Runs what the edits left on the main loop before the notes and the field are read.
            platform::MainLoop::drain();
            kept = rig.first->textNotes();
            field = rig.field().text();
        }
        EXPECT_EQ(kept, "Verse") << "the song being replaced took the notes";
        EXPECT_EQ(field, "Verse") << "the field shows notes that were not kept";
        ASSERT_EQ(shown.size(), 1u) << "the refusal is told once per rebuild";
        EXPECT_EQ(shown.front()->title(), "Please Wait");
        // The notepad writes to the selected track, so the first track is selected again before
        // the next round types into it.
        Project::sharedInstance().song().setSelectedTrack(rig.first);
    }
    shown.clear();
    rig.notepad->setVisible(true);
    rig.field().becomeFirstResponder();
    // The result "Verse!" also shows that neither "ab" nor the newline from the refused rounds
    // came through later.
    ASSERT_TRUE(rig.field().typeText("!"));
    EXPECT_EQ(rig.first->textNotes(), "Verse!") << "after the rebuild the notes are kept";
    EXPECT_TRUE(shown.empty());
    popups.closeAllPopups();
    // The handler refers to the local list, so it is removed before that list goes out of scope.
    popups.setShowHandlerForTesting({});
}

TEST(Notepad, FontSizeStepsByTwoWithinEightAndForty) {
    NotepadRig rig;
    EXPECT_EQ(rig.field().fontSize(), 16);
    // From 16 four touches reach 8; the fifth finds the lower bound and leaves the size there.
    for (float expected : {14.0f, 12.0f, 10.0f, 8.0f, 8.0f}) {
        rig.notepad->fontSizeBtnTouched(false);
        EXPECT_EQ(rig.field().fontSize(), expected);
    }
    EXPECT_EQ(rig.notepad->btnFontSmaller()->state(), 1) << "the button flashes";
    // From 8 it takes 16 steps of 2 to reach 40, so the last four of these touches run against the
    // upper bound.
    for (int i = 0; i < 20; ++i)
        rig.notepad->fontSizeBtnTouched(true);
    EXPECT_EQ(rig.field().fontSize(), 40);
    EXPECT_EQ(rig.field().fontName(), "Helvetica");
}

TEST(Notepad, TheMenuButtonsAnswerTouchesThatStartAndEndOnThem) {
    NotepadRig rig;
    rig.first->setTextNotes("x");
    rig.notepad->setVisible(true);
    // The taps below are aimed by frames, so the panel has to be at its final place before those
    // are read.
    rig.notepad->rootGroup()->finishAnimations();
    test::SetupFinger finger{rig.scene};
    const platform::CGPoint menu = rig.notepad->groupMenu()->frame().origin;
    finger.tap(*rig.notepad, test::centreIn(rig.notepad->btnFontLarger(), menu));
    EXPECT_EQ(rig.field().fontSize(), 18);
    NoticeRecorder toggles({"toggleNotepad"});
    const platform::CGPoint close = test::centreIn(rig.notepad->btnClose(), menu);
    // This touch ends on the close button but starts 200 to its left, so it must not close the
    // notepad. The tap after it does both on the button and counts.
    finger.drag(*rig.notepad, {close.x - 200, close.y}, close);
    EXPECT_EQ(toggles.count("toggleNotepad"), 0u);
    finger.tap(*rig.notepad, close);
    EXPECT_EQ(toggles.count("toggleNotepad"), 1u);
}

TEST(Notepad, ATallKeyboardLiftsThePanelToTheLimitAndItReturnsWhenTheKeyboardGoes) {
    NotepadRig rig;
    const GuiConstants& L = GuiConstants::sharedInstance();
    const double h = L.getSize(NotepadView::kHeightEntry).height;
    // The highest y the panel's upper edge may reach: the scene's height less the heights of two
    // layout entries.
    const double limit = test::kPopupSceneHeight - (L.getSize(151).height + L.getSize(152).height);
    struct Case {
        double keyboard, y;
    };
    // A keyboard of 200 lifts the panel by its full height. One of 600 would push it past the
    // limit, so it stops at limit - h, where its upper edge meets the limit exactly.
    for (const Case c : {Case{200, 200}, Case{600, limit - h}}) {
        platform::ScreenKeyboard::setHeightForTesting(c.keyboard);
        // The track has no notes, so showing the notepad opens the keyboard and lifts the panel
        // without a touch on the field.
        rig.notepad->setVisible(true);
        EXPECT_TRUE(rig.field().isFirstResponder());
        EXPECT_EQ(rig.panelY(), c.y) << c.keyboard;
        rig.notepad->setKeyboardVisible(false);
        EXPECT_EQ(rig.panelY(), 0) << c.keyboard;
        rig.notepad->setVisible(false);
        // Ends the hiding animation so that the next case starts with the panel at rest.
        rig.notepad->rootGroup()->finishAnimations();
    }
}

TEST(Notepad, NotesTypedWhileABackgroundSaveReadsThemStayWhole) {
    NotepadRig rig;
    rig.notepad->setVisible(true);
    std::atomic<bool> typing{true};
    std::atomic<int> torn{0};
    // Stands in for the background save: it reads the notes over and over while the main thread
    // types. Only "a" is ever typed, so any other byte means the text was read in the middle of a
    // change.
    std::thread save([&] {
        while (typing.load())
            for (char c : rig.first->textNotes())
                if (c != 'a') torn.fetch_add(1);
    });
    // The text grows to 3000 bytes and outgrows its storage on the way, so a reader without
    // protection could meet memory that was just given up.
    for (int i = 0; i < 3000; ++i)
        rig.field().typeText("a");
    // Must come before join(), since the reader loops until it sees the flag cleared.
    typing.store(false);
    save.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(rig.first->textNotes().size(), 3000u);
}

TEST(Notepad, KeyboardNoticesOnTheMainThreadNeverWaitForAFrameThatWaitsForTheMainThread) {
    NotepadRig rig;
    ASSERT_TRUE(rig.scene.rig.attachLayer());
    // Each frame waits until the main thread has taken the notices (frames may not wait for the
    // main queue itself): a main thread that waited for a frame would hold both up until the cap.
    auto framesWait = std::make_shared<std::atomic<bool>>(true);
    // Both flags are shared with the callback by value, so they stay alive for a frame that runs
    // after this function has returned.
    auto capReached = std::make_shared<std::atomic<bool>>(false);
    rig.scene.rig.ticks.onPreRender = [framesWait, capReached] {
        // The cap turns a deadlock into a failed check: a frame held for ten seconds sets
        // capReached and goes on, which frees a main thread that was waiting for it.
        const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (framesWait->load()) {
            if (std::chrono::steady_clock::now() > cap) {
                capReached->store(true);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    rig.scene.root().setRunning(true);
    // The condition is never true, so the main loop is served for the full 0.1 s.
    platform::RunLoop::main().runUntil([] { return false; }, platform::Seconds(0.1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the next frame now waits for this thread
    platform::ScreenKeyboard::setHeightForTesting(200);
    rig.notepad->setVisible(true); // the keyboard's notice lifts the panel
    EXPECT_EQ(rig.panelY(), 200);
    platform::post(platform::ScreenKeyboard::kWillHideNotification);
    EXPECT_EQ(rig.panelY(), 0);
    // Lets the frames go before the scene is stopped, so none is still held in the callback's wait
    // by then.
    framesWait->store(false);
    EXPECT_FALSE(capReached->load()) << "the main thread waited for a frame";
    platform::RunLoop::main().runUntil([] { return false; }, platform::Seconds(0.1));
    rig.scene.root().setRunning(false);
}

} // namespace
} // namespace tonaro
