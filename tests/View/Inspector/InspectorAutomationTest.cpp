/*
 * Checks what the automation section lists for a track, how it names the rows, and how its marker
 * and buttons follow the state of the lanes. The fixture makes two audio tracks and binds an open
 * section to the second. The tests put lanes straight into the shared Automator and read them back
 * through the section, mostly after update(). The Automator and the AudioController outlive a
 * test, so the destructor empties the lanes and send buses that would otherwise leak into the next
 * case.
 */
#include "View/Inspector/InspectorAutomation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNDravikCompressor.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Sonnery/Buses/SNBus.h"
#include "tests/View/Inspector/InspectorTestSupport.h"

namespace tonaro {
namespace {

constexpr uint32_t kVolume = 1, kPan = 2, kMute = 3, kSendOne = 4;

class InspectorAutomationSection : public test::InspectorFixture {
protected:
    InspectorAutomationSection() {
        addAudioTrack();
        track = addAudioTrack(); // track 2: its lanes are those of target 200
        section = std::make_unique<InspectorAutomation>(pixwell, pixwell.addGroupAtZ(1), 1);
        section->setActions(recordingActions());
        section->setTrack(track);
        section->setFrame({{0, 0}, {202, 300}});
        section->setExtended(true);
    }
    ~InspectorAutomationSection() override {
        automator().deleteAllAutomations();
        AudioController::sharedInstance().removeAllSendBuses();
    }
    static Automator& automator() { return Automator::sharedInstance(); }
    // The guard ends with this helper, so the store lock is no longer held when a test goes on to
    // call the section.
    void lane(uint32_t type, int32_t target) {
        platform::SemaphoreGuard guard(automator().storeLock());
        automator().addAutomationWithType(type, target);
    }
    // Lanes of the track itself use this id and its first insert uses the next one, so for target
    // 200 the insert is 201.
    int32_t own() const { return TrackMediator::trackTarget(track->trackNumber()); }

    std::shared_ptr<SoundLane> track;
    std::unique_ptr<InspectorAutomation> section;
};

TEST_F(InspectorAutomationSection, TheLanesComeTrackInsertsSendsMasterAndMasterInsertsInThatOrder) {
    auto compressor = EffectMediator::getDefaultEffectOfType<SNDravikCompressor>();
    track->bus()->addEffect(compressor);
    AudioController::sharedInstance().addSendBus();
    // The lanes go in scrambled, master first and the track's own last, so the expected order
    // cannot come from the order of insertion.
    lane(kVolume, -100);         // master
    lane(kPan, -10100);          // send bus 1
    lane(1000, own() + 1);       // the track's first insert
    lane(kMute, TrackMediator::trackTarget(1)); // another track: not listed
    lane(kPan, own());
    const InspectorAutomation::LaneList lanes = section->getVisibleAutomationInfo();
    const std::vector<int32_t> targets{own(), own() + 1, -10100, -100};
    EXPECT_EQ(lanes.targetIds, targets);
    ASSERT_EQ(lanes.types.size(), 4u);
    // The types run parallel to the targets: the pan lane added last for the track must be found
    // at index 0 beside own().
    EXPECT_EQ(lanes.types[0], kPan);
}

TEST_F(InspectorAutomationSection, TheTracksPrefixIsCutFromItsLaneNamesOnly) {
    lane(kVolume, own());
    lane(kVolume, -100);
    section->update();
    ASSERT_EQ(section->rowCount(), 2u);
    const std::string trackName = section->nameLabel(0)->getText();
    const std::string masterName = section->nameLabel(1)->getText();
    EXPECT_EQ(trackName.find("Track"), std::string::npos) << trackName;
    EXPECT_FALSE(trackName.empty());
    // rfind() with position 0 matches at the start only, so this is a prefix test.
    EXPECT_EQ(masterName.rfind("Master", 0), 0u) << masterName;
}

TEST_F(InspectorAutomationSection, WithoutLanesOneDimmedRowOpensTheEditorOnTheVolume) {
    section->update();
    ASSERT_EQ(section->rowCount(), 1u);
    EXPECT_EQ(section->nameLabel(0)->getText(), "Open editor");
    EXPECT_FALSE(section->powerBtn(0)->visible());
    // Neither zero is a value the test expects, so an edit touch that posts nothing fails the
    // comparison below.
    std::pair<int64_t, int64_t> opened{0, 0};
    auto observer = platform::NotificationCenter::defaultCenter().observe(
        "showAutomationEditor", nullptr, [&](const platform::Notification& n) {
            opened = {n.userInfo.intValue("type"), n.userInfo.intValue("target")};
        });
    section->editBtnTouched(0);
    EXPECT_EQ(opened, std::make_pair(int64_t(kVolume), int64_t(own())));
}

TEST_F(InspectorAutomationSection, TheMarkerTellsTheModeByColour) {
    struct Case {
        int32_t mode;
        bool lanes;
        bool shown;
        uint32_t colour;
    };
    // Off mode hides the marker only when there are no lanes, while read mode shows it even
    // without them.
    const Case cases[] = {
        {Automator::kModeRead, false, true, InspectorAutomation::kMarkerRead},
        {Automator::kModeWrite, true, true, InspectorAutomation::kMarkerWrite},
        {Automator::kModeOff, true, true, InspectorAutomation::kMarkerOff},
        {Automator::kModeOff, false, false, InspectorAutomation::kMarkerOff},
    };
    for (const Case& c : cases) {
        // Lanes of the previous case would remain in the Automator, and the last case needs a
        // track without lanes.
        automator().deleteAllAutomations();
        if (c.lanes) lane(kSendOne, own());
        automator().setMode(c.mode, own());
        section->update();
        EXPECT_EQ(section->headerCoverRight()->visible(), c.shown) << "mode " << c.mode;
        if (c.shown) {
            EXPECT_TRUE(section->headerCoverRight()->color().isEqual(PWColor::colorWithHex(c.colour)));
        }
    }
}

TEST_F(InspectorAutomationSection, DisablingALaneTurnsItsButtonsOff) {
    lane(kVolume, own());
    section->update();
    EXPECT_EQ(section->powerBtn(0)->state(), 1);
    section->powerBtnTouched(0);
    section->update();
    EXPECT_EQ(section->powerBtn(0)->state(), 0);
    EXPECT_EQ(section->editBtn(0)->state(), 2);
}

} // namespace
} // namespace tonaro
