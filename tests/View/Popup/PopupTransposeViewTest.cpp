// The transpose popup: the shift limited to the instrument's keys, OK with the targets it
// was pressed on, the sliders' double tap, and transpositions refused while the song is
// rebuilt.

#include "View/Popup/PopupTransposeView.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "Model/File/FileManager.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "tests/View/Popup/PopupRegionToolsSupport.h"
#include "tests/View/Popup/PopupTestSupport.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using test::PopupScene;
using Clock = std::chrono::steady_clock;

Project& project() {
    return Project::sharedInstance();
}

// A popup on its own scene, with applying at once switched off, so a slider changes only the
// popup's values until OK or apply(). The popup is declared last and is therefore let go of before
// the scene whose root it was built on.
struct TransposeRig {
    TransposeRig() {
        popup = std::make_shared<PopupTransposeView>(project(), scene.root());
        popup->setApplyImmediately(false);
        // The popup reads the time through this lambda, so time stands still until a test moves
        // `now`. The lambda captures the rig itself, which must therefore stay where it was built.
        popup->setClock([this] { return now; });
        popup->setVisible(true);
    }
    ~TransposeRig() {
        popup->setVisible(false);
        // The project is shared by the whole process, so a save still running here would reach
        // into the next test.
        project().waitForBackgroundSaves();
    }
    /** A tap on the slider at a fraction of its length. */
    void tapSlider(PWSlider* slider, double fraction) {
        const platform::CGRect f = slider->getAbsoluteFrame();
        // The tests use a linear scale: on the octave slider 0.0 gives -4 and 0.625 gives -4 +
        // 0.625 * 8 = 1.
        const CGPoint at{f.origin.x + fraction * f.size.width, f.origin.y + f.size.height / 2};
        scene.tap(*popup, at, at);
    }

    PopupScene scene;
    Clock::time_point now = Clock::time_point(std::chrono::hours(1));
    std::shared_ptr<PopupTransposeView> popup;
};

TEST(PopupTransposeView, TheShiftStaysInsideTheKeyRange) {
    // In the first case 80 + 12 = 92 passes the top key 84, so 84 - 80 = 4 is left. In the second
    // 60 - 30 = 30 falls below 36, which leaves 36 - 60 = -24. For the wide notes 84 - 100 = -16
    // brings the highest to the top key, although the lowest then lies at 14, under the bottom
    // key. A lowest note above the highest stands for no notes at all.
    const struct {
        int shift, lowest, highest, bottom, top, expected;
    } cases[] = {
        {12, 60, 80, 36, 84, 4},    // the highest note lands on the top key
        {-30, 60, 80, 36, 84, -24}, // the lowest on the bottom key
        {7, 60, 76, 36, 84, 7},
        {60, 100, 120, 0, 127, 7},  // no instrument: 0 to 127
        {12, 30, 100, 36, 84, -16}, // notes wider than the range: the top wins
        {24, 127, 0, 36, 84, 24},   // no notes: unlimited
    };
    for (const auto& c : cases)
        EXPECT_EQ(PopupTransposeView::limitedShift(c.shift, c.lowest, c.highest, c.bottom, c.top), c.expected)
            << c.shift << " over " << c.lowest << ".." << c.highest;
}

/** A file manager of the scene's home in place of the shared one, whose home is that of the
    process's first test. */
struct OwnFiles {
    OwnFiles() { FileManager::setSharedInstanceForTesting(&files); }
    ~OwnFiles() {
        // Saves finish while their file manager is still installed; after the next line nothing
        // may use it, as it goes with this struct.
        project().waitForBackgroundSaves();
        FileManager::setSharedInstanceForTesting(nullptr);
    }
    FileManager files;
};

// It loads a project: the projects folder is that of its own home.
TEST(PopupTransposeOk, MovesTheNotesInsideTheInstrumentsKeysInOneUndoStep) {
    // The rig comes first because the file manager belongs to the home of the rig's scene. On the
    // way out the order turns round, and the shared manager is back before the popup is hidden.
    TransposeRig rig;
    OwnFiles files;
    ASSERT_TRUE(project().loadDefaultTemplate());
    std::shared_ptr<MidiTrack> track;
    const auto region = test::addMidiRegion(0, {{0, 60}, {48, 80}}, &track);
    auto instr = std::make_shared<Instrument>();
    // An octave would take the upper note to 80 + 12 = 92, past key 84. The whole shift shrinks to
    // 4, so the notes end on 64 and 84 and keep their distance.
    instr->setLowestKey(36);
    instr->setHighestKey(84);
    track->setInstr(instr, false);
    rig.tapSlider(rig.popup->octaveSlider(), 0.5 + 0.125); // +1 octave
    ASSERT_EQ(rig.popup->octaves(), 1);
    rig.popup->setRegions({region});
    const uint32_t before = project().undoManager().cursor();
    rig.scene.tap(*rig.popup, PopupScene::centreOf(rig.popup->btnOk()), PopupScene::centreOf(rig.popup->btnOk()));
    rig.popup->setRegions({}); // the tool bar may set new targets at once: OK keeps its own
    ASSERT_TRUE(test::eventually([&] { return test::noteStarts(*region)[1].second == 84; }));
    EXPECT_EQ(test::noteStarts(*region)[0].second, 64);
    // The save is asked for on the global queue once the notes have moved.
    EXPECT_TRUE(test::eventually([&] {
        project().waitForBackgroundSaves();
        return project().undoManager().cursor() == before + 1;
    }));
    // Gives a second undo step time to appear; the poll above stops at the first one.
    test::settle();
    EXPECT_EQ(project().undoManager().cursor(), before + 1);
    EXPECT_EQ(rig.popup->octaves(), 1); // the values stay for the next use
}

