// The time-stretch popup: automatic, manual and reset with their exclusions and inactive
// states, each touched track rebuilt once, the algorithm list, undo steps only for changes,
// touches it declines, manual mode while shown, and changes refused while the song is rebuilt.

#include "View/Popup/PopupTimeStretch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWPulldown.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/Sync.h"
#include "tests/View/Popup/ToolPopupTestSupport.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using test::PopupFinger;

/** How a region starts: its stretch factor, whether it follows the tempo, its pitch. */
struct RegionSetup {
    // The defaults describe an untouched region, and addRegion calls the setters for tempo,
    // stretch and pitch only where a value differs from them. So {1.5f, false} is stretched by
    // hand, {1, true} follows the tempo and {1, false, 2} is only transposed.
    float stretch = 1;
    bool autoStretch = false;
    float pitch = 1;
};

// Sets up the popup over lanes and regions of the shared project's song. Tests add lanes, then
// regions, and then call open(). Song and settings are process-wide, so the destructor has to put
// them back, and two rigs must not live at once.
struct StretchRig {
    StretchRig() {
        // A known starting value, the same algorithm that addRegion gives its regions, so that a
        // test can tell whether a choice in the list changed it.
        settings().setDefaultElastiqueMode(2);
        popup = std::make_shared<PopupTimeStretch>(scene.root(), recorder.services());
        // The tests read the popup's visibility right after setting it, without waiting for a
        // fade.
        popup->setAnimateFadeIn(false);
        popup->setAnimateFadeOut(false);
    }
    // Hiding comes first, while lanes and regions still exist: it also empties the popup's region
    // list and ends the project's manual mode, which would otherwise reach the next test.
    ~StretchRig() {
        popup->setVisible(false);
        settings().setDefaultElastiqueMode(defaultAlgorithmBefore);
        // The track list is emptied under its lock. The guard is released at the end of this body,
        // before the rig's own members are destroyed.
        platform::MonitorGuard guard(song().tracksLock());
        song().tracks().clear();
    }
    // The app's default algorithm, which a choice in the list changes: a later drawing reads it.
    const int32_t defaultAlgorithmBefore = settings().defaultElastiqueMode();

    static Song& song() { return Project::sharedInstance().song(); }
    static Settings& settings() { return Settings::sharedInstance(); }

    // Appends to the song but does not fill the rig's lanes list. A test that uses resetRebuilds()
    // assigns that list itself.
    static std::shared_ptr<test::CountingLane> addLane() { return test::appendCountingLane(song()); }
    /** A region of a 10-second sound recorded at 100 bpm, at algorithm 2. */
    std::shared_ptr<AudioRegion> addRegion(test::CountingLane& lane, RegionSetup setup) {
        auto sound = std::make_shared<SNSound>();
        sound->setSampleRate(44100);
        // The length is in sample frames: 10 seconds at 44100 per second are 441000.
        sound->setBufferLength(10 * 44100);
        sound->setTempo(100);
        auto region = std::make_shared<AudioRegion>();
        region->setSound(sound);
        region->setLength(192);
        region->setLengthExact(192);
        const float secPerTick = song().convertTicksToSeconds(1);
        // Automatic is switched on before the factor is set, so a setup such as {2, true} has its
        // explicit factor applied last.
        if (setup.autoStretch) region->setAutoStretch(true, false, true, song().tempo(), secPerTick);
        if (setup.stretch != 1) region->setStretch(setup.stretch, true, true, secPerTick);
        // Passes the factor the region has by now back in, so that only the algorithm is set, to
        // 2.
        region->setStretch(region->elastiqueParams().stretch, 2);
        if (setup.pitch != 1) region->setPitch(setup.pitch, 2, 1, 128);
        lane.addRegion(region);
        // Kept in the order of adding; open() hands this list to the popup, so regions have to be
        // added before it is called.
        regions.push_back(region);
        return region;
    }
    void open() {
        // The regions are set anew at each opening, before the popup is shown, because hiding it
        // empties its list.
        popup->setRegions(regions);
        popup->setVisible(true);
    }
    // Drops what the set-up has counted, so that a test sees the rebuilds of its own tap alone.
    // Only lanes put into the rig's list are reset.
    void resetRebuilds() {
        for (const auto& lane : lanes) lane->rebuilds = 0;
    }
    size_t saves() const { return recorder.saves().size(); }
    /** Taps a panel node by touch; answers whether the popup took the touch. */
    bool tap(PWNodeTemplate* node) {
        PopupFinger finger(scene, *popup);
        return finger.tap(PopupFinger::centreOf(node));
    }
    /** The centre of item `i` of the open algorithm list in scene pixels. */
    CGPoint itemCentre(int i) const {
        const platform::CGRect f = popup->pulldown()->getAbsoluteFrame();
        const double h = popup->pulldown()->contentSize().height;
        // Item 0 is the top row, and y grows upwards, so rows are counted down from the top edge.
        // With a frame from y 100 to 190 and rows of 30, item 0 is at 190 - 15 = 175 and item 2 at
        // 190 - 75 = 115.
        return {f.origin.x + f.size.width / 2, f.origin.y + f.size.height - h * (i + 0.5)};
    }

