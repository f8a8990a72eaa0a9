/*
 * Duplicates tracks through a SongTrackList and compares the copy with its source. The song runs
 * on a real Automator, because the automation has to move to the targets of the new track number.
 * Objects with a state of their own, such as bus, effects, regions, instrument and arpeggiator,
 * must be new in the copy, while the icon is shared. The optional flag passed to duplicateTrack
 * reports inter-app elements that couldn't be carried over.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Model/Audio/Arpeggiator.h"
#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNBusFeed.h"
#include "Sonnery/Effects/SNEffectIAA.h"
#include "Sonnery/Effects/SNFilter.h"
#include "Sonnery/Input/SNInputMonitor.h"
#include "Sonnery/Sonnery.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

using testing::makeRegion;

// The order of the members matters: the song is built on the automator and the list on the song.
struct SongTrackListDuplicate : ::testing::Test {
    // The engine is a shared instance, so the setting is made before each test and stays in force
    // after it.
    void SetUp() override { Sonnery::sharedInstance().setResumePrevented(true); }

    Automator automator;
    Song song{automator};
    SongTrackList list{song};
};

TEST_F(SongTrackListDuplicate, TheCopyGoesToTheEndWithTheAutomationOfItsTargets) {
    // With five tracks in the list, the copy becomes number 6, and the source, number 3, isn't the
    // last one.
    for (int i = 0; i < 5; ++i) list.addSoundLaneWithEffects(false);
    auto source = song.getTrackNumber(3);
    auto filter = std::make_shared<SNFilter>();
    filter->setType(SNFilter::HighPass);
    filter->setFrequency(0.25f);
    filter->setEnabled(true);
    filter->setPreFader(false);
    filter->setDryWet(0.3f);
    source->bus()->addEffect(filter);
    // A lane is given as type and target. The target is the track number times 100, plus 1 for the
    // first effect: 300 and 301 belong to the source and turn into 600 and 601 in the copy. The
    // lane for 400 belongs to track 4 and must not be picked up.
    for (const AutomationLane& lane : {AutomationLane{1, 300}, {2, 300}, {101, 301}, {1, 400}})
        automator.addAutomation(&lane);
    automator.setMode(2, 300);
    automator.setMode(1, 301);

    bool iaaNotCopied = false;
    auto copy = list.duplicateTrack(source, &iaaNotCopied);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(iaaNotCopied);
    EXPECT_EQ(copy->trackNumber(), 6);
    EXPECT_EQ(song.getTrackNumber(6), copy);
    EXPECT_EQ(automator.getAutomationTypesForTarget(600), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(automator.getAutomationTypesForTarget(601), std::vector<uint32_t>{101});
    EXPECT_EQ(automator.getAutomationTypesForTarget(300), (std::vector<uint32_t>{1, 2})); // the source keeps its own
    EXPECT_EQ(automator.getModeForTarget(600), 2);
    EXPECT_EQ(automator.getModeForTarget(601), 1);

    ASSERT_EQ(copy->bus()->getEffectCount(), 1);
    // The cast shows that the copy has an effect of the same class, and the next check that it
    // isn't the source's own object.
    auto copied = std::dynamic_pointer_cast<SNFilter>(copy->bus()->getEffectAtIndex(0));
    ASSERT_TRUE(copied);
    EXPECT_NE(copied, filter);
    EXPECT_EQ(copied->type(), SNFilter::HighPass);
    EXPECT_FLOAT_EQ(copied->frequency(), 0.25f);
    EXPECT_TRUE(copied->enabled());
    EXPECT_FALSE(copied->preFader());
    EXPECT_FLOAT_EQ(copied->dryWet(), 0.3f);
}

TEST_F(SongTrackListDuplicate, AnAudioTrackCopiesItsRegionsMixerAndSends) {
    AudioController& controller = AudioController::sharedInstance();
    auto usedSend = controller.addSendBus();
    auto source = list.addSoundLaneWithEffects(false);
    // Made after the source track, unlike the first send, so the source has nothing to copy for
    // it.
    auto unusedSend = controller.addSendBus(); // the source has no feed to it
    // The feed's level and switch are atomics, which is why they are written with store and read
    // with load.
    SNBusFeed* feed = source->bus()->getBusFeedOfOutput(usedSend.get());
    feed->level.store(0.8f);
    feed->enabled.store(true);
    source->bus()->setGain(0.4f);
    source->bus()->setPan(-0.5f);
    // Bus 2 is added to the output 1 that the lane already has, so the copy must list both.
    source->addOutputBusNumber(2);
    source->setInputType(0, 2, true, false, false);
    source->setMonitoring(true, false);
    source->setIcon(std::make_shared<PWTexture>("mic"));
    source->setName("Vocals");
    source->addRegion(makeRegion<AudioRegion>(10, 20));
    song.setTrackMute(source, true);

    // The flag is optional; null means the caller doesn't want the report.
    auto copy = std::dynamic_pointer_cast<SoundLane>(list.duplicateTrack(source, nullptr));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Vocals");
    EXPECT_EQ(copy->color(), source->color());
    EXPECT_EQ(copy->icon(), source->icon());
    EXPECT_EQ(copy->inputId(), 2u);
    EXPECT_TRUE(copy->stereo());
    EXPECT_TRUE(copy->isMonitoring());
    // Monitoring has to be registered for the copy's own bus too; the track's flag alone wouldn't
    // show that.
    EXPECT_TRUE(Sonnery::sharedInstance().inputMonitor().isMonitoringType(0, 2, true, copy->bus().get()));
    EXPECT_TRUE(copy->mute());
    EXPECT_NE(copy->bus(), source->bus());
    EXPECT_FLOAT_EQ(copy->bus()->gain(), 0.4f);
    EXPECT_FLOAT_EQ(copy->bus()->pan(), -0.5f);
    EXPECT_EQ(copy->getOutputBusNumbers(), (std::vector<uint8_t>{1, 2}));
    ASSERT_EQ(copy->regions().size(), 1u);
    // The copy has its own region object at the same place, so that editing one track leaves the
    // other alone.
    EXPECT_NE(copy->regions()[0], source->regions()[0]);
    EXPECT_EQ(copy->regions()[0]->pos(), 10u);
    EXPECT_EQ(copy->regions()[0]->length(), 20u);

    const SNBusFeed* used = copy->bus()->getBusFeedOfOutput(usedSend.get());
    ASSERT_TRUE(used);
    EXPECT_FLOAT_EQ(used->level.load(), 0.8f);
    EXPECT_TRUE(used->enabled.load());
    // The copy gets a feed for this send as well, at level 0.5 and switched off, so it adds no
    // signal the source didn't have.
    const SNBusFeed* unused = copy->bus()->getBusFeedOfOutput(unusedSend.get());
    ASSERT_TRUE(unused);
    EXPECT_FLOAT_EQ(unused->level.load(), 0.5f);
    EXPECT_FALSE(unused->enabled.load());
}

TEST_F(SongTrackListDuplicate, InterAppElementsAreLeftOutAndReported) {
    auto lane = list.addSoundLaneWithEffects(false);
    // Input type 2 is the inter-app one here. The copy falls back to type 0 and loses the icon
    // that went with the app.
    lane->setInputType(2, 0, true, false, false);
    lane->setIcon(std::make_shared<PWTexture>("app"));
    auto withEffect = list.addSoundLaneWithEffects(false);
    withEffect->bus()->addEffect(std::make_shared<SNEffectIAA>());
    auto midi = list.addMidiTrackWithInstr(std::make_shared<Instrument>(Instrument::kInterApp), false);

    // Each flag starts as false, so a true value has to come from the call.
    bool laneFlag = false;
    auto laneCopy = std::dynamic_pointer_cast<SoundLane>(list.duplicateTrack(lane, &laneFlag));
    ASSERT_TRUE(laneCopy);
    EXPECT_TRUE(laneFlag);
    EXPECT_EQ(laneCopy->inputType(), 0);
    EXPECT_FALSE(laneCopy->icon());

    bool effectFlag = false;
    auto effectCopy = list.duplicateTrack(withEffect, &effectFlag);
    EXPECT_TRUE(effectFlag);
    ASSERT_EQ(effectCopy->bus()->getEffectCount(), 1); // inserted all the same
    // The effect is in the copy although the flag reports it, so a set flag doesn't mean that the
    // element is missing.
    EXPECT_EQ(*effectCopy->bus()->getEffectClassAtIndex(0), typeid(SNEffectIAA));

    bool midiFlag = false;
    EXPECT_TRUE(list.duplicateTrack(midi, &midiFlag));
    EXPECT_TRUE(midiFlag);

    // A track without inter-app parts leaves the flag false, which shows that the call doesn't set
    // it for just any track.
    bool plainFlag = false;
    EXPECT_TRUE(list.duplicateTrack(list.addSoundLaneWithEffects(false), &plainFlag));
    EXPECT_FALSE(plainFlag);
}

TEST_F(SongTrackListDuplicate, AMidiTrackCopiesItsInstrumentSettingsPadsAndArpeggiator) {
    auto instr = std::make_shared<Instrument>(Instrument::kDrumSampler);
    instr->setInstrId(160);
    instr->setName("Kit");
    auto source = list.addMidiTrackWithInstr(instr, false);
    source->setAttackDuration(0.2f);
    source->setReleaseDuration(2.0f);
    source->setAttackOffset(0.1f);
    source->setPitchbendRange(7.0f);
    source->setMidiInPort(3);
    source->setMidiInPortName("Keys");
    source->setMidiInChannel(5);
    source->setMidiOutPort(4);
    source->setMidiOutChannel(9);
    source->setMidiThru(true);
    source->setInputType(1);
    source->setDrumPadsFromArray({36, 38, 42});
    // The arpeggiator has to be added before its settings, because the calls below go through the
    // pointer.
    source->addArpeggiator();
    source->arpeggiator()->setEnabled(true);
    source->arpeggiator()->setGrid(24);
    source->arpeggiator()->setTuplet(3);
    source->setIcon(std::make_shared<PWTexture>("kit"));
    source->addRegion(makeRegion<MidiRegion>(0, 96));

    auto copy = std::dynamic_pointer_cast<MidiTrack>(list.duplicateTrack(source, nullptr));
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->instr());
    EXPECT_NE(copy->instr(), instr);
    EXPECT_EQ(copy->instr()->instrId(), 160u);
    // The test names just the instrument, not the track, so this name comes from the instrument.
    EXPECT_EQ(copy->name(), "Kit");
    EXPECT_EQ(copy->icon(), source->icon());
    EXPECT_FLOAT_EQ(copy->attackDuration(), 0.2f);
    EXPECT_FLOAT_EQ(copy->releaseDuration(), 2.0f);
    EXPECT_FLOAT_EQ(copy->attackOffset(), 0.1f);
    EXPECT_FLOAT_EQ(copy->pitchbendRange(), 7.0f);
    EXPECT_EQ(copy->midiInPort(), 3u);
    EXPECT_EQ(copy->midiInPortName(), "Keys");
    EXPECT_EQ(copy->midiInChannel(), 5);
    EXPECT_EQ(copy->midiOutPort(), 4);
    EXPECT_EQ(copy->midiOutChannel(), 9);
    EXPECT_TRUE(copy->midiThru());
    EXPECT_EQ(copy->inputType(), 1);
    // Reads the pads as a plain vector, which can be compared in order with the array given to the
    // source.
    EXPECT_EQ(copy->drumPads().copy(), (std::vector<uint8_t>{36, 38, 42}));
    ASSERT_TRUE(copy->arpeggiator());
    // The copy has an arpeggiator of its own with the same settings, so that switching one off
    // doesn't silence the other.
    EXPECT_NE(copy->arpeggiator(), source->arpeggiator());
    EXPECT_TRUE(copy->arpeggiator()->enabled());
    EXPECT_EQ(copy->arpeggiator()->grid(), 24u);
    EXPECT_EQ(copy->arpeggiator()->tuplet(), 3);
    ASSERT_EQ(copy->regions().size(), 1u);
    EXPECT_NE(copy->regions()[0], source->regions()[0]);
}

TEST_F(SongTrackListDuplicate, NothingIsCopiedWithoutASourceOrAtTheTrackLimit) {
    EXPECT_FALSE(list.duplicateTrack(nullptr, nullptr));
    auto source = list.addSoundLaneWithEffects(false);
    {
        // The track vector is filled directly, so its lock must be held. The inner block releases
        // it again before duplicateTrack is called.
        platform::MonitorGuard lock(song.tracksLock());
        while (song.tracks().size() < SongTrackList::kMaxTracks) song.tracks().push_back(std::make_shared<SoundLane>());
    }
    bool flag = false;
    // The list is exactly full, the source included. The refusal gives back null, leaves the flag
    // as it was and adds no track.
    EXPECT_FALSE(list.duplicateTrack(source, &flag));
    EXPECT_FALSE(flag);
    EXPECT_EQ(song.getTrackCount(), SongTrackList::kMaxTracks);
}

} // namespace
} // namespace tonaro
