/*
 * Checks how MIDI effects are added, replaced by none, switched and marked in the section's slots.
 * A choice starts with a tap on a slot, goes through the popup list, runs on a global queue and
 * ends on the main thread, where the slot's edit button is pressed and the save follows. The
 * helpers pick(), choose() and chooseNone() stop at different points of that path, so a test must
 * pick the one that waits for as much as it checks. Tests that need the registered processor are
 * skipped when the host offers none.
 */
#include "View/Inspector/InspectorMidiEffects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "Model/Project/MidiTrack.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Sonnery.h"
#include "View/Popup/PopupListView.h"
#include "tests/View/Inspector/InspectorTestSupport.h"
#include "tests/support/NoticeDelivery.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/SongBeingRebuilt.h"
#include "tests/support/TestAudioUnits.h"

namespace tonaro {
namespace {

/** An open MIDI-effects section on a MIDI track, the test's MIDI processor registered. */
class InspectorMidiEffectsSection : public test::InspectorFixture {
protected:
    InspectorMidiEffectsSection() {
        // The units are registered first and the host told of the change next, so that the
        // blueprint list searched below includes them. Without a host, or without a match, the
        // processor stays null.
        testing::registerTestAudioUnits();
        if (SNAudioUnitExt* host = Sonnery::sharedInstance().audioUnitExt()) {
            host->nodeListChanged();
            // The test's own processor: the MIDI effects that other cases registered come first.
            for (const auto& node : host->getBlueprintNodesOfType(InspectorMidiEffects::kMidiProcessorType, true, false))
                if (node->compDesc().componentSubType == testing::kMidiProcessor.componentSubType) processor = node;
        }
        track = addMidiTrack();
        section = std::make_unique<InspectorMidiEffects>(pixwell, pixwell.addGroupAtZ(1), 1);
        section->setActions(recordingActions());
        section->setTrack(track);
        section->setFrame({{0, 0}, {202, 300}});
        section->setExtended(true);
    }
    /** The hosted units' list forgets the test units: the media browser lists hosted units only
        when there are any. */
    ~InspectorMidiEffectsSection() override {
        // The section goes first, while the units it may show are still registered.
        section.reset();
        testing::unregisterTestAudioUnits();
        if (SNAudioUnitExt* host = Sonnery::sharedInstance().audioUnitExt()) host->nodeListChanged();
    }
    /** Taps `slot` and picks the processor in the list it opens. */
    bool pick(uint8_t slot) {
        // The tap has to open a popup, or the null check below reports failure. The list is
        // rebuilt before the search, since the row is looked up by the blueprint's id. Selecting
        // the row only starts the choice; its effect arrives later.
        tap(*section, centreInSection(*section, *section->slotBg(slot)));
        auto popup = lastPopup<PopupListView>();
        if (!popup) return false;
        popup->rebuildList();
        const auto row = popup->list()->getRowWithId(int64_t(processor->blueprintId()));
        if (!row) return false;
        popup->selectListRow(row);
        return true;
    }
    /** Chooses the processor in the list a tap on `slot` opens; waits for its save, for the
        notices the choice posts after it on its queue and for the main thread's part. */
    bool choose(uint8_t slot) {
        // Both the count of saves and the notice listener are set up before the pick. The choice
        // runs on another queue and could otherwise finish before anyone was looking.
        const size_t before = savesNow().size();
        test::NoticeDelivery changed("midiEffectChanged");
        // The conditions are evaluated in order and stop at the first failure: the pick, the save,
        // the notice, then the main thread's remaining work.
        return pick(slot) && test::waitFor([&] { return savesNow().size() > before; }) && changed.waitFor() &&
               testing::deliverQueuedWork();
    }
    void chooseNone(uint8_t slot) {
        // Opens the list directly instead of by a tap. An ASSERT here leaves only this helper, so
        // the calling test goes on and fails on its own checks.
        section->showAUXEffectSelectionPopup(slot);
        auto popup = lastPopup<PopupListView>();
        ASSERT_TRUE(popup);
        popup->rebuildList();
        // The "None" row has a text id, unlike the processor's row, whose id is a number.
        popup->selectListRow(popup->list()->getRowWithId(std::string("None")));
    }