    // Members are destroyed in reverse order, so the popup, built from the scene's root and the
    // recorder's services, is let go before either of them.
    test::PopupScene scene;
    test::RecordingServices recorder;
    std::shared_ptr<PopupTimeStretch> popup;
    std::vector<std::shared_ptr<test::CountingLane>> lanes;
    PopupToolView::RegionList regions;
};

TEST(PopupTimeStretch, AutomaticAndManualExcludeEachOtherAndApplyToEveryListedAudioRegion) {
    StretchRig rig;
    auto lane = rig.addLane();
    // One region follows the tempo and one does not, so the later switch to automatic has to reach
    // a region that did not start that way.
    auto first = rig.addRegion(*lane, {1, true});
    auto second = rig.addRegion(*lane, {1, false});
    rig.open();
    // Brings the popup's own mode in line with the first region, so that the first tap finds
    // automatic already on.
    rig.popup->setAutoStretch(true);

    rig.tap(rig.popup->autoStretchBtn());
    EXPECT_EQ(rig.saves(), 0u) << "automatic is on already";

    rig.tap(rig.popup->manStretchBtn());
    EXPECT_TRUE(rig.popup->manStretch());
    EXPECT_FALSE(rig.popup->autoStretch());
    EXPECT_EQ(rig.popup->manStretchBtn()->state(), PopupTimeStretch::kBtnOn);
    EXPECT_EQ(rig.popup->autoStretchBtn()->state(), PopupTimeStretch::kBtnOff);
    EXPECT_FALSE(first->autoStretch());
    // Exactly one undo step so far: the tap on the mode that was already on has left none.
    EXPECT_EQ(rig.recorder.saves(), (std::vector<test::RecordingServices::Save>{{47, 0}}));

    rig.tap(rig.popup->autoStretchBtn());
    EXPECT_TRUE(first->autoStretch() && second->autoStretch());
    EXPECT_FALSE(rig.popup->manStretch());
    // The count runs on over the test: 0 after the first tap, 1 after manual, 2 after automatic.
    EXPECT_EQ(rig.saves(), 2u);
}

TEST(PopupTimeStretch, ResetIsInactiveUntilARegionIsStretchedOrFollowsTheTempo) {
    struct Case {
        const char* what;
        std::vector<RegionSetup> regions;
        uint16_t state;
    };
    const Case cases[] = {
        {"no region", {}, PopupTimeStretch::kBtnInactive},
        {"unstretched regions", {{1, false}, {1, false}}, PopupTimeStretch::kBtnInactive},
        {"a stretched region", {{1, false}, {1.5f, false}}, PopupTimeStretch::kBtnOff},
        {"an automatic region", {{1, true}}, PopupTimeStretch::kBtnOff},
    };
    for (const Case& c : cases) {
        // A new rig for each case starts with an empty song, as the one before it cleared the
        // tracks.
        StretchRig rig;
        auto lane = rig.addLane();
        for (const RegionSetup& r : c.regions) rig.addRegion(*lane, r);
        rig.open();
        EXPECT_EQ(rig.popup->resetStretchBtn()->state(), c.state) << c.what;
        rig.tap(rig.popup->resetStretchBtn());
        // The button is tapped in the inactive cases too: two plain regions give no undo step,
        // while a region at 1.5 gives one.
        EXPECT_EQ(rig.saves(), c.state == PopupTimeStretch::kBtnInactive ? 0u : 1u) << c.what;
    }
}

