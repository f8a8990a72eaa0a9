// MIDI-effect slots of MIDI tracks, hosted instruments, and the song's view of the
// hosted units it uses.

#include <gtest/gtest.h>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioUnitLoader.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/Song.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/SNBufferFunctions.h"
#include "platform/Thread.h"
#include "tests/Sonnery/Input/HostedUnitRig.h"

namespace tonaro {
namespace {

using Delivery = MidiTrack::HostedMidiDelivery;

// A song with one MIDI track, numbered 1 and given a bus, on top of the hosted-unit rig. The
// automator is declared before the song, which is constructed from it, and so also outlives it.
struct SlotRig : testing::HostedUnitRig {
    Automator automator;
    Song song{automator};
    std::shared_ptr<MidiTrack> track = std::make_shared<MidiTrack>();
    SlotRig() {
        Automator::setSharedInstanceForTesting(&automator);
        automator.setSong(&song);
        // The song's track list is changed under its lock, which is held until the constructor
        // ends.
        platform::MonitorGuard g(song.tracksLock());
        song.tracks().push_back(track);
        track->setTrackNumber(1);
        track->setBus(std::make_shared<SNBus>());
    }
    // Runs before the members are destroyed, so the shared pointer never refers to a dead
    // automator.
    ~SlotRig() { Automator::setSharedInstanceForTesting(nullptr); }
};

TEST(MidiTrackMidiEffectsTest, NodesGoIntoSlotsAndLeaveThemDisconnected) {
    SlotRig rig;
    auto first = rig.liveNode(testing::kMidiProcessor);
    auto second = rig.liveNode(testing::kMidiProcessor);
    auto third = rig.liveNode(testing::kMidiProcessor);
    rig.track->setAuxMidiEffect(first, 0);
    rig.track->setAuxMidiEffect(second, 1);
    rig.track->enableMidiEffect(false, 1);
    EXPECT_FALSE(second->enabled());

    rig.track->setAuxMidiEffect(third, 5); // past the end: the next slot, enabled
    ASSERT_EQ(rig.track->getMidiEffectCount(), 3u);
    EXPECT_EQ(rig.track->getMidiEffect(2), third);
    EXPECT_TRUE(rig.track->isMidiEffectEnabled(2));
    EXPECT_EQ(third->type(), SNAudioUnitExtNode::kMidiProcessor);

    rig.track->setAuxMidiEffect(second, 1); // the same node again keeps it connected and its flag
    EXPECT_TRUE(second->initialized());
    EXPECT_FALSE(second->enabled());
    EXPECT_TRUE(second->midiOutputEventBlock());

    // Slot 1 is disabled, so the search from slot 0 passes over it and finds slot 2.
    EXPECT_EQ(rig.track->getNextEnabledMidiEffectAfter(0), third);
    EXPECT_EQ(rig.track->getNextEnabledMidiEffectAfter(2), nullptr); // the last slot
    EXPECT_EQ(rig.track->getMidiEffectName(0, true), "Arp");
    EXPECT_EQ(rig.track->getMidiEffectName(0, false), "Test Units: Arp");
    // An index past the last slot is allowed and gives an empty name, and below an id of 0.
    EXPECT_EQ(rig.track->getMidiEffectName(9, true), "");
    EXPECT_EQ(rig.track->getMidiEffectUniqueId(9), 0u);
    EXPECT_EQ(rig.track->getMidiEffectBlueprintId(0), first->blueprintId());

    // The unit in slot 1 is still disabled here: a unit counts as used by the song through sitting
    // in a slot, whether enabled or not.
    EXPECT_TRUE(rig.song.hasAUXPluginWithUniqueId(second->uniqueId()));
    rig.track->deleteAllMidiEffects();
    EXPECT_EQ(rig.track->getMidiEffectCount(), 0u);
    EXPECT_FALSE(rig.host->isConnected()); // all three disconnected
    EXPECT_FALSE(rig.song.hasAUXPluginWithUniqueId(second->uniqueId()));
}

TEST(MidiTrackMidiEffectsTest, ABlueprintIsConnectedAndAUnitWithoutMidiOutputLeavesItsSlot) {
    SlotRig rig;
    rig.track->setAuxMidiEffectFromBlueprint(rig.blueprint(testing::kMidiProcessor), 0);
    ASSERT_EQ(rig.track->getMidiEffectCount(), 1u);
    // The blueprint serves as a template. The slot holds a node of its own made from it.
    EXPECT_NE(rig.track->getMidiEffect(0), rig.blueprint(testing::kMidiProcessor));

    testing::NoticeWaiter changed("midiEffectChanged");
    auto gain = rig.host->connectNode(rig.blueprint(testing::kGainEffect)); // a unit without MIDI output
    rig.track->setAuxMidiEffect(gain, 1);
    // Set up before the asynchronous creation starts, so the notice cannot slip by unheard.
    testing::NoticeWaiter connected("SNAudioUnitExtConnected");
    gain->createAudioUnitAsync();
    ASSERT_TRUE(connected.waitFor(gain->uniqueId()));
    // The slot may be emptied some time after the connection notice, so the count is polled, for
    // at most 400 short sleeps, instead of being read once.
    for (int i = 0; i < 400 && rig.track->getMidiEffectCount() != 1; ++i) platform::Thread::sleepFor(0.005);
    EXPECT_EQ(rig.track->getMidiEffectCount(), 1u);
}

TEST(MidiTrackMidiEffectsTest, HostedMidiOutputTimingRule) {
    struct Case {
        double delay;
        uint32_t frames;
        float rate;
        bool mixdown;
        Delivery expected;
    };
    // One buffer lasts 1024 / 44100, about 0.023 s. A delay of 0.5 s lies between that and one
    // second and gets a timer; 0.01 s is shorter than a buffer and is queued, as are a full second
    // and a delay already past. In a mixdown the delay no longer matters and delivery is
    // immediate.
    const Case cases[] = {
        {0.5, 1024, 44100, false, Delivery::Timer},  // more than a buffer ahead
        {0.01, 1024, 44100, false, Delivery::Queue}, // within the next buffer
        {1.0, 1024, 44100, false, Delivery::Queue},  // a second or more: no timer
        {-0.2, 1024, 44100, false, Delivery::Queue},
        {0.5, 1024, 44100, true, Delivery::Now},
        {0.01, 1024, 44100, true, Delivery::Now},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MidiTrack::hostedMidiDelivery(c.delay, c.frames, c.rate, c.mixdown), c.expected) << c.delay;
}

TEST(MidiTrackMidiEffectsTest, HostedInstrumentsArePlayedAndFreedWithTheTrack) {
    SlotRig rig;
    // Listened to before the unit's creation starts: the connection may be told before it ends.
    testing::NoticeWaiter connected("SNAudioUnitExtConnected");
    auto instr = InstrLibrary::sharedInstance().createInstrFromAudioUnitNode(rig.blueprint(testing::kEchoInstrument),
                                                                           rig.track.get());
    ASSERT_TRUE(instr && instr->auNode());
    EXPECT_EQ(instr->type(), Instrument::kAudioUnit);
    EXPECT_EQ(instr->instrId(), rig.blueprint(testing::kEchoInstrument)->blueprintId());
    EXPECT_EQ(instr->name(), std::optional<std::string>("Echo"));
    // Held separately so that the node can still be examined after the track has let go of it.
    const auto node = instr->auNode();
    // The unit is created asynchronously; the checks on the node below need the connection to be
    // finished.
    ASSERT_TRUE(connected.waitFor(node->uniqueId()));
    rig.track->setInstr(instr, true);
    EXPECT_TRUE(rig.song.hasAUXPluginWithUniqueId(node->uniqueId()));
    EXPECT_TRUE(node->midiOutputEventBlock()); // the unit's MIDI comes back into the track
    node->setMidiOutputEventBlock(nullptr);    // not routed in this test

    rig.track->releaseAllKeys();
    EXPECT_EQ(testing::echoedMidi(*node).size(), 129u);

    // The test still holds the instrument and its node, so it is the removal from the track that
    // disconnects the unit, not the end of its last reference.
    rig.track->setInstr(nullptr, true);
    EXPECT_FALSE(node->initialized()); // detached and disconnected
    EXPECT_FALSE(rig.host->isConnected());
}

TEST(MidiTrackMidiEffectsTest, FrozenTracksAndInsertsCountForTheSongAsTheyShould) {
    SlotRig rig;
    auto insertNode = rig.liveNode(testing::kGainEffect);
    auto insert = std::make_shared<SNEffectAU>();
    insert->setNode(insertNode);
    rig.track->bus()->addEffect(insert);
    EXPECT_TRUE(rig.song.hasAUXPluginWithUniqueId(insertNode->uniqueId()));
    // A frozen track's inserts no longer count as used by the song, although the effect stays on
    // the bus.
    rig.track->setFrozenByTrack(rig.track);
    EXPECT_FALSE(rig.song.hasAUXPluginWithUniqueId(insertNode->uniqueId()));
    rig.track->setFrozenByTrack(nullptr);

    auto masterNode = rig.liveNode(testing::kGainEffect);
    auto master = std::make_shared<SNEffectAU>();
    master->setNode(masterNode);
    // This unit sits on an output bus and belongs to no track, and the song must still report it
    // as used.
    AudioController::sharedInstance().getOutputBusNumber(1)->addEffect(master);
    EXPECT_TRUE(rig.song.hasAUXPluginWithUniqueId(masterNode->uniqueId()));
    // The audio controller is a shared instance that outlives this test, so the effect would
    // otherwise stay on its bus for later tests.
    AudioController::sharedInstance().getOutputBusNumber(1)->removeAllEffects();
}

TEST(MidiTrackMidiEffectsTest, AutomationUsesTheHostedUnitsRangesNamesAndTexts) {
    SlotRig rig;
    auto instr = InstrLibrary::sharedInstance().createInstrFromAudioUnitNode(
        rig.liveNode(testing::kEchoInstrument), rig.track.get());
    rig.track->setInstr(instr, true);
    auto insert = std::make_shared<SNEffectAU>();
    insert->setEnabled(true);
    insert->setNode(rig.liveNode(testing::kGainEffect));
    rig.track->bus()->addEffect(insert);

    const uint32_t tone = getHash("tone"), gain = getHash("gain");
    // Targets are built from the track number times 100: 100 is track 1 itself and 101 its first
    // insert. By the same rule 205 and 900 belong to tracks that this song does not have.
    const int32_t trackTarget = 100, insertTarget = 101;
    EXPECT_FLOAT_EQ(Automator::normalizeValue(70.0f, tone, trackTarget), 0.5f);
    EXPECT_FLOAT_EQ(Automator::denormalizeValue(0.5f, gain, insertTarget), 1.0f);
    EXPECT_EQ(rig.automator.getStringForValue(70.0f, tone, trackTarget), "70.00 Hz");
    // Without a unit to ask, the text is the bare number, with no unit name and no fixed decimals.
    EXPECT_EQ(rig.automator.getStringForValue(0.3f, gain, 205), "0.3"); // no such track
    EXPECT_NE(rig.automator.getNameOfType(tone, trackTarget).find("Tone"), std::string::npos);
    EXPECT_NE(rig.automator.getNameOfType(gain, insertTarget).find("Gain"), std::string::npos);
    EXPECT_FLOAT_EQ(Automator::normalizeValue(0.7f, tone, 900), 0.7f); // unresolved: unchanged

    rig.automator.applyValue(0.25f, gain, insertTarget);
    testing::StereoBuffers out(64, 1.0f);
    float* channels[2] = {out.left.data(), out.right.data()};
    // One block of 64 frames is rendered before the parameter is read back, so a value that takes
    // effect during rendering has arrived by then.
    insert->renderBuffer(channels, 64);
    EXPECT_FLOAT_EQ(insert->getValueOfParameter(gain), 0.25f);
}

TEST(MidiTrackMidiEffectsTest, ADuplicatedTrackGetsItsOwnUnitsWithTheSameStates) {
    SlotRig rig;
    auto instr = InstrLibrary::sharedInstance().createInstrFromAudioUnitNode(rig.liveNode(testing::kEchoInstrument),
                                                                           rig.track.get());
    rig.track->setInstr(instr, true);
    auto first = rig.liveNode(testing::kMidiProcessor), second = rig.liveNode(testing::kMidiProcessor);
    rig.track->setAuxMidiEffect(first, 0);
    rig.track->setAuxMidiEffect(second, 1);
    rig.track->enableMidiEffect(false, 1);
    // The value is set on the second unit itself, not on its slot, so the copy can match it only
    // by taking over the unit's own state. A cast to a reference throws if the unit is of another
    // type.
    dynamic_cast<testing::TestEchoInstrument&>(*second->auAudioUnit())
        .parameterTree()
        ->parameterWithAddress(testing::TestEchoInstrument::kLevel)
        ->setValue(0.9f);

    SongTrackList list(rig.song);
    auto copy = std::dynamic_pointer_cast<MidiTrack>(list.duplicateTrack(rig.track, nullptr));
    ASSERT_TRUE(copy);
    AudioUnitLoader& loader = AudioUnitLoader::sharedInstance();
    // The copy's units are loaded in the background. The wait is bounded at 1000 short sleeps, and
    // the assertion after it ends the test if loading has not finished.
    for (int i = 0; i < 1000 && loader.isLoading(); ++i) platform::Thread::sleepFor(0.005);
    ASSERT_FALSE(loader.isLoading());

    ASSERT_TRUE(copy->instr() && copy->instr()->auNode());
    // Both tracks must have a node of their own; a shared one would let playing or editing one
    // track affect the other.
    EXPECT_NE(copy->instr()->auNode(), instr->auNode());
    EXPECT_TRUE(copy->instr()->auNode()->initialized());
    ASSERT_EQ(copy->getMidiEffectCount(), 2u);
    EXPECT_NE(copy->getMidiEffect(1), second);
    // The enabled flag of a slot is copied along with its unit.
    EXPECT_FALSE(copy->isMidiEffectEnabled(1));
    EXPECT_FLOAT_EQ(copy->getMidiEffect(1)->getValueOfParameter(getHash("level")), 0.9f);
}

} // namespace
} // namespace tonaro