    std::shared_ptr<SNAudioUnitExtNode> processor;
    std::shared_ptr<MidiTrack> track;
    std::unique_ptr<InspectorMidiEffects> section;
};

TEST_F(InspectorMidiEffectsSection, EverySlotOfATrackWithoutMidiEffectsShowsTheHint) {
    section->update();
    for (uint8_t i = 0; i < InspectorMidiEffects::kSlotCount; ++i) {
        EXPECT_TRUE(section->emptyLabel(i)->visible());
        EXPECT_FALSE(section->btnPower(i)->visible());
    }
    EXPECT_FALSE(section->headerCoverRight()->visible());
}

TEST_F(InspectorMidiEffectsSection, ATapBelowTheLastEffectAddsToTheFirstFreeSlot) {
    if (!processor) GTEST_SKIP() << "no MIDI processor registered";
    // Neither the start value nor the default for a missing entry is a valid slot, so 0 can only
    // come from a notice that named it.
    int openedSlot = -1;
    auto observer = platform::NotificationCenter::defaultCenter().observe(
        "toggleMidiEffectView", nullptr,
        [&](const platform::Notification& n) { openedSlot = int(n.userInfo.intValue("slot", -1)); });
    // The tap is on slot 2 of an empty track, yet the effect has to land in slot 0, because
    // effects fill the slots without gaps.
    ASSERT_TRUE(choose(2));
    ASSERT_EQ(track->getMidiEffectCount(), 1);
    EXPECT_TRUE(track->isMidiEffectEnabled(0));
    EXPECT_EQ(openedSlot, 0) << "the view opens on the slot that got the effect";
    EXPECT_EQ(savesNow().back(), Save(InspectorMidiEffects::kUndoEffectAdded, track->trackNumber()));
    tap(*section, centreInSection(*section, *section->slotBg(0)));
    auto popup = lastPopup<PopupListView>();
    ASSERT_TRUE(popup);
    popup->rebuildList();
    const auto row = popup->list()->getRowWithId(int64_t(processor->blueprintId()));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->selected()) << "the list of a filled slot marks the effect it holds";
}

TEST_F(InspectorMidiEffectsSection, NoneRemovesTheSlotsEffectAndTheNextMovesUp) {
    if (!processor) GTEST_SKIP() << "no MIDI processor registered";
    // Both slots are filled from one blueprint, so only the pointer to the second effect can tell
    // that it moved up and was not removed in place of the first.
    track->setAuxMidiEffectFromBlueprint(processor, 0);
    track->setAuxMidiEffectFromBlueprint(processor, 1);
    const auto second = track->getMidiEffect(1);
    chooseNone(0);
    ASSERT_EQ(track->getMidiEffectCount(), 1);
    EXPECT_EQ(track->getMidiEffect(0), second);
    EXPECT_EQ(savesNow().back(), Save(InspectorMidiEffects::kUndoEffectRemoved, track->trackNumber()));
    section->update();
    EXPECT_TRUE(section->btnPower(0)->visible());
    EXPECT_TRUE(section->emptyLabel(1)->visible());
}

TEST_F(InspectorMidiEffectsSection, TheMarkerShowsWhileAnySlotHoldsAnEffectEvenSwitchedOff) {
    if (!processor) GTEST_SKIP() << "no MIDI processor registered";
    track->setAuxMidiEffectFromBlueprint(processor, 0);
    // The new state comes first and the slot second: this switches slot 0 off while the effect
    // stays in it.
    track->enableMidiEffect(false, 0);
    section->update();
    EXPECT_TRUE(section->headerCoverRight()->visible());
    EXPECT_EQ(section->btnEdit(0)->state(), 2);
    section->editBtnTouched(0);
    EXPECT_TRUE(track->isMidiEffectEnabled(0)) << "the edit button of a disabled effect enables it";
}

TEST_F(InspectorMidiEffectsSection, AChosenProcessorPressesItsSlotsEditButtonOnTheMainThread) {
    if (!processor) GTEST_SKIP() << "no MIDI processor registered";
    // Holds -1 until the notice arrives, then 0 or 1 for a press off or on the main thread. It is
    // atomic because a press on the wrong thread would write it from there.
    std::atomic<int> pressedOnMain{-1};
    auto observer = platform::NotificationCenter::defaultCenter().observe(
        "toggleMidiEffectView", nullptr, [&](const auto&) { pressedOnMain = platform::isMainThread(); });
    const size_t before = savesNow().size();
    ASSERT_TRUE(pick(0));
    // Runs the background part alone and leaves the main thread's work queued, so the state
    // between the two can be checked: the effect is in, but nothing is pressed or saved.
    ASSERT_TRUE(test::runGlobalQueuesAlone());
    ASSERT_TRUE(track->isMidiEffectEnabled(0)) << "the choice ran";
    EXPECT_EQ(pressedOnMain.load(), -1) << "pressed off the main thread";
    EXPECT_EQ(savesNow().size(), before) << "saved before the press";
    // Now the queued main-thread part runs, and the press and the save must both follow.
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_EQ(pressedOnMain.load(), 1);
    EXPECT_GT(savesNow().size(), before) << "the choice was not saved after the press";
}

TEST_F(InspectorMidiEffectsSection, EditsWhileTheSongIsRebuiltAreRefusedAndTold) {
    if (!processor) GTEST_SKIP() << "no MIDI processor registered";
    struct Edit {
        const char* what;
        std::function<void()> make;
    };
    const Edit edits[] = {
        // The list opens before the rebuild; the choice lands on its queue while it runs.
        {"a processor chosen for the free slot",
         [&] {
             ASSERT_TRUE(pick(1));
             ASSERT_TRUE(test::runGlobalQueuesAlone());
         }},
        {"none chosen for a filled slot", [&] { chooseNone(0); }},
        {"the power button", [&] { section->powerBtnTouched(0); }},
    };
    // Each slot is described by the address of its effect and its switch, so replacing an effect
    // by another of the same kind also counts as a change.
    const auto shown = [&] {
        std::string slots;
        for (uint8_t i = 0; i < track->getMidiEffectCount(); ++i)
            slots += std::to_string(uintptr_t(track->getMidiEffect(i).get())) +
                     (track->isMidiEffectEnabled(i) ? " on " : " off ");
        return slots;
    };
    Project& project = Project::sharedInstance();
    for (const testing::RebuildState& c : testing::kRebuildStates) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(c.what) + ": " + edit.what);
            // Deleting slot 0 moves the others up, so the loop empties the track. Each edit then
            // starts from one enabled effect in slot 0 and slot 1 free.
            while (track->getMidiEffectCount() > 0)
                track->deleteMidiEffect(0);
            track->setAuxMidiEffectFromBlueprint(processor, 0);
            track->enableMidiEffect(true, 0);
            const std::string before = shown();
            {
                // The recorded lists are shared with work on other queues, hence the lock.
                // Emptying them lets the checks below use absolute numbers, no saves and one
                // warning.
                std::lock_guard guard(lock);
                saves.clear();
                popups.clear();
            }
            {
                const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                edit.make();
                // The queued work is delivered while the rebuild still lasts. Delivered after the
                // block, the main-thread part of an edit would find a normal song and the test
                // would prove nothing.
                ASSERT_TRUE(testing::deliverQueuedWork());
            }
            EXPECT_EQ(shown(), before) << "the song being replaced took the edit";
            EXPECT_TRUE(savesNow().empty());
            EXPECT_EQ(warningsShown(), 1) << "the refused edit is told once";
        }
    }
}

} // namespace
} // namespace tonaro