TEST(PopupTimeStretch, ResetBringsEveryRegionToFactorOneRebuildingEachTrackOnce) {
    StretchRig rig;
    // Lane a gets two regions to reset and one that needs nothing, b gets one, and the third lane
    // has nothing to reset. The rebuilds expected are therefore 1, 1 and 0: per changed lane, not
    // per region.
    auto a = rig.addLane(), b = rig.addLane(), untouched = rig.addLane();
    rig.lanes = {a, b, untouched};
    rig.addRegion(*a, {2, true});
    rig.addRegion(*a, {1, true});
    rig.addRegion(*a, {1, false});
    rig.addRegion(*b, {0.5f, false});
    rig.addRegion(*untouched, {1, false});
    rig.open();
    // Set to zero after opening, so that neither adding the regions nor showing the popup is
    // counted.
    rig.resetRebuilds();
    test::NoticeRecorder notices({"trackContentChanged"});
    rig.tap(rig.popup->resetStretchBtn());
    for (const auto& region : rig.regions) {
        // The cast holds because the rig adds nothing but audio regions.
        const auto& audio = static_cast<const AudioRegion&>(*region);
        EXPECT_EQ(audio.elastiqueParams().stretch, 1.0f);
        EXPECT_FALSE(audio.autoStretch());
    }
    EXPECT_EQ(a->rebuilds.load(), 1);
    EXPECT_EQ(b->rebuilds.load(), 1);
    EXPECT_EQ(untouched->rebuilds.load(), 0);
    // One notice and one undo step for the whole reset, although three regions on two lanes
    // change.
    EXPECT_EQ(notices.count("trackContentChanged"), 1u);
    EXPECT_EQ(rig.saves(), 1u);
    EXPECT_EQ(rig.popup->resetStretchBtn()->state(), PopupTimeStretch::kBtnOn) << "lit for a moment";
    // The wait runs the main loop and ends as soon as the button is inactive; 5 seconds is the
    // limit, not a pause.
    EXPECT_TRUE(platform::MainLoop::runUntil(
        [&] { return rig.popup->resetStretchBtn()->state() == PopupTimeStretch::kBtnInactive; }, platform::Seconds(5)))
        << "then inactive: nothing left to reset";
}

TEST(PopupTimeStretch, AResetChangesARegionUnderItsLanesLockWhichThePlaybackThreadReadsUnder) {
    StretchRig rig;
    auto lane = rig.addLane();
    rig.lanes = {lane};
    const auto region = rig.addRegion(*lane, {2, false});
    rig.open();
    {
        test::LaneLockedReader playback(*lane, *region);
        // Makes sure the reader is at work before the tap, so that the reset really meets a thread
        // that is reading the region.
        playback.waitForReads(1);
        rig.tap(rig.popup->resetStretchBtn());
        playback.waitForReads(1);
    }
    // Read after the block, when the reader is gone, so this check needs no lock.
    EXPECT_EQ(region->elastiqueParams().stretch, 1.0f);
}

