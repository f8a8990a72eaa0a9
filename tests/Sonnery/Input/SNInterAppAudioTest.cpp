/*
 * Drives the inter-app audio host and its nodes with test peers and checks what reaches the host's
 * inputs, the peers and the notification center. Nearly all tests build an InterAppRig, take a
 * node of one type from its host and connect it, since a node has no audio unit before that. A
 * render cycle then pulls audio from connected generators and instruments into rig.inputs, while
 * MIDI goes the other way, out to the peer. The peer registry is reached through a shared
 * instance, so the one test without a rig resets it before and after its work.
 */
#include <atomic>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sonnery.h"
#include "platform/InterAppAudio.h"
#include "platform/RunLoop.h"
#include "tests/support/AllocationCounter.h"
#include "tests/Sonnery/Input/InterAppRig.h"

namespace tonaro {
namespace {

using namespace testing;
using platform::kAudioUnitType_RemoteEffect;
using platform::kAudioUnitType_RemoteGenerator;
using platform::kAudioUnitType_RemoteInstrument;
using platform::kAudioUnitType_RemoteMusicEffect;

/** Counts a notice's posts. */
struct NoticeCount {
    // The handler captures this, so a NoticeCount must stay where it was built: a copy would have
    // its own count while the handler still raised the first one.
    explicit NoticeCount(const std::string& name)
        : token(platform::NotificationCenter::defaultCenter().observe(name, nullptr, [this](const auto&) { ++count; })) {}
    // Atomic because a notice can be posted from another thread than the one that reads the count.
    // It is declared before token, so it is initialised before the observer can fire.
    std::atomic<int> count{0};
    platform::ObserverToken token;
};

// An id is the hash of the listed name with the decimal component type appended, so two peers that
// share a name but differ in type hash different strings.
TEST(SNInterAppAudioTest, CatalogueListsTheFourRemoteTypesWithIdsFromNameAndType) {
    InterAppRig rig; // a generator, an instrument and an effect
    publishTestPeer(kAudioUnitType_RemoteMusicEffect, "mufx", "Arp");
    publishTestPeer(platform::kAudioUnitType_Effect, "plai", "Plain effect"); // not an inter-app type
    publishTestPeer(kAudioUnitType_RemoteInstrument, "nona", "");             // listed, but not offered
    rig.host->nodeListChanged();

    struct Row {
        int type;
        const char* name;
        const char* shortName;
        uint32_t componentType;
    } rows[] = {
        {SNInterAppNode::kGenerator, "Drums (Generator)", "Drums", kAudioUnitType_RemoteGenerator},
        {SNInterAppNode::kInstrument, "Keys", "Keys", kAudioUnitType_RemoteInstrument},
        {SNInterAppNode::kEffect, "Echo", "Echo", kAudioUnitType_RemoteEffect},
        {SNInterAppNode::kMusicEffect, "Arp", "Arp", kAudioUnitType_RemoteMusicEffect},
    };
    for (const Row& r : rows) {
        auto nodes = rig.host->getNodesOfType(r.type);
        // Exactly one node per type also proves the two left out: the nameless peer would make a
        // second instrument, and the plain effect a second effect.
        ASSERT_EQ(nodes.size(), 1u) << r.name;
        EXPECT_EQ(nodes[0]->name(), r.name);
        EXPECT_EQ(nodes[0]->shortName(), r.shortName);
        const uint32_t expected = getHash((std::string(r.name) + std::to_string(r.componentType)).c_str());
        EXPECT_EQ(nodes[0]->nodeId(), expected) << r.name;
        EXPECT_EQ(rig.host->getNodeWithId(expected), nodes[0]);
        // The id is cast to a signed number first, so an id above 2147483647 gives a file name
        // with a minus sign: 4294967295 would become "IAA-1".
        EXPECT_EQ(nodes[0]->getTextureFileName(), "IAA" + std::to_string(int32_t(expected)));
    }
    // Zero stands for "no id": an empty name maps to 0, and looking up 0 finds no node.
    EXPECT_EQ(rig.host->getNodeWithId(0), nullptr);
    EXPECT_EQ(SNInterAppNode::idForName("", kAudioUnitType_RemoteGenerator), 0u);
    EXPECT_EQ(SNInterAppNode::typeOfComponentType(platform::kAudioUnitType_Effect), -1);
}

TEST(SNInterAppAudioTest, ConnectingStartsTheUnitOnceAndAConnectedNodeConnectsSilently) {
    InterAppRig rig;
    auto node = rig.node(SNInterAppNode::kInstrument);
    ASSERT_TRUE(node);
    EXPECT_FALSE(rig.host->connected());
    EXPECT_TRUE(rig.host->connectNode(node));
    EXPECT_TRUE(rig.host->connected());
    ASSERT_NE(node->audioUnit(), nullptr);
    EXPECT_TRUE(node->audioUnit()->isInitialized());
    EXPECT_TRUE(node->audioUnit()->isRunning());
    EXPECT_EQ(rig.instrument->initializations, 1);

    NoticeCount connecting("SNInterAppConnecting");
    EXPECT_TRUE(rig.host->connectNode(node));
    // A notice that must not come cannot be polled for. The empty task gives work queued earlier
    // on the global queue a chance to run before the count is read.
    platform::DispatchQueue::global().sync([] {});
    EXPECT_EQ(connecting.count, 0);
    // Still 1, so the second connectNode reported success without initialising the unit again.
    EXPECT_EQ(rig.instrument->initializations, 1);
    EXPECT_FALSE(rig.host->connectNode(nullptr));
}

TEST(SNInterAppAudioTest, DisconnectingRespectsAllowDisconnectingAndClearsConnected) {
    InterAppRig rig;
    auto node = rig.node(SNInterAppNode::kGenerator);
    ASSERT_TRUE(rig.host->connectNode(node));
    // With disconnecting forbidden, disconnectNode leaves both the unit and the connected state
    // alone; the same call works once it is allowed again.
    rig.host->setAllowDisconnecting(false);
    rig.host->disconnectNode(node);
    EXPECT_NE(node->audioUnit(), nullptr);
    EXPECT_TRUE(rig.host->connected());
    rig.host->setAllowDisconnecting(true);
    rig.host->disconnectNode(node);
    EXPECT_EQ(node->audioUnit(), nullptr);
    EXPECT_FALSE(node->enabled());
    EXPECT_FALSE(rig.host->connected());
}

TEST(SNInterAppAudioTest, AnAppThatGoesAwayIsDisconnected) {
    InterAppRig rig;
    auto node = rig.node(SNInterAppNode::kGenerator);
    ASSERT_TRUE(rig.host->connectNode(node));
    NoticeCount changed("SNIAAConnectionChanged");
    // Plays the part of the peer app quitting. The node drops its unit within this call, so
    // audioUnit() has to be fetched again afterwards and is then null.
    node->audioUnit()->setInterAppConnected(false);
    EXPECT_EQ(node->audioUnit(), nullptr);
    EXPECT_FALSE(rig.host->connected());
    platform::DispatchQueue::global().sync([] {});
    // The notice arrives some time after the disconnect, so this polls for up to 100 x 5 ms, half
    // a second, and leaves early once it is there.
    for (int i = 0; i < 100 && changed.count == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(changed.count, 1);
}

TEST(SNInterAppAudioTest, RendersGeneratorsAndInstrumentsButNotEffects) {
    InterAppRig rig;
    auto generator = rig.node(SNInterAppNode::kGenerator);
    auto effect = rig.node(SNInterAppNode::kEffect);
    ASSERT_TRUE(rig.host->connectNode(generator));
    // The effect is connected as well, so the single block below shows that it was passed over
    // because of its type and not for want of a unit.
    ASSERT_TRUE(rig.host->connectNode(effect));
    rig.renderCycle(64);
    ASSERT_EQ(rig.inputs->blocks.size(), 1u);
    EXPECT_EQ(rig.inputs->blocks[0].type, 2);
    EXPECT_EQ(rig.inputs->blocks[0].id, generator->nodeId());
    EXPECT_FLOAT_EQ(rig.inputs->blocks[0].left, 0.5f);
    EXPECT_FLOAT_EQ(rig.inputs->blocks[0].right, 0.25f);
    EXPECT_EQ(rig.generator->lastBus, 1u); // the output element of a remote unit
    EXPECT_EQ(rig.effect->renders, 0);

    rig.generator->failRender = true; // a failed render contributes nothing
    rig.renderCycle(64);
    // Blocks pile up over the cycles, so a count of 1 is the block of the first cycle and the
    // failed one added none.
    EXPECT_EQ(rig.inputs->blocks.size(), 1u);
}

TEST(SNInterAppAudioTest, ANodeAtAnotherRateRendersMoreFramesAndIsResampledToTheBlock) {
    InterAppRig rig;
    auto node = rig.node(SNInterAppNode::kGenerator);
    ASSERT_TRUE(rig.host->connectNode(node));
    // The rate is changed after connecting, and the next cycle already has to follow it. Rounding
    // up matters: 557 frames at 48000 Hz cover only about 511.7 frames at 44100 Hz, too few for a
    // block of 512, while 558 cover about 512.7.
    node->setSampleRate(48000);
    rig.renderCycle(512);
    EXPECT_EQ(rig.generator->lastFrames, 558u); // ceil(48000 / 44100 x 512)
    ASSERT_EQ(rig.inputs->blocks.size(), 1u);
    EXPECT_FLOAT_EQ(rig.inputs->blocks[0].left, 0.5f);
}

TEST(SNInterAppAudioTest, DisposingAUnitWaitsForTheRenderUnderWay) {
    InterAppRig rig;
    for (int round = 0; round < 20; ++round) {
        auto node = rig.node(SNInterAppNode::kGenerator);
        // ASSERT returns from the test on failure, so it has to come before the thread starts:
        // destroying a std::thread that has not been joined ends the process.
        ASSERT_TRUE(rig.host->connectNode(node));
        std::atomic<bool> stop{false};
        std::thread audio([&] {
            while (!stop) rig.renderCycle(64);
        });
        // Gives the audio thread time to get into its render loop. The exact moment of the
        // disconnect differs from round to round, hence the 20 rounds.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        rig.host->disconnectNode(node); // with the unit disposed during a render, ASan reports it
        // Set only after the disconnect, so that rendering goes on all through it. The join must
        // follow before stop goes out of scope, because the thread refers to it.
        stop = true;
        audio.join();
        EXPECT_EQ(node->audioUnit(), nullptr);
    }
}

TEST(SNInterAppAudioTest, EffectInputIsPushedOnceAndPaddedWithSilence) {
    SNInterAppNode node;
    node.setCompDesc({kAudioUnitType_RemoteEffect, 1, 1, 0, 0});
    // Empties the registry first, so that the peer published next is the one found at index 0
    // below.
    platform::InterAppAudioRegistry::shared().resetForTesting();
    auto state = publishTestPeer(kAudioUnitType_RemoteEffect, "effe", "Echo");
    node.setComp(platform::InterAppAudioRegistry::shared().components({})[0]);
    ASSERT_TRUE(node.createAudioUnit()); // reserves the input buffer

    std::vector<float> left(256, 0.25f), right(256, -0.25f);
    float* channels[2] = {left.data(), right.data()};
    node.receiveBuffer(channels, 256);
    // Filled with 9 so that untouched samples stand out. 256 frames were received and 512 are
    // asked for: frames 0 to 255 carry the input, and 256 to 511 must be overwritten with zeros.
    StereoBuffers out(512, 9.0f);
    node.copyBufferToABL(out.list, 512);
    EXPECT_FLOAT_EQ(out.left[0], 0.25f);
    EXPECT_FLOAT_EQ(out.right[255], -0.25f);
    EXPECT_FLOAT_EQ(out.left[256], 0.0f);
    EXPECT_FLOAT_EQ(out.right[511], 0.0f);
    // The first copy used up the input, so a second one without new input gives silence from its
    // first frame and does not repeat the old block.
    StereoBuffers again(512, 9.0f);
    node.copyBufferToABL(again.list, 512);
    EXPECT_FLOAT_EQ(again.left[0], 0.0f);
    EXPECT_FLOAT_EQ(again.right[511], 0.0f);
    node.copyBufferToABL(nullptr, 512); // nothing
    platform::InterAppAudioRegistry::shared().resetForTesting();
}

TEST(SNInterAppAudioTest, MidiGoesOutWithOneBasedChannelsAndTruncatedVelocity) {
    InterAppRig rig;
    auto node = rig.node(SNInterAppNode::kInstrument);
    node->setKey(60, true, 1.0f, 1); // no unit yet: nothing
    ASSERT_TRUE(rig.host->connectNode(node));
    // Discards whatever was sent while connecting, as takeMidi hands over the messages so far and
    // empties the list.
    rig.instrument->takeMidi();

    node->setKey(60, true, 1.0f, 0);
    // Channels count from 1, so 16 gives the low nibble F. The values 0 and 17 lie outside 1 to
    // 16, and both end up on the first channel. Velocity 0.5 x 127 is 63.5 and is cut to 63.
    node->setKey(61, true, 0.5f, 17);
    node->setKey(62, false, 0.0f, 16);
    // Pitch bend is sent as two 7-bit halves, the low one first: 0x2001 splits into 0x01 and 0x40.
    node->setPitchbend(0x2001, 2);
    node->setAftertouch(40, 3);
    // The pressure comes first in the call but last in the message: 41 is the pressure and 64 the
    // key, which gives A2, 64, 41.
    node->setPolyAftertouch(41, 64, 3);
    node->setProgramChange(5, 4);
    node->setCC(7, 100, 5);
    const std::vector<std::vector<uint8_t>> expected = {
        {0x90, 60, 127}, {0x90, 61, 63}, {0x8F, 62, 0}, {0xE1, 0x01, 0x40},
        {0xD2, 40, 0},   {0xA2, 64, 41}, {0xC3, 5, 0},  {0xB4, 7, 100},
    };
    EXPECT_EQ(rig.instrument->takeMidi(), expected);

    node->releaseAllKeys();
    const auto released = rig.instrument->takeMidi();
    // One "all notes off" controller message, then a note-off for each of the 128 keys, so that
    // key k sits at index k + 1.
    ASSERT_EQ(released.size(), 129u);
    EXPECT_EQ(released[0], (std::vector<uint8_t>{0xB0, 123, 0}));
    EXPECT_EQ(released[128], (std::vector<uint8_t>{0x80, 127, 0}));

    auto generator = rig.node(SNInterAppNode::kGenerator); // takes no MIDI
    ASSERT_TRUE(rig.host->connectNode(generator));
    generator->setKey(60, true, 1.0f, 1);
    EXPECT_TRUE(rig.generator->takeMidi().empty());
}

TEST(SNInterAppAudioTest, TransportCallbacksReportTheSequencerState) {
    InterAppRig rig;
    auto node = rig.node(SNInterAppNode::kInstrument);
    // Before a play-state block exists: success, nothing written.
    ASSERT_TRUE(rig.host->connectNode(node));
    platform::HostCallbackInfo info = node->audioUnit()->hostCallbacks();
    // The value -1 marks the outputs, so that a callback returning success without writing can be
    // told from one that wrote 0.
    double beat = -1, tempo = -1;
    EXPECT_EQ(info.beatAndTempoProc(info.hostUserData, &beat, &tempo), 0);
    EXPECT_EQ(beat, -1);

    struct Transport {
        bool playing = true, recording = false, looping = true;
        double sample = 1000, beat = 4.5, left = 44100, right = -1, tempo = 120;
    };
    // Shared with the play-state block, so changing t later in the test changes what the callbacks
    // report without setting the block again.
    auto t = std::make_shared<Transport>();
    rig.root->setPlayStateBlock([t](bool* playing, bool* recording, double* sample, double* beat, double*,
                                    bool* looping, double* left, double* right, double* tempo, int*, int*) {
        if (playing) *playing = t->playing;
        if (recording) *recording = t->recording;
        if (sample) *sample = t->sample;
        if (beat) *beat = t->beat;
        if (looping) *looping = t->looping;
        if (left) *left = t->left;
        if (right) *right = t->right;
        if (tempo) *tempo = t->tempo;
    });
    rig.host->disconnectNode(node);
    ASSERT_TRUE(rig.host->connectNode(node)); // the block is read when connecting
    // The callbacks are fetched again because disconnecting dropped the unit they were read from.
    info = node->audioUnit()->hostCallbacks();

    EXPECT_EQ(info.beatAndTempoProc(info.hostUserData, &beat, &tempo), 0);
    EXPECT_EQ(beat, 4.5);
    EXPECT_EQ(tempo, 120);

    bool playing = false, changed = false, cycling = false;
    double sample = 0, start = -7, end = -7;
    info.transportStateProc(info.hostUserData, &playing, &changed, &sample, &cycling, &start, &end);
    EXPECT_TRUE(playing);
    EXPECT_TRUE(changed);
    EXPECT_EQ(sample, 1000);
    EXPECT_TRUE(cycling);
    // At tempo 120 a beat lasts half a second, which is 22050 samples at 44100 Hz.
    EXPECT_DOUBLE_EQ(start, 2.0); // 44100 samples at 22050 samples per beat
    EXPECT_EQ(end, -7);           // a negative locator is not written
    // The transport has not moved since the last call, so changed falls back to false. Outputs
    // passed as null are skipped.
    info.transportStateProc(info.hostUserData, &playing, &changed, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(changed);

    bool recording = false;
    info.transportStateProc2(info.hostUserData, &playing, &recording, &changed, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(changed); // its own previous state
    // Recording alone flips here while playing stays true, and that is enough for
    // transportStateProc2 to report one change.
    t->recording = true;
    info.transportStateProc2(info.hostUserData, &playing, &recording, &changed, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(recording);
    EXPECT_TRUE(changed);
    info.transportStateProc2(info.hostUserData, &playing, &recording, &changed, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(changed);
}

TEST(SNInterAppAudioTest, OpeningTheAppNeedsAUnitWithAPeerUrl) {
    InterAppRig rig;
    std::vector<std::string> opened;
    platform::InterAppAudioRegistry::shared().setURLHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto node = rig.node(SNInterAppNode::kInstrument);
    EXPECT_FALSE(node->openApp());
    ASSERT_TRUE(rig.host->connectNode(node));
    // A connected unit is not enough: openApp fails until the peer has given a URL.
    EXPECT_FALSE(node->openApp());
    rig.instrument->peerURL = "keys://";
    EXPECT_TRUE(node->openApp());
    // The URL is opened from the main loop, so the loop has to run before the list is checked.
    platform::MainLoop::drain();
    EXPECT_EQ(opened, std::vector<std::string>{"keys://"});
}

TEST(SNInterAppAudioTest, RenderingAllocatesNothing) {
    InterAppRig rig;
    auto node = rig.node(SNInterAppNode::kGenerator);
    ASSERT_TRUE(rig.host->connectNode(node));
    node->setSampleRate(48000);
    // Eight cycles record eight blocks, so room for 16 keeps the test's own list from allocating
    // and being counted.
    rig.inputs->blocks.reserve(16);
    // Created after connecting and the rate change, so only the render cycles count. The 48000 Hz
    // rate brings the resampling into the measured path.
    ThreadAllocationCount counter;
    for (int i = 0; i < 8; ++i) rig.renderCycle(512);
    EXPECT_EQ(counter.total(), 0u);
}

} // namespace
} // namespace tonaro