TEST(PopupTransposeView, TranspositionsWhileTheSongIsRebuiltAreRefusedAndTold) {
    struct Edit {
        const char* what;
        bool immediately;
        std::function<void(TransposeRig&)> make;
    };
    const Edit edits[] = {
        {"OK", false,
         [](TransposeRig& rig) {
             const CGPoint ok = PopupScene::centreOf(rig.popup->btnOk());
             rig.scene.tap(*rig.popup, ok, ok);
         }},
        {"a slider applied at once", true,
         [](TransposeRig& rig) {
             // Without this step the second call would tap the slider again at the same instant,
             // which would count as a double tap and set it back to zero.
             rig.now += std::chrono::seconds(1);
             rig.tapSlider(rig.popup->octaveSlider(), 0.5 + 0.125);
         }},
    };
    const auto& cases = testing::kRebuildStates;
    PopupController& popups = PopupController::sharedInstance();
    for (const testing::RebuildState& c : cases) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(c.what) + ": " + edit.what);
            // A fresh rig for each pair of state and edit, so no value or target carries over from
            // the previous one.
            TransposeRig rig;
            OwnFiles files;
            ASSERT_TRUE(project().loadDefaultTemplate());
            const auto region = test::addMidiRegion(0, {{0, 60}, {48, 62}});
            rig.popup->setRegions({region});
            // OK needs a shift to apply. This tap comes while applying at once is still off, so it
            // moves no notes and the snapshot below shows the original keys.
            if (!edit.immediately) rig.tapSlider(rig.popup->octaveSlider(), 0.5 + 0.125);
            rig.popup->setApplyImmediately(edit.immediately);
            const auto before = test::noteStarts(*region);
            const uint32_t cursor = project().undoManager().cursor();
            {
                // The rebuild lasts only as long as this object, so the edit has to be made inside
                // the block.
                const testing::SongBeingRebuilt beingRebuilt(project(), c.undoTapped);
                edit.make(rig);
            }
            test::settle();
            project().waitForBackgroundSaves();
            EXPECT_EQ(test::noteStarts(*region), before) << "the song being replaced took the edit";
            EXPECT_EQ(project().undoManager().cursor(), cursor);
            size_t tellings = 0;
            for (const auto& popup : popups.popups()) tellings += popup->title() == "Please Wait";
            EXPECT_EQ(tellings, 1u) << "the refused edit is told once";
            // The popup controller is shared, so a telling left open would be counted in the next
            // case too.
            popups.closeAllPopups();
            // The regions are not set again: the refusal has to leave the popup its targets.
            edit.make(rig);
            EXPECT_TRUE(test::eventually([&] { return test::noteStarts(*region) != before; }))
                << "after the rebuild the edit is made";
            test::settle();
        }
    }
}

TEST(PopupTransposeView, OnlySelectedNotesMoveAndNoneSelectedMovesNothing) {
    TransposeRig rig;
    const auto region = test::addMidiRegion(0, {{0, 60}, {48, 62}});
    rig.popup->setRegions({region});
    rig.popup->setApplyToSelectedNotes(true);
    rig.popup->semitoneSliderTouchedAt({0, 0}); // all the way down: -12
    ASSERT_EQ(rig.popup->semitones(), -12);
    rig.popup->apply();
    EXPECT_EQ(test::noteStarts(*region), (std::vector<std::pair<uint32_t, uint8_t>>{{0, 60}, {48, 62}}));
    // Only the second note is selected now, so it alone goes from 62 to 50. The shift of -12 is
    // still there from before, since apply() does not use it up.
    region->notes()[1]->setSelected(true);
    rig.popup->apply();
    EXPECT_EQ(test::noteStarts(*region), (std::vector<std::pair<uint32_t, uint8_t>>{{0, 60}, {48, 50}}));
}

TEST(PopupTransposeView, ADoubleTapSetsOnlyThatSliderBackToZero) {
    TransposeRig rig;
    rig.tapSlider(rig.popup->semitoneSlider(), 1.0);
    rig.now += std::chrono::seconds(1);
    rig.tapSlider(rig.popup->octaveSlider(), 0.0);
    ASSERT_EQ(rig.popup->semitones(), 12);
    ASSERT_EQ(rig.popup->octaves(), -4);
    // Soon enough after the last tap on this slider to make a double tap. Taken as a single tap,
    // 0.9 of the length would give about 3 octaves instead of 0.
    rig.now += std::chrono::milliseconds(300);
    rig.tapSlider(rig.popup->octaveSlider(), 0.9);
    EXPECT_EQ(rig.popup->octaves(), 0);
    EXPECT_EQ(rig.popup->semitones(), 12);
    EXPECT_FLOAT_EQ(rig.popup->octaveSlider()->value(), 0);
}

TEST(PopupTransposeView, AnOutsideTapClosesWithoutTransposing) {
    TransposeRig rig;
    test::NoticeRecorder notices({"closePopupOnTop"});
    const auto region = test::addMidiRegion(0, {{0, 60}});
    rig.popup->setRegions({region});
    // Far past the right end, so the popup holds a shift that would show in the note if closing
    // applied it.
    rig.popup->octaveSliderTouchedAt({1e6, 0});
    rig.scene.tap(*rig.popup, {5, 5}, {5, 5});
    ASSERT_TRUE(test::eventually([&] { return notices.count("closePopupOnTop") == 1; }));
    EXPECT_EQ(test::noteStarts(*region)[0].second, 60);
    // Closing also lets go of the targets.
    EXPECT_TRUE(rig.popup->regions().empty());
}

} // namespace
} // namespace tonaro