// The list runs against the algorithm numbers: item 0 is algorithm 2, item 1 is 1 and item 2 is 0.
// A choice always sets the default, but it leaves an undo step only when a stretched or transposed
// region gets another algorithm; on a plain region the number changes without one.
TEST(PopupTimeStretch, TheAlgorithmListInMobileEfficientProOrderChangesOnlyWhatDiffers) {
    struct Case {
        const char* what;
        RegionSetup region;
        int item;           // 0 "Mobile", 1 "Efficient", 2 "Pro"
        int32_t algorithm;  // then
        bool saved;
        int32_t defaultAlgorithm;
    };
    const Case cases[] = {
        {"the algorithm every region has", {1.5f, false}, 0, 2, false, 2},
        {"another one on a stretched region", {1.5f, false}, 2, 0, true, 0},
        {"another one on a transposed region", {1, false, 2}, 1, 1, true, 1},
        {"another one on a plain region", {1, false}, 1, 1, false, 1},
    };
    for (const Case& c : cases) {
        StretchRig rig;
        auto lane = rig.addLane();
        auto region = rig.addRegion(*lane, c.region);
        rig.open();
        EXPECT_EQ(rig.popup->pulldown()->itemNames(), (std::vector<std::string>{"Mobile", "Efficient", "Pro"}));
        EXPECT_FALSE(rig.popup->pulldown()->visible()) << "folded";
        // Two steps lead to an item: the arrow unfolds the section that holds the list, then a tap
        // on the list opens it. The ASSERTs stop here if either fails, since item positions mean
        // nothing on a closed list.
        rig.tap(rig.popup->openCloseArrow());
        ASSERT_TRUE(rig.popup->open());
        ASSERT_TRUE(rig.popup->pulldown()->visible());
        rig.tap(rig.popup->pulldown());
        ASSERT_TRUE(rig.popup->pulldown()->open());
        PopupFinger finger(rig.scene, *rig.popup);
        EXPECT_TRUE(finger.tap(rig.itemCentre(c.item)));
        EXPECT_FALSE(rig.popup->pulldown()->open());
        EXPECT_EQ(rig.popup->algorithm(), c.algorithm) << c.what;
        EXPECT_EQ(region->elastiqueParams().algo, c.algorithm) << c.what;
        EXPECT_EQ(rig.saves(), c.saved ? 1u : 0u) << c.what;
        EXPECT_EQ(StretchRig::settings().defaultElastiqueMode(), c.defaultAlgorithm) << c.what;
        EXPECT_EQ(rig.popup->pulldown()->selectedItem(), c.item);
    }
}

TEST(PopupTimeStretch, AnOpenListClosedOnNoItemKeepsTheAlgorithm) {
    StretchRig rig;
    auto lane = rig.addLane();
    rig.addRegion(*lane, {1.5f, false});
    rig.open();
    rig.tap(rig.popup->openCloseArrow());
    rig.tap(rig.popup->pulldown());
    ASSERT_TRUE(rig.popup->pulldown()->open());
    PopupFinger finger(rig.scene, *rig.popup);
    // While the list is open, a touch that hits no item is still taken by the popup: it closes the
    // list and chooses nothing.
    EXPECT_TRUE(finger.tap({5, 5}));
    EXPECT_FALSE(rig.popup->pulldown()->open());
    EXPECT_EQ(rig.popup->algorithm(), 2);
    EXPECT_EQ(rig.saves(), 0u);
    rig.tap(rig.popup->openCloseArrow());
    EXPECT_FALSE(rig.popup->open());
    EXPECT_FALSE(rig.popup->pulldown()->visible());
}

TEST(PopupTimeStretch, TouchesOffItsBoardAreDeclinedAndAStretchHandleDragMeansManual) {
    StretchRig rig;
    auto lane = rig.addLane();
    rig.addRegion(*lane, {1, true});
    rig.open();
    // Starts in automatic mode, so that the switch to manual further down can be seen.
    rig.popup->setAutoStretch(true);
    PopupFinger finger(rig.scene, *rig.popup);
    // Once the touch down is declined, the move and the lift of the same finger are declined too,
    // and go to whatever lies behind the popup.
    EXPECT_FALSE(finger.down({100, 300}));
    EXPECT_FALSE(finger.move({110, 300}));
    EXPECT_FALSE(finger.up());
    EXPECT_TRUE(rig.popup->visible()) << "not modal: it stays";
    EXPECT_TRUE(rig.tap(rig.popup->optionLabel()));

    platform::NotificationCenter::defaultCenter().post("stretchHandleTouched");
    // Checked straight after the post, without running the main loop, so the popup has to react
    // within the post itself.
    EXPECT_TRUE(rig.popup->manStretch());
    EXPECT_FALSE(rig.popup->autoStretch());
    rig.popup->setVisible(false);
    rig.popup->setAutoStretch(true);
    platform::NotificationCenter::defaultCenter().post("stretchHandleTouched");
    EXPECT_FALSE(rig.popup->manStretch()) << "only while shown";
}

