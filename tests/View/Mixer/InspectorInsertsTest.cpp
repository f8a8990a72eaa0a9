/*
 * Drives the inserts section of an audio track and the four-slot panel of a master bus through the
 * calls their buttons and popup lists lead to, then checks the bus's effect chain, the saves and
 * the popups. The fixtures put a view on a bus; the tests fill the chain directly or by a choice
 * from a list, and refresh the view before reading slots whose effects were changed behind its
 * back. Saves and popups land in lists shared with the mixer fixture and cleared under its lock.
 * Choices of hosted units finish on other queues, so those tests wait or run the queues by hand.
 * The project, automator, engine and GUI constants are process-wide, so tests that load real fonts
 * put the constants back at the end.
 */
#include "View/Inspector/InspectorInserts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <variant>

#include "Model/Audio/Automator.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNDravikCompressor.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Effects/SNDravikLimiter.h"
#include "Model/Project/Project.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Inspector/InsertEffectChooser.h"
#include "View/Mixer/MixerOutputInsertsView.h"
#include "View/Popup/PopupListView.h"
#include "platform/MainThreadWaitForbidden.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/View/Mixer/MixerTestSupport.h"
#include "tests/support/PopupsKept.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/SongBeingRebuilt.h"
#include "tests/support/TestAudioUnits.h"

namespace tonaro {
namespace {

/** An open inserts section on a fresh audio track. */
class InspectorInsertsSection : public test::MixerFixture {
protected:
    // The recording actions go in first, so what the section asks for while it is edited can be
    // read back with savesNow() and lastPopup(). Tests that need real fonts cannot use this
    // section, because it is built before they load them.
    InspectorInsertsSection() {
        section = std::make_unique<InspectorInserts>(pixwell, pixwell.addGroupAtZ(1), 1);
        section->setActions(recordingActions());
        track = addAudioTrack();
        section->setTrack(track);
        section->setFrame({{0, 0}, {202, 300}});
        section->setExtended(true);
    }

    SNBus& bus() { return *track->bus(); }
    // Puts an effect straight on the bus, past the section and its actions, so a test calls
    // section->update() before it looks at the slots. The effect is enabled first: the power
    // button tests count on the first press switching it off. The returned pointer is the object
    // in the chain, which lets tests compare identity.
    template <typename Effect> std::shared_ptr<Effect> add() {
        auto effect = EffectMediator::getDefaultEffectOfType<Effect>();
        effect->setEnabled(true);
        bus().addEffect(effect);
        return effect;
    }
    /** The rows of the last popup, rebuilt. */
    std::shared_ptr<PopupListView> lastList() {
        // Fills the rows on the calling thread instead of waiting for the popup queue to do it.
        // Null comes back when there is no list popup.
        auto popup = lastPopup<PopupListView>();
        if (popup) popup->rebuildList();
        return popup;
    }
    // Null when the list has no such row, which the category tests use to see that a row was left
    // out. The type of the id counts: categories and built-in effects are found by std::string,
    // hosted units by int64_t.
    static std::shared_ptr<PWListRow> row(PopupListView& popup, const PWListRow::Id& id) {
        return popup.list()->getRowWithId(id);
    }
    /** Chooses `className` from the built-in list of `category` for a slot. */
    void choose(const std::string& category, const std::string& className, uint8_t slot, bool send) {
        // Opens the built-in list directly, skipping the popup of categories. The ASSERTs below
        // leave this helper only, so a test that calls it carries on after a failure here and its
        // own checks must still hold up.
        section->chooser().showBuiltIn(category, track->bus(), slot, send);
        auto popup = lastList();
        ASSERT_TRUE(popup);
        auto r = row(*popup, className);
        ASSERT_TRUE(r) << className;
        popup->selectListRow(r);
    }

