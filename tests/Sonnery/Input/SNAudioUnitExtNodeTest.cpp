/*
 * Takes hosted-unit nodes from creation to release and checks what the unit, the caller and the
 * notice listeners get to see. Most tests build a HostedUnitRig, obtain a connected node from it,
 * change something through the node's setters and then call renderToBuffer, because queued MIDI,
 * transport flags and the error count show their effect through a render. Tests on a bare
 * SNAudioUnitExtNode cover what works without a unit: ids, pulled input, the MIDI rule and the
 * sample rate. Wherever a notice is awaited, its NoticeWaiter is created before the call that
 * posts it.
 */
#include "Sonnery/Input/SNAudioUnitExtNode.h"

#include <cmath>

#include <gtest/gtest.h>

#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/SNEngine.h"
#include "platform/Thread.h"
#include "tests/Sonnery/Input/HostedUnitRig.h"

namespace tonaro {
namespace {

using testing::HostedUnitRig;
using testing::StereoBuffers;
using testing::TestEchoInstrument;
using Bytes = std::vector<uint8_t>;

TEST(SNAudioUnitExtNodeTest, UniqueIdsAreARunCounter) {
    // Declarators are initialised from left to right, so b draws the id straight after a's. The
    // checks compare against a's id instead of a fixed number, because other tests in the same
    // process may already have used up ids.
    SNAudioUnitExtNode a, b;
    EXPECT_NE(a.uniqueId(), 0u);
    EXPECT_EQ(b.uniqueId(), a.uniqueId() + 1);
    EXPECT_EQ(a.description(), "<SNAudioUnitExtNode | name= | type=0 | nodeID=0 | uniqueId=" +
                                   std::to_string(a.uniqueId()) + ">");
}

TEST(SNAudioUnitExtNodeTest, InstantiationNoticesSuccessAndFailure) {
    HostedUnitRig rig;
    // The waiter has to exist before createAudioUnitAsync is called, or a quick failure could be
    // posted while nobody listens.
    testing::NoticeWaiter failed("SNAudioUnitExtConnectionFailed");
    auto broken = rig.host->connectNode(rig.blueprint(testing::kBrokenEffect));
    ASSERT_TRUE(broken);
    const Bytes state = {4, 5, 6};
    // These bytes are handed over before there is a unit to take them. As creation then fails, the
    // node itself must keep them and return them from saveState, or saving after a failed load
    // would lose the settings.
    broken->loadStateOnConnection(state.data(), state.size());
    broken->createAudioUnitAsync();
    ASSERT_TRUE(failed.waitFor(broken->uniqueId()));
    EXPECT_TRUE(broken->errorOccurred());
    EXPECT_FALSE(broken->initialized());
    EXPECT_EQ(broken->saveState(true), state); // a failed unit saves the state it was given

    // Rendering a node without its unit yet answers "uninitialised" and leaves the output.
    StereoBuffers out(64, 9.0f);
    platform::AudioTimeStamp ts;
    EXPECT_EQ(broken->renderToBuffer(out.list, 64, &ts, false, nullptr), platform::kAudioUnitErr_Uninitialized);
    EXPECT_EQ(out.left[0], 9.0f);

    auto live = rig.liveNode(testing::kGainEffect);
    ASSERT_TRUE(live);
    EXPECT_TRUE(live->initialized());
    EXPECT_FALSE(live->errorOccurred());
    // The unit's frame limit is derived from the engine's buffer length through makePowerOf2, so
    // the expectation follows the rig's length instead of naming a number.
    EXPECT_EQ(live->auAudioUnit()->maximumFramesToRender(), makePowerOf2(rig.engine->getBufferLength()));
}

TEST(SNAudioUnitExtNodeTest, EmbeddedUnitsComeFromTheShellBlockAtOnce) {
    HostedUnitRig rig;
    auto blueprint = std::make_shared<SNAudioUnitExtNode>();
    blueprint->setName("Shell: Gain");
    blueprint->setType(SNAudioUnitExtNode::kEffect);
    blueprint->setCompDesc(testing::kGainEffect);
    blueprint->setEmbedded(true);
    auto released = std::make_shared<int>(0); // outlives the test: the host keeps the blueprint
    // The block delivers the unit through the reference parameter and tags the node with a shell
    // id. That id is what the release block later finds on the node.
    blueprint->setEmbeddedInstantiationBlock([](SNAudioUnitExtNode& node, std::shared_ptr<platform::AUAudioUnit>& unit) {
        node.setEmbeddedPluginId(7);
        unit = std::make_shared<testing::TestGainUnit>(testing::kGainEffect);
    });
    // Adding the id, not just setting a flag, shows how often the block ran: 7 for one release, 14
    // for two. A node with a negative id adds nothing.
    blueprint->setEmbeddedReleaseBlock([released](SNAudioUnitExtNode& node) {
        if (node.embeddedPluginId() >= 0) *released += node.embeddedPluginId();
    });
    rig.host->addEmbeddedNode(blueprint);
    {
        // The inner scope limits the test's own reference. Disconnecting leaves this reference in
        // place, so the counter stays 0 until the closing brace destroys the node and reads 7
        // right after it.
        auto node = rig.host->connectNode(blueprint);
        node->createAudioUnitAsync();
        EXPECT_TRUE(node->initialized()); // synchronously
        EXPECT_EQ(node->embeddedPluginId(), 7);
        rig.host->disconnectNode(node);
        EXPECT_EQ(*released, 0); // the shell instance goes with the node
    }
    EXPECT_EQ(*released, 7);

    testing::NoticeWaiter failed("SNAudioUnitExtConnectionFailed");
    // A node connected after this call finds no block to run and fails. errorOccurred is read
    // before the wait for the notice, so the error has to be set by the time createAudioUnitAsync
    // returns.
    blueprint->setEmbeddedInstantiationBlock(nullptr);
    auto node = rig.host->connectNode(blueprint);
    node->createAudioUnitAsync();
    EXPECT_TRUE(node->errorOccurred());
    EXPECT_TRUE(failed.waitFor(node->uniqueId()));
}

TEST(SNAudioUnitExtNodeTest, UnitsSeeTheSequencersMusicalContextAndTransport) {
    HostedUnitRig rig;
    bool playing = true, recording = false;
    // The flags are captured by reference, so changing them later alters what the next render
    // reports. Each pointer is checked because a caller may pass null for values it does not need.
    // Unnamed parameters are left unwritten, so the denominator of 4 expected below does not come
    // from this block.
    rig.root->setPlayStateBlock([&](bool* play, bool* rec, double* samples, double* beats, double*, bool*, double*,
                                    double*, double* tempo, int* numerator, int*) {
        if (play) *play = playing;
        if (rec) *rec = recording;
        if (samples) *samples = 44100;
        if (beats) *beats = -2.0; // before the start
        if (tempo) *tempo = 97.46;
        if (numerator) *numerator = 3;
    });
    auto node = rig.liveNode(testing::kEchoInstrument);
    auto& unit = rig.unitOf<TestEchoInstrument>(*node);
    StereoBuffers out(64);
    platform::AudioTimeStamp ts;
    ASSERT_EQ(node->renderToBuffer(out.list, 64, &ts, false, nullptr), platform::kNoErr);
    // The tempo arrives rounded to one decimal, 97.46 becoming 97.5, and the beat of -2 is raised
    // to 0.
    EXPECT_DOUBLE_EQ(unit.tempo, 97.5);
    EXPECT_DOUBLE_EQ(unit.beat, 0.0);
    EXPECT_DOUBLE_EQ(unit.numerator, 3.0);
    EXPECT_EQ(unit.denominator, 4);
    EXPECT_DOUBLE_EQ(unit.samplePosition, 44100.0);
    // The changed flag marks a difference from the previous render. On the first one the transport
    // starts moving, on the second nothing differs, and on the third recording joins while moving
    // stays set.
    EXPECT_EQ(unit.transportFlags, platform::AUHostTransportStateChanged | platform::AUHostTransportStateMoving);

    node->renderToBuffer(out.list, 64, &ts, false, nullptr);
    EXPECT_EQ(unit.transportFlags, platform::AUHostTransportStateMoving); // unchanged since
    recording = true;
    node->renderToBuffer(out.list, 64, &ts, false, nullptr);
    EXPECT_EQ(unit.transportFlags, platform::AUHostTransportStateChanged | platform::AUHostTransportStateMoving |
                                       platform::AUHostTransportStateRecording);
}

TEST(SNAudioUnitExtNodeTest, PulledInputIsConsumedOnceAndPadded) {
    SNAudioUnitExtNode node;
    // Four frames are supplied and six requested. In the left result, index 3 is the scrubbed NaN
    // and indexes 4 and 5 are padding; the right channel, with 8 at index 3, shows that padding
    // starts after the fourth frame.
    std::vector<float> left = {1, 2, 3, NAN}, right = {5, 6, 7, 8};
    float* channels[2] = {left.data(), right.data()};
    node.receiveBuffer(channels, 4);

    StereoBuffers pulled(6, 9.0f);
    node.copyBufferToABL(pulled.list, 6);
    EXPECT_EQ(pulled.left, (std::vector<float>{1, 2, 3, 0, 0, 0})); // NaN scrubbed, short input padded
    EXPECT_EQ(pulled.right, (std::vector<float>{5, 6, 7, 8, 0, 0}));
    // The prefilled 9s must be overwritten with zeros: input that has been pulled is not repeated,
    // and an empty node still writes silence instead of leaving old samples in the caller's
    // buffer.
    StereoBuffers again(6, 9.0f);
    node.copyBufferToABL(again.list, 6);
    EXPECT_EQ(again.left, std::vector<float>(6, 0.0f));

    // A disabled node behaves differently from an empty one: it leaves the destination as it was,
    // so the 9 survives.
    node.setEnabled(false);
    node.receiveBuffer(channels, 4);
    StereoBuffers disabled(6, 9.0f);
    node.copyBufferToABL(disabled.list, 6);
    EXPECT_EQ(disabled.left[0], 9.0f);
}

TEST(SNAudioUnitExtNodeTest, SilentInputRendersWithTheSilenceFlagOnly) {
    HostedUnitRig rig;
    auto node = rig.liveNode(testing::kGainEffect);
    // The quiet level is small but not zero, so silence has to be judged against a threshold and
    // not by comparing with 0.
    std::vector<float> quiet(64, 1e-6f), loud(64, 0.5f);
    float* silentIn[2] = {quiet.data(), quiet.data()};
    float* loudIn[2] = {loud.data(), loud.data()};
    StereoBuffers out(64);
    platform::AudioTimeStamp ts;

    struct Case {
        float** input;
        bool idleAllowed, offline, expectSilent;
    };
    // Two things must come together for silence: input below the threshold and a root that allows
    // idling. The third row drops the permission and the fourth the quiet input, and each of them
    // renders as sounding.
    const Case cases[] = {
        {silentIn, true, false, true},
        {silentIn, true, true, true}, // even offline
        {silentIn, false, false, false},
        {loudIn, true, false, false},
    };
    for (const auto& c : cases) {
        rig.root->setIdleAllowed(c.idleAllowed);
        node->setRenderingOffline(c.offline);
        node->receiveBuffer(c.input, 64);
        // Starting from the opposite of the expected value forces renderToBuffer to write the flag
        // in both directions.
        bool silent = !c.expectSilent;
        ASSERT_EQ(node->renderToBuffer(out.list, 64, &ts, true, &silent), platform::kNoErr);
        EXPECT_EQ(silent, c.expectSilent) << c.idleAllowed << c.offline;
    }

    // Being disabled is not an error: the call returns kNoErr and must not turn the silence flag
    // to false.
    node->setEnabled(false);
    bool untouched = true;
    EXPECT_EQ(node->renderToBuffer(out.list, 64, &ts, true, &untouched), platform::kNoErr);
    EXPECT_TRUE(untouched);
}

TEST(SNAudioUnitExtNodeTest, MoreThanFiftyRenderErrorsMarkTheNode) {
    HostedUnitRig rig;
    auto node = rig.liveNode(testing::kEchoInstrument);
    auto& unit = rig.unitOf<TestEchoInstrument>(*node);
    unit.failWith = platform::kAudioUnitErr_InvalidParameter;
    StereoBuffers out(64);
    platform::AudioTimeStamp ts;
    // The limit is approached from both sides. Fifty failures leave the node unmarked, one good
    // render clears the count, and a fresh run of 51 marks it. Without the clearing, the second
    // run would pass the limit at its first failure, the 51st in total.
    for (int i = 0; i < 50; ++i) node->renderToBuffer(out.list, 64, &ts, false, nullptr);
    EXPECT_FALSE(node->errorOccurred());
    EXPECT_EQ(node->renderErrorCount(), 50u);
    unit.failWith = 0;
    node->renderToBuffer(out.list, 64, &ts, false, nullptr);
    EXPECT_EQ(node->renderErrorCount(), 0u); // consecutive errors only
    unit.failWith = platform::kAudioUnitErr_InvalidParameter;
    for (int i = 0; i < 51; ++i)
        EXPECT_EQ(node->renderToBuffer(out.list, 64, &ts, false, nullptr), platform::kAudioUnitErr_InvalidParameter);
    EXPECT_TRUE(node->errorOccurred());
}

TEST(SNAudioUnitExtNodeTest, MessagesReachTheUnitAsExactBytes) {
    HostedUnitRig rig;
    auto node = rig.liveNode(testing::kEchoInstrument);
    auto& unit = rig.unitOf<TestEchoInstrument>(*node);
    platform::AudioTimeStamp ts;
    // Notes the length of the unit's log, runs the setter, renders once so that the queued events
    // reach the unit, and returns just the messages added since. This lets all cases share one
    // node and one growing log.
    auto sent = [&](auto send) {
        const std::size_t before = unit.logged;
        send();
        StereoBuffers out(64);
        node->renderToBuffer(out.list, 64, &ts, false, nullptr);
        auto all = unit.messages();
        return std::vector<Bytes>(all.begin() + std::ptrdiff_t(before), all.end());
    };
    struct Case {
        const char* what;
        // Kept as a callable so that the message is queued when sent() runs it. Queueing while the
        // table is built would push every row's message into the first render.
        std::function<void()> send;
        // Status byte first, then data bytes below 0x80. A bend is split into its low and high
        // seven bits, low first: 8192 + 5 = 64 * 128 + 5 gives 5, 64. Poly aftertouch takes the
        // pressure before the key as arguments but sends the key first.
        Bytes bytes;
    };
    // Channels 1 to 16 become the low nibble 0 to 15, so 16 yields 0x8F, while 0 and 17 fall back
    // to channel 1. Velocity is limited to 0..1, multiplied by 127 and truncated: 0.5 gives 63.5
    // and so 63. An oversized key is masked, not limited: 200 & 0x7F is 72.
    const Case cases[] = {
        {"note on", [&] { node->setKey(60, true, 1.0f, 1); }, {0x90, 60, 127}},
        {"note off", [&] { node->setKey(60, false, 0.5f, 16); }, {0x8F, 60, 63}},
        {"channel 0", [&] { node->setKey(61, true, 0.5f, 0); }, {0x90, 61, 63}},
        {"channel 17", [&] { node->setKey(61, true, 0.5f, 17); }, {0x90, 61, 63}},
        {"velocity above 1", [&] { node->setKey(62, true, 1.5f, 2); }, {0x91, 62, 127}},
        {"negative velocity", [&] { node->setKey(62, true, -1.0f, 2); }, {0x91, 62, 0}},
        {"key above 127", [&] { node->setKey(200, true, 0.5f, 1); }, {0x90, 200 & 0x7F, 63}},
        {"bend", [&] { node->setPitchbend(8192 + 5, 3); }, {0xE2, 5, 64}},
        {"bend above 14 bits", [&] { node->setPitchbend(0xFFFF, 1); }, {0xE0, 0x7F, 0x7F}},
        {"aftertouch", [&] { node->setAftertouch(33, 1); }, {0xD0, 33}},
        {"poly aftertouch", [&] { node->setPolyAftertouch(44, 60, 2); }, {0xA1, 60, 44}},
        {"program", [&] { node->setProgramChange(5, 10); }, {0xC9, 5}},
        {"controller", [&] { node->setCC(7, 100, 1); }, {0xB0, 7, 100}},
    };
    // Comparing with a one-element list also catches a setter that sends its message twice.
    for (const auto& c : cases) EXPECT_EQ(sent(c.send), std::vector<Bytes>{c.bytes}) << c.what;

    // One all-notes-off controller is followed by a note-off for each key, 1 + 128 = 129 messages,
    // so index i + 1 holds key i. All of them have to get through a single 64-frame render.
    const auto released = sent([&] { node->releaseAllKeys(); });
    ASSERT_EQ(released.size(), 129u);
    EXPECT_EQ(released[0], (Bytes{0xB0, 0x7B, 0x00}));
    EXPECT_EQ(released[1], (Bytes{0x80, 0, 0}));
    EXPECT_EQ(released[128], (Bytes{0x80, 127, 0}));

    node->setEnabled(false);
    EXPECT_TRUE(sent([&] { node->setKey(60, true, 1.0f, 1); }).empty());
}

TEST(SNAudioUnitExtNodeTest, AnEmbeddedPlainEffectTakesMidiAndAnotherMakersDoesNot) {
    // A MIDI-logging unit that registers as a plain effect, made by the app's shell.
    static constexpr platform::AudioComponentDescription kPlainEffect{
        platform::kAudioUnitType_Effect, platform::fourCharCode("mlfx"), testing::kTestMaker, 0, 0};
    HostedUnitRig rig;
    auto blueprint = std::make_shared<SNAudioUnitExtNode>();
    blueprint->setName("Shell: Listener");
    blueprint->setType(SNAudioUnitExtNode::kEffect);
    blueprint->setCompDesc(kPlainEffect);
    blueprint->setEmbedded(true);
    blueprint->setEmbeddedInstantiationBlock([](SNAudioUnitExtNode& node, std::shared_ptr<platform::AUAudioUnit>& unit) {
        node.setEmbeddedPluginId(1);
        unit = std::make_shared<TestEchoInstrument>(kPlainEffect);
    });
    rig.host->addEmbeddedNode(blueprint);
    auto embedded = rig.host->connectNode(blueprint);
    embedded->createAudioUnitAsync();
    ASSERT_TRUE(embedded->initialized());
    // Confirms the premise: by its component type the unit is no MIDI taker, so the controller
    // logged below can be explained by the node being embedded.
    ASSERT_FALSE(embedded->auAudioUnit()->isMusicDeviceOrEffect());
    embedded->setCC(20, 99, 1);
    EXPECT_EQ(testing::echoedMidi(*embedded), (std::vector<Bytes>{{0xB0, 20, 99}}));

    // Another maker's plain effect takes none; its instruments do.
    SNAudioUnitExtNode hosted;
    // takesMidi weighs the node's embedded state against the unit's description, so a default node
    // and temporary units are enough, without a host or a render.
    EXPECT_FALSE(hosted.takesMidi(TestEchoInstrument(kPlainEffect)));
    EXPECT_TRUE(hosted.takesMidi(TestEchoInstrument(testing::kEchoInstrument)));
}

TEST(SNAudioUnitExtNodeTest, TheUnitsMidiOutputGoesToTheInstalledBlock) {
    HostedUnitRig rig;
    auto node = rig.liveNode(testing::kEchoInstrument);
    EXPECT_TRUE(node->supportsMidiOutput());
    std::vector<Bytes> out;
    // The bytes are copied during the call, so nothing depends on the pointer staying valid after
    // the block returns.
    node->setMidiOutputEventBlock([&](int64_t, uint8_t, int64_t length, const uint8_t* bytes) {
        out.emplace_back(bytes, bytes + length);
        return platform::kNoErr;
    });
    EXPECT_TRUE(node->initialized()); // reinitialised to install it
    // The setter merely queues the message. The following render carries it to the echo unit,
    // whose repeated output must have reached the block by the time renderToBuffer returns.
    node->setCC(1, 2, 1);
    StereoBuffers buffers(64);
    platform::AudioTimeStamp ts;
    node->renderToBuffer(buffers.list, 64, &ts, false, nullptr);
    EXPECT_EQ(out, std::vector<Bytes>{(Bytes{0xB0, 1, 2})});
}

TEST(SNAudioUnitExtNodeTest, ReleasingTwiceReleasesOnce) {
    HostedUnitRig rig;
    auto node = rig.liveNode(testing::kEchoInstrument);
    testing::NoticeWaiter disconnected("SNAudioUnitExtDisconnected");
    node->releaseAudioUnitBrutally(false);
    // The first call has already disabled the node and dropped the unit, so this one must find
    // nothing to release and post no further notice.
    node->releaseAudioUnitBrutally(false);
    EXPECT_FALSE(node->enabled());
    EXPECT_FALSE(node->initialized());
    ASSERT_TRUE(disconnected.waitFor(node->uniqueId()));
    platform::Thread::sleepFor(0.05); // a second notice would have been posted by now
    EXPECT_EQ(disconnected.count(node->uniqueId()), 1u);

    // With no unit to ask, the node has to remember the rate itself.
    SNAudioUnitExtNode unitless;
    unitless.setSampleRate(96000);
    EXPECT_FLOAT_EQ(unitless.sampleRate(), 96000.0f);
}

} // namespace
} // namespace tonaro