TEST(PopupTimeStretch, StretchChangesWhileTheSongIsRebuiltAreRefusedAndTold) {
    struct Edit {
        const char* what;
        RegionSetup setup;
        std::function<void(StretchRig&)> make;
    };
    // Each setup leaves its edit something to change: manual starts from a region that follows the
    // tempo, automatic from one that does not, reset from factor 1.5, and item 2 asks for
    // algorithm 0 where the region has 2.
    const Edit edits[] = {
        {"manual", {1, true}, [](StretchRig& rig) { rig.tap(rig.popup->manStretchBtn()); }},
        {"automatic", {1, false}, [](StretchRig& rig) { rig.tap(rig.popup->autoStretchBtn()); }},
        {"reset", {1.5f, false}, [](StretchRig& rig) { rig.tap(rig.popup->resetStretchBtn()); }},
        {"an algorithm", {1.5f, false},
         [](StretchRig& rig) {
             // The edit is made twice on the same popup, first refused and then accepted. If the
             // section is still unfolded from the first time, another tap on the arrow would fold
             // it and hide the list.
             if (!rig.popup->open()) rig.tap(rig.popup->openCloseArrow());
             rig.tap(rig.popup->pulldown());
             PopupFinger(rig.scene, *rig.popup).tap(rig.itemCentre(2));
         }},
    };
    const auto& cases = testing::kRebuildStates;
    Project& project = Project::sharedInstance();
    for (const testing::RebuildState& c : cases) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(c.what) + ": " + edit.what);
            StretchRig rig;
            auto lane = rig.addLane();
            const auto region = rig.addRegion(*lane, edit.setup);
            rig.open();
            rig.popup->setAutoStretch(edit.setup.autoStretch);
            rig.popup->update();
            // Puts the three values an edit can change into one string, such as "1.500000 0 2" for
            // the reset case, so that a single comparison notices any of them.
            const auto shown = [&] {
                return std::to_string(region->elastiqueParams().stretch) + " " +
                       std::to_string(region->autoStretch()) + " " + std::to_string(region->elastiqueParams().algo);
            };
            const std::string before = shown();
            {
                // The rebuild lasts as long as this object, so the block's end is what lets the
                // second attempt through.
                const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                edit.make(rig);
            }
            EXPECT_EQ(shown(), before) << "the song being replaced took the edit";
            EXPECT_EQ(rig.saves(), 0u);
            // Exactly one message, even for the algorithm edit, which takes several taps: opening
            // the list is not refused, only the choice is.
            EXPECT_EQ(rig.recorder.refusalsTold.load(), 1) << "the refused edit is told once";
            rig.popup->update();
            edit.make(rig);
            EXPECT_NE(shown(), before) << "after the rebuild the edit is made";
            // The total over both attempts, so it also shows that the refused one left no undo
            // step behind.
            EXPECT_EQ(rig.saves(), 1u);
        }
    }
}

TEST(PopupTimeStretch, ShowingStartsTheProjectsManualModeAndHidingEndsIt) {
    StretchRig rig;
    auto lane = rig.addLane();
    rig.addRegion(*lane, {1, false});
    Project& project = Project::sharedInstance();
    // Cleared first because the project is shared: a value of true seen below then comes from this
    // popup.
    project.setManualStretch(false);
    rig.open();
    rig.popup->setManStretch(true);
    EXPECT_TRUE(project.manualStretch());
    rig.popup->setVisible(false);
    EXPECT_FALSE(project.manualStretch());
    EXPECT_FALSE(rig.popup->manStretch());
    EXPECT_TRUE(rig.popup->regions().empty());
    // With its region list emptied, the hidden popup is in the same state as one opened without
    // regions, so there is nothing to reset.
    EXPECT_EQ(rig.popup->resetStretchBtn()->state(), PopupTimeStretch::kBtnInactive);
}

} // namespace
} // namespace tonaro