    std::unique_ptr<InspectorInserts> section;
    std::shared_ptr<SoundLane> track;
};

TEST_F(InspectorInsertsSection, TheHintShowsInTheFirstEmptySlotOnly) {
    section->update();
    EXPECT_TRUE(section->emptyLabel(0)->visible());
    // The section has five slots, 0 to 4; with an empty chain the hint belongs to slot 0.
    for (uint8_t i = 1; i < 5; ++i)
        EXPECT_FALSE(section->emptyLabel(i)->visible()) << int(i);
    // Two effects fill slots 0 and 1, so the hint moves to slot 2, the index equal to the effect
    // count. The slots after it stay blank.
    add<SNDravikCompressor>();
    add<SNDravikLimiter>();
    section->update();
    EXPECT_TRUE(section->btnPower(0)->visible() && section->btnPower(1)->visible());
    EXPECT_FALSE(section->emptyLabel(1)->visible());
    EXPECT_TRUE(section->emptyLabel(2)->visible());
    EXPECT_FALSE(section->emptyLabel(3)->visible());
    EXPECT_TRUE(section->swapBtn()->visible()) << "two effects";
}

TEST_F(InspectorInsertsSection, NamesAndTheHintStandInsideTheirSlots) {
    // Real fonts: a label draws its text from the top of its frame, so the frame must lie in the slot.
    GuiConstants::sharedInstance().loadConstantsForScreen(0, &rig.root.textureManager());
    {
        // A second section is built here because the fixture's own one was made before the fonts
        // were loaded. The inner scope destroys it before the constants are loaded again without
        // textures.
        InspectorInserts fonted(pixwell, pixwell.addGroupAtZ(2), 1);
        fonted.setActions(recordingActions());
        fonted.setTrack(track);
        fonted.setFrame({{0, 0}, {202, 300}});
        fonted.setExtended(true);
        add<SNDravikCompressor>();
        add<SNDravikLimiter>();
        fonted.update();
        // A name too wide for one line is put in slot 1 by hand. The layout has to run again
        // afterwards, since the label's height has changed and its old position no longer fits it.
        InspectorInserts::fitEffectName(*fonted.nameLabel(1), "Non-Linear Reverb Early Reflections", true);
        fonted.autoLayout();
        const struct {
            const char* what;
            PWLabel* label;
            uint8_t slot;
        } cases[] = {{"a name", fonted.nameLabel(0), 0},
                     {"a wrapped name", fonted.nameLabel(1), 1},
                     {"the hint", fonted.emptyLabel(2), 2}};
        for (const auto& c : cases) {
            // The y axis points up here: origin.y is the bottom edge and origin.y plus the height
            // is the top one. A label lies inside its slot when its bottom is not below the slot's
            // and its top is not above it.
            const platform::CGRect slot = fonted.slotBg(c.slot)->frame(), text = c.label->frame();
            EXPECT_GT(text.size.height, 0) << c.what;
            EXPECT_GE(text.origin.y, slot.origin.y) << c.what;
            EXPECT_LE(text.origin.y + text.size.height, slot.origin.y + slot.size.height) << c.what << " reaches past the slot's top";
        }
        // Makes sure the long name really took more height than the short one; otherwise the
        // wrapped case above would have measured a single line.
        EXPECT_GT(fonted.nameLabel(1)->size().height, fonted.nameLabel(0)->size().height) << "no room for a second line";
    }
    GuiConstants::sharedInstance().loadConstantsForScreen(0);
}

TEST_F(InspectorInsertsSection, UndoTypesReplaceUpToATrailingPostFaderEffect) {
    // The undo type is worked out from the slot and the bus alone, so no popup is needed. Slot 0
    // of an empty bus holds nothing to replace, hence an addition.
    SNBus empty;
    EXPECT_EQ(InspectorInserts::getUndoEventTypeForChangingEffectSlot(0, empty),
              InspectorInserts::kUndoEffectAdded);
    add<SNDravikCompressor>();
    // With one effect in the chain, slot 0 is filled and gives a change, while slot 1 lies past
    // the end and gives an addition.
    EXPECT_EQ(InspectorInserts::getUndoEventTypeForChangingEffectSlot(0, bus()),
              InspectorInserts::kUndoEffectChanged);
    EXPECT_EQ(InspectorInserts::getUndoEventTypeForChangingEffectSlot(1, bus()),
              InspectorInserts::kUndoEffectAdded);
    auto limiter = add<SNDravikLimiter>();
    limiter->setPreFader(false);
    // The pre-fader flag was altered after the limiter had joined the bus, so the bus counts its
    // effects again before it is asked. Slot 1 now holds an effect and still reports an addition,
    // while slot 0, with the pre-fader compressor, stays a change.
    bus().countPrePostFaderEffects();
    EXPECT_EQ(InspectorInserts::getUndoEventTypeForChangingEffectSlot(1, bus()),
              InspectorInserts::kUndoEffectAdded)
        << "a trailing post-fader effect is never replaced";
    EXPECT_EQ(InspectorInserts::getUndoEventTypeForChangingEffectSlot(0, bus()),
              InspectorInserts::kUndoEffectChanged);
}

TEST_F(InspectorInsertsSection, ATapBelowTheFirstEmptySlotAppendsAfterTheLastEffect) {
    add<SNDravikCompressor>();
    section->update();
    // Slot 4 is tapped while the chain holds one effect. The chain has no gaps, so the chosen
    // reverb must end up at index 1, right after the compressor, and not at index 4.
    section->effectSlotTouched(4);
    auto categories = lastList();
    ASSERT_TRUE(categories);
    categories->selectListRow(row(*categories, std::string(InsertEffectChooser::kInternal)));
    auto list = lastList();
    // Choosing a category must open a new popup. Without this check the lookup below could search
    // the category list for an effect.
    ASSERT_NE(list, categories);
    list->selectListRow(row(*list, std::string("SNDravikHallReverb")));
    ASSERT_EQ(bus().getEffectCount(), 2);
    EXPECT_TRUE(dynamic_cast<SNDravikHallReverb*>(bus().getEffectAtIndex(1).get()));
    // A save is recorded as the undo type together with the track number, so this also checks that
    // the edit is filed under the right track.
    EXPECT_EQ(savesNow().back(), std::make_pair(InspectorInserts::kUndoEffectAdded, track->trackNumber()));
}

TEST_F(InspectorInsertsSection, ChoosingForAFilledSlotReplacesItAndNoneRemovesIt) {
    add<SNDravikCompressor>();
    // Slot 0 already holds the compressor, so the limiter takes its place: the count stays at 1
    // and the save is a change, not an addition.
    choose(InsertEffectChooser::kInternal, "SNDravikLimiter", 0, false);
    ASSERT_EQ(bus().getEffectCount(), 1);
    EXPECT_TRUE(dynamic_cast<SNDravikLimiter*>(bus().getEffectAtIndex(0).get()));
    EXPECT_EQ(savesNow().back().first, InspectorInserts::kUndoEffectChanged);
    section->showEffectSelectionPopupForBus(track->bus(), 0, false, false);
    auto categories = lastList();
    // None on a filled slot removes the effect and is saved as a removal.
    categories->selectListRow(row(*categories, std::string(InsertEffectChooser::kNone)));
    EXPECT_EQ(bus().getEffectCount(), 0);
    EXPECT_EQ(savesNow().back().first, InspectorInserts::kUndoEffectRemoved);
    // The chain is empty now. The number of saves is noted before None is chosen again, because an
    // edit that changes nothing must not leave an undo step.
    const size_t saves = savesNow().size();
    section->showEffectSelectionPopupForBus(track->bus(), 0, false, false);
    categories = lastList();
    categories->selectListRow(row(*categories, std::string(InsertEffectChooser::kNone)));
    EXPECT_EQ(savesNow().size(), saves) << "None on an empty slot changes nothing";
}

TEST_F(InspectorInsertsSection, CategoriesFollowWhatTheEngineCanHost) {
    section->showEffectSelectionPopupForBus(track->bus(), 0, false, false);
    auto popup = lastList();
    ASSERT_TRUE(popup);
    Sonnery& sonnery = Sonnery::sharedInstance();
    // The expectations are taken from the engine at run time, so the test holds both where units
    // can be hosted and where they cannot.
    const bool units = sonnery.isAudioUnitExtAvailable();
    auto audioUnits = row(*popup, std::string(InsertEffectChooser::kAudioUnits));
    auto interApp = row(*popup, std::string(InsertEffectChooser::kInterApp));
    ASSERT_TRUE(audioUnits && interApp) << "shown, enabled or not";
    // These two rows are present either way and merely disabled when the engine lacks the feature.
    EXPECT_EQ(audioUnits->disabled(), !units);
    EXPECT_EQ(interApp->disabled(), !sonnery.isInterAppAudioAvailable());
    // This category is treated differently: its row is missing rather than disabled. Where units
    // are available but the app is an iOS one running on a Mac, the Audio Unit row is enabled and
    // this one is still left out.
    EXPECT_EQ(row(*popup, std::string(InsertEffectChooser::kQuarvi)) != nullptr,
              units && !sonnery.isiOSAppOnMac())
        << "left out altogether";
    // These categories do not depend on hosting, so they must be there and enabled whatever the
    // engine reports.
    for (const char* always : {InsertEffectChooser::kNone, InsertEffectChooser::kFirstPack,
                               InsertEffectChooser::kSecondPack, InsertEffectChooser::kInternal}) {
        auto r = row(*popup, std::string(always));
        ASSERT_TRUE(r) << always;
        EXPECT_FALSE(r->disabled()) << always;
    }
}

TEST_F(InspectorInsertsSection, CategoryRowsFilledWhereNoThreadMayWaitForTheMainOneCarryTheirIcons) {
    section->showEffectSelectionPopupForBus(track->bus(), 0, false, false);
    // Takes the popup without lastList(), which would rebuild the rows on this thread first, where
    // waiting is allowed, and so spoil the check.
    auto popup = lastPopup<PopupListView>();
    ASSERT_TRUE(popup);
    // The popup queue fills a shown list's rows under its lock, which forbids waiting for
    // the main thread; loading a texture there would abort a debug build.
    std::thread filler([&] {
        // The ban covers this thread for as long as the object lives, so it has to be made before
        // the rows are rebuilt.
        const platform::MainThreadWaitForbidden forbidden("the test's popup queue");
        popup->rebuildList();
    });
    // The rows are read only after the join, so the two threads never touch the list at the same
    // time.
    filler.join();
    for (const InsertEffectChooser::Category& category : InsertEffectChooser::categories()) {
        auto r = row(*popup, std::string(category.name));
        if (!r) continue; // left out where the engine cannot host it
        ASSERT_FALSE(r->data().empty()) << category.name;
        // The icon is the first item of a row's data. get_if gives null when that item holds
        // another type, so a row without a texture fails the check instead of throwing.
        const auto* icon = std::get_if<std::shared_ptr<PWTexture>>(&r->data().front());
        EXPECT_TRUE(icon && *icon && (*icon)->filepath().find(category.icon) != std::string::npos)
            << category.name;
    }
}

TEST_F(InspectorInsertsSection, OnlySendsStartReverbsFullyWet) {
    // The default is read from a new reverb instead of being written as a number, so the test
    // survives a change of that default.
    const float fresh = EffectMediator::getDefaultEffectOfType<SNDravikHallReverb>()->dryWet();
    choose(InsertEffectChooser::kInternal, "SNDravikHallReverb", 0, false);
    EXPECT_FLOAT_EQ(bus().getEffectAtIndex(0)->dryWet(), fresh);
    // Each choice goes to the first empty slot, 0, then 1, then 2, so it appends and leaves the
    // earlier effects alone. The last argument marks a send: the same reverb becomes fully wet
    // with it and keeps its default without it.
    choose(InsertEffectChooser::kInternal, "SNDravikHallReverb", 1, true);
    EXPECT_FLOAT_EQ(bus().getEffectAtIndex(1)->dryWet(), 1.0f);
    choose(InsertEffectChooser::kInternal, "SNDravikCompressor", 2, true);
    EXPECT_FLOAT_EQ(bus().getEffectAtIndex(2)->dryWet(),
                    EffectMediator::getDefaultEffectOfType<SNDravikCompressor>()->dryWet())
        << "a compressor is not wet by default";
}

TEST_F(InspectorInsertsSection, SwapExchangesTheFirstTwoEffects) {
    auto first = add<SNDravikCompressor>();
    auto second = add<SNDravikLimiter>();
    section->swapBtnTouched();
    // Pointers are compared, so the same two objects must have changed places; new effects of the
    // same classes would fail.
    EXPECT_EQ(bus().getEffectAtIndex(0), second);
    EXPECT_EQ(bus().getEffectAtIndex(1), first);
    EXPECT_EQ(savesNow().back(),
              std::make_pair(InspectorInserts::kUndoEffectsRearranged, track->trackNumber()));
}

TEST_F(InspectorInsertsSection, EditsWhileTheSongIsRebuiltAreRefusedAndTold) {
    Project& project = Project::sharedInstance();
    // Opens the category popup itself, since None is a row of that list and choose() works on the
    // built-in one.
    const auto chooseNone = [&] {
        section->showEffectSelectionPopupForBus(track->bus(), 0, false, false);
        auto categories = lastList();
        ASSERT_TRUE(categories);
        categories->selectListRow(row(*categories, std::string(InsertEffectChooser::kNone)));
    };
    struct Edit {
        const char* what;
        std::function<void()> make;
    };
    // Each entry is an edit that would alter a chain of a compressor and a limiter, which is what
    // makes an unchanged chain proof of a refusal.
    const Edit edits[] = {
        {"the power button", [&] { section->powerBtnTouched(0); }},
        {"swap", [&] { section->swapBtnTouched(); }},
        {"an effect chosen for a filled slot", [&] { choose(InsertEffectChooser::kInternal, "SNDravikHallReverb", 0, false); }},
        {"none chosen for a filled slot", chooseNone},
    };
    // Writes the chain as text, with the class and the on or off state of each effect in order. A
    // toggle, a swap, a replacement and a removal each give a different text, so one comparison
    // serves all the edits.
    const auto chain = [&] {
        std::string shown;
        for (uint16_t i = 0; i < bus().getEffectCount(); ++i) {
            const auto effect = bus().getEffectAtIndex(i);
            // typeid applied to a reference to a polymorphic type names the object's real class,
            // which is what tells a compressor from a limiter here.
            const SNEffectTemplate& e = *effect;
            shown += std::string(typeid(e).name()) + (effect->enabled() ? " on " : " off ");
        }
        return shown;
    };
    // Popups are counted by their warning icon because some edits open a list first, and that list
    // is recorded as a popup too.
    const auto warnings = [&] {
        std::lock_guard guard(lock);
        return std::count_if(popups.begin(), popups.end(),
                             [](const auto& popup) { return popup->icon() == "popup_icon_warning"; });
    };
    const auto& cases = testing::kRebuildStates;
    // The first pass makes each edit in each rebuild state and expects a refusal. The second makes
    // the edits with no rebuild running and expects them to go through.
    for (const bool rebuilt : {true, false}) {
        for (const testing::RebuildState& c : cases) {
            // Without a rebuild the states make no difference, so the loop stops after the first
            // one. The address comparison picks out the first element of the array.
            if (!rebuilt && &c != cases) break; // once after
            for (const Edit& edit : edits) {
                SCOPED_TRACE(std::string(rebuilt ? c.what : "after the rebuild") + ": " + edit.what);
                while (bus().getEffectCount() > 0) bus().removeEffectAtIndex(0);
                // The chain is made anew for each edit, because the edits that are let through
                // change it.
                add<SNDravikCompressor>();
                add<SNDravikLimiter>();
                section->update();
                const std::string before = chain();
                {
                    // Clearing the lists ties what is recorded next to this edit alone. The scope
                    // ends here so that the lock is not held while the edit records its own saves
                    // and popups.
                    std::lock_guard guard(lock);
                    saves.clear();
                    popups.clear();
                }
                {
                    // The rebuild lasts as long as this object, so the edit has to be made inside
                    // its scope. The checks follow once it is gone.
                    const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped, rebuilt);
                    edit.make();
                }
                if (!rebuilt) {
                    // This is the counterpart of the refusals: it shows that each edit does change
                    // the chain and is saved, so an edit that did nothing could not pass as
                    // refused.
                    EXPECT_NE(chain(), before) << "the edit is made";
                    EXPECT_FALSE(savesNow().empty());
                    continue;
                }
                EXPECT_EQ(chain(), before) << "the song being replaced took the edit";
                EXPECT_TRUE(savesNow().empty());
                EXPECT_EQ(warnings(), 1) << "the refused edit is told once";
            }
        }
    }
}

TEST_F(InspectorInsertsSection, PowerButtonDimsTheSlotAndOpensTheChooserWhenEmpty) {
    add<SNDravikCompressor>();
    section->update();
    // The compressor was added enabled, so one press switches it off. It is the only effect, which
    // is why the header's cover goes as well.
    section->powerBtnTouched(0);
    EXPECT_FALSE(bus().getEffectAtIndex(0)->enabled());
    // The press changes the effect; the section is refreshed before the look of the slot is read.
    section->update();
    EXPECT_EQ(section->btnEdit(0)->state(), 2);
    EXPECT_FLOAT_EQ(section->nameLabel(0)->getAlpha(), 0.5f);
    EXPECT_FALSE(section->headerCoverRight()->visible()) << "no effect enabled";
    EXPECT_EQ(savesNow().back().first, InspectorInserts::kUndoEffectToggled);
    // The local name hides the fixture's list, hence this-> below. Slot 1 is empty, so its power
    // button has nothing to toggle and opens one popup for choosing an effect.
    const size_t popups = this->popups.size();
    section->powerBtnTouched(1);
    EXPECT_EQ(this->popups.size(), popups + 1);
}

TEST_F(InspectorInsertsSection, LongNamesWrapAndALongWordStaysWhole) {
    PWLabel& label = *section->nameLabel(0);
    // A narrow label is set so that the name of several words has a reason to wrap.
    label.setSize({60, label.size().height});
    InspectorInserts::fitEffectName(label, "Non-Linear Reverb Early Reflections", true);
    // No real fonts are loaded here, so the test does not insist that the name wraps. If it does,
    // it must take exactly two lines.
    if (label.multiline()) {
        EXPECT_EQ(label.multilineCount(), 2);
    }
    // A single word has no space to break at. It stays on one line and is not shortened with dots.
    InspectorInserts::fitEffectName(label, "Superextraordinarilylongname", true);
    EXPECT_EQ(label.getText().find("..."), std::string::npos) << "a single word is shown whole";
    EXPECT_FALSE(label.multiline());
}

TEST_F(InspectorInsertsSection, AHostedUnitsNameTooLongForItsSlotDropsItsMaker) {
    // Real fonts measure the names.
    GuiConstants::sharedInstance().loadConstantsForScreen(0, &rig.root.textureManager());
    {
        InspectorInserts fonted(pixwell, pixwell.addGroupAtZ(2), 1);
        fonted.setActions(recordingActions());
        fonted.setTrack(track);
        fonted.setFrame({{0, 0}, {202, 300}});
        add<SNDravikCompressor>();
        fonted.update();
        PWLabel& label = *fonted.nameLabel(0);
        const struct {
            const char* name;
            // The part before the colon is dropped only when the full name does not fit. "Quarvi:
            // Eqwell 4 Stereo" is too long and becomes "Eqwell 4 Stereo", while "Quarvi: Gain"
            // fits and keeps its prefix.
            const char* shown;
        } cases[] = {
            {"Quarvi: Eqwell 10 Stereo", "Eqwell 10 Stereo"},
            {"Quarvi: Eqwell 4 Stereo", "Eqwell 4 Stereo"},
            {"Quarvi: Gain", "Quarvi: Gain"},
        };
        // One label serves all the names in turn, so the last case also shows that an earlier
        // shortening leaves nothing behind.
        for (const auto& c : cases) {
            InspectorInserts::fitEffectName(label, c.name, true);
            EXPECT_EQ(label.getText(), c.shown) << c.name;
            EXPECT_FALSE(label.multiline()) << c.name;
        }
    }
    GuiConstants::sharedInstance().loadConstantsForScreen(0);
}

/** Hosted units: the test units registered and the host's list rebuilt. */
class InspectorInsertsHosted : public InspectorInsertsSection {
protected:
    InspectorInsertsHosted() {
        // The test units are registered before the host rebuilds its list; in the other order the
        // list would not contain them. The host can be null, and then the tests skip themselves.
        testing::registerTestAudioUnits();
        host = Sonnery::sharedInstance().audioUnitExt();
        if (host) host->nodeListChanged();
    }
    // Matches any part of a unit's name and returns the first hit. Null means no host or no such
    // unit.
    std::shared_ptr<SNAudioUnitExtNode> blueprint(const std::string& name = "Gain") {
        if (!host) return nullptr;
        for (const auto& node : host->getBlueprintNodesOfType(1, true, false))
            if (node->name().find(name) != std::string::npos) return node;
        return nullptr;
    }
    std::shared_ptr<SNAudioUnitExtNode> gainBlueprint() { return blueprint(); }
    // A broken unit's failed load tells it in a popup, which goes with the case.
    testing::PopupsKept popupsKept;
    /** Opens the Audio Unit list for a slot and picks a unit; waits for the save. */
    bool pickGain(uint8_t slot, const std::function<void()>& whileOpen = {},
                  const std::string& name = "Gain") {
        // Picks whichever unit `name` asks for, Gain being just the default. `whileOpen` runs
        // after the row has been found and before it is chosen, which lets a test change the chain
        // under an open list. False means that the unit, the popup or the row was missing, or that
        // no save came in time.
        const auto blueprint = this->blueprint(name);
        if (!blueprint) return false;
        section->chooser().showAudioUnits(track->bus(), slot, false);
        auto popup = lastList();
        if (!popup) return false;
        auto r = row(*popup, int64_t(blueprint->blueprintId()));
        if (!r) return false;
        // Noted before the choice, because the save comes later from another queue and could
        // arrive before the wait begins.
        const size_t saves = savesNow().size();
        if (whileOpen) whileOpen();
        popup->selectListRow(r);
        return test::waitFor([&] { return savesNow().size() > saves; });
    }
    SNAudioUnitExt* host = nullptr;
};

TEST_F(InspectorInsertsHosted, AnotherUnitForAHostedSlotKeepsTheEffectAndDropsItsAutomation) {
    if (!gainBlueprint()) GTEST_SKIP() << "no hosted unit registered";
    ASSERT_TRUE(pickGain(0));
    auto effect = bus().getEffectAtIndex(0);
    ASSERT_TRUE(dynamic_cast<SNEffectAU*>(effect.get()));
    EXPECT_EQ(savesNow().back().first, InspectorInserts::kUndoEffectAdded);
    // The target id is kept so that the automation is looked up under the same id before and after
    // the unit is changed.
    const int32_t target = EffectMediator::getTargetId(effect.get());
    Automator::sharedInstance().addAutomationWithType(1, target);
    // Shows that there is automation to lose; without it the zero expected below would prove
    // nothing.
    ASSERT_GT(Automator::sharedInstance().getAutomationCountForType(0, target), 0u);
    ASSERT_TRUE(pickGain(0, {}, "Broken")) << "another unit of the list";
    // The slot keeps its effect object and only the unit inside it changes, so the pointer must be
    // the same as before while the save is a change.
    EXPECT_EQ(bus().getEffectAtIndex(0), effect) << "the effect object stays";
    EXPECT_EQ(bus().getEffectCount(), 1);
    EXPECT_EQ(Automator::sharedInstance().getAutomationCountForType(0, target), 0u);
    EXPECT_EQ(savesNow().back().first, InspectorInserts::kUndoEffectChanged);
}

TEST_F(InspectorInsertsHosted, AChainChangedWhileTheListIsOpenGetsTheUnitAppended) {
    // An unavailable host or an unregistered unit skips the test instead of failing it.
    if (!gainBlueprint()) GTEST_SKIP() << "no hosted unit registered";
    // The list opens for a slot; meanwhile another view changes what that slot holds.
    const struct {
        const char* change;
        // In the first case the list opens for empty slot 1, the limiter lands there, and the unit
        // must go to index 2. In the second it opens for slot 0, the compressor there gives way to
        // the limiter, and the unit must go to index 1.
        uint8_t slot;
        bool replaceCaptured; // else an effect is added into the empty slot
    } cases[] = {{"an effect added into the empty slot", 1, false},
                 {"the slot's effect replaced by another", 0, true}};
    for (const auto& c : cases) {
        bus().removeAllEffects();
        auto compressor = add<SNDravikCompressor>();
        std::shared_ptr<SNEffectTemplate> meanwhile;
        ASSERT_TRUE(pickGain(c.slot, [&] {
            meanwhile = EffectMediator::getDefaultEffectOfType<SNDravikLimiter>();
            if (c.replaceCaptured) bus().removeEffectAtIndex(0);
            bus().addEffect(meanwhile);
        })) << c.change;
        // The effects that must survive, in order. The unit belongs right after them, so its index
        // is the size of this list: 2 in the first case and 1 in the second.
        const std::vector<std::shared_ptr<SNEffectTemplate>> kept =
            c.replaceCaptured ? std::vector<std::shared_ptr<SNEffectTemplate>>{meanwhile}
                              : std::vector<std::shared_ptr<SNEffectTemplate>>{compressor, meanwhile};
        ASSERT_EQ(bus().getEffectCount(), int(kept.size()) + 1) << c.change << ": an effect was replaced";
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(bus().getEffectAtIndex(uint16_t(i)), kept[i]) << c.change;
        EXPECT_TRUE(dynamic_cast<SNEffectAU*>(bus().getEffectAtIndex(uint16_t(kept.size())).get()))
            << c.change << ": the unit is not appended";
        // The unit replaced nothing, so the save is an addition even when the slot was filled as
        // the list opened.
        EXPECT_EQ(savesNow().back().first, InspectorInserts::kUndoEffectAdded) << c.change;
    }
}

TEST_F(InspectorInsertsHosted, AChosenUnitPressesItsSlotsEditButtonOnTheMainThread) {
    const auto gain = gainBlueprint();
    if (!gain) GTEST_SKIP() << "no hosted unit registered";
    constexpr uint16_t kPressed = 1;
    section->update();
    section->chooser().showAudioUnits(track->bus(), 0, false);
    auto popup = lastList();
    ASSERT_TRUE(popup);
    auto r = row(*popup, int64_t(gain->blueprintId()));
    ASSERT_TRUE(r);
    const size_t saves = savesNow().size();
    popup->selectListRow(r);
    // Runs the background queues without the main thread's work, which stops the choice halfway:
    // the effect is already in the chain, but the button is not yet pressed and nothing is saved.
    ASSERT_TRUE(test::runGlobalQueuesAlone());
    ASSERT_GT(track->bus()->getEffectCount(), 0u) << "the choice ran";
    EXPECT_NE(section->btnEdit(0)->state(), kPressed) << "pressed off the main thread";
    EXPECT_EQ(savesNow().size(), saves) << "saved before the press";
    // Now the main thread's part may run. The button is pressed first and the save follows, so
    // both are waited for rather than checked at once.
    EXPECT_TRUE(test::waitFor([&] { return section->btnEdit(0)->state() == kPressed; }));
    EXPECT_TRUE(test::waitFor([&] { return savesNow().size() > saves; })) << "the choice was not saved after the press";
}

TEST_F(InspectorInsertsHosted, AUnitChosenAsTheSongIsRebuiltIsRefusedAndNothingIsConnected) {
    const auto gain = gainBlueprint();
    if (!gain) GTEST_SKIP() << "no hosted unit registered";
    Project& project = Project::sharedInstance();
    for (const testing::RebuildState& c : testing::kRebuildStates) {
        SCOPED_TRACE(c.what);
        bus().removeAllEffects();
        const auto compressor = add<SNDravikCompressor>();
        {
            std::lock_guard guard(lock);
            saves.clear();
            popups.clear();
        }
        // Compared with the state before the choice and not with an empty set, since units may
        // already be connected at this point.
        const std::set<uint32_t> connected = host->getConnectedNodeUniqueIds();
        // The list opens before the rebuild; the choice lands on its queue while it runs.
        section->chooser().showAudioUnits(track->bus(), 0, false);
        auto popup = lastList();
        ASSERT_TRUE(popup);
        auto r = row(*popup, int64_t(gain->blueprintId()));
        ASSERT_TRUE(r);
        {
            const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
            // Choosing the row only queues the work. Both the background queues and the queued
            // deliveries are run before the scope ends, so that the whole choice meets the
            // rebuild; left for later, it could be accepted.
            popup->selectListRow(r);
            ASSERT_TRUE(test::runGlobalQueuesAlone());
            ASSERT_TRUE(testing::deliverQueuedWork());
        }
        ASSERT_EQ(bus().getEffectCount(), 1) << "the song being replaced took the unit";
        EXPECT_EQ(bus().getEffectAtIndex(0), compressor);
        // A refusal must also leave the host as it was. Checking the chain alone would miss a unit
        // that was connected and then not added.
        EXPECT_EQ(host->getConnectedNodeUniqueIds(), connected) << "a unit left connected outside the chain";
        EXPECT_TRUE(savesNow().empty());
        EXPECT_EQ(warningsShown(), 1) << "the refused choice is told once";
    }
    // With no rebuild running the same choice goes through: slot 0 still holds the compressor, and
    // the unit takes its place.
    ASSERT_TRUE(pickGain(0)) << "after the rebuild the choice is made";
    EXPECT_TRUE(dynamic_cast<SNEffectAU*>(bus().getEffectAtIndex(0).get()));
}

/** The master's panel: four slots, the last fixed to the chain's final effect. */
class MasterInsertsPanel : public test::MixerFixture {
protected:
    // The panel is given a bus of its own instead of a track. The member initializer has already
    // made masterBus when this body runs.
    MasterInsertsPanel() {
        panel = std::make_unique<MixerOutputInsertsView>(pixwell, pixwell.addGroupAtZ(1), 1);
        panel->setActions(recordingActions());
        panel->setBus(masterBus);
        panel->setVisible(true);
    }
    // Adds n more effects to those already there; it does not set the total.
    void addEffects(int n) {
        for (int i = 0; i < n; ++i)
            masterBus->addEffect(EffectMediator::getDefaultEffectOfType<SNDravikCompressor>());
    }
    std::shared_ptr<SNBus> masterBus = std::make_shared<SNBus>();
    std::unique_ptr<MixerOutputInsertsView> panel;
};

TEST_F(MasterInsertsPanel, TheFixedSlotShowsTheLastEffectAndTheFreeSlotsNeverDo) {
    // Unlike a track's section, the panel has no swap button, and asking for a slot past its four
    // gives null.
    EXPECT_EQ(panel->swapBtn(), nullptr);
    EXPECT_EQ(panel->slotBg(4), nullptr);
    const struct {
        int effects;
        // With n effects, slot 3 shows effect n - 1 and the free slots show those before it. For n
        // = 3, slots 0 and 1 show effects 0 and 1, slot 3 shows effect 2 and slot 2 is empty. For
        // n = 5, slots 0 to 2 show effects 0 to 2, slot 3 shows effect 4, and effect 3 has no
        // slot.
        std::vector<bool> shown; // slots 0..3
    } cases[] = {
        {1, {false, false, false, true}}, {3, {true, true, false, true}}, {5, {true, true, true, true}}};
    int total = 0;
    for (const auto& c : cases) {
        // The chain is carried over from case to case and only the difference is added, here 1, 2
        // and 2. The effect counts in the table therefore have to rise.
        addEffects(c.effects - total);
        total = c.effects;
        panel->update();
        for (uint8_t s = 0; s < 4; ++s)
            EXPECT_EQ(panel->btnPower(s)->visible(), c.shown[s]) << c.effects << " " << int(s);
        EXPECT_EQ(panel->getEffectIndexForSlot(3), c.effects - 1);
    }
    // A request to fold is ignored, so the panel still reports itself as extended.
    panel->setExtended(false);
    EXPECT_TRUE(panel->extended()) << "the panel never folds";
}

} // namespace
} // namespace tonaro
