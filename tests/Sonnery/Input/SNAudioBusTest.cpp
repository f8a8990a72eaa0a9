/*
 * Runs the audio bus inside a complete root with a fake engine and a recorder that logs the blocks
 * it is handed. A test registers the app, which brings the routing controller into being, then
 * plays the routing client: it connects sources to the receiver port and announces them by setting
 * a controller state, at which the bus updates its source entries and flags. A receive cycle, run
 * here on the test's own thread, then hands each tracked source to the recorder under an id.
 * Registration comes first, as the rig's controller and receiver pointers are null until then.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sonnery.h"
#include "platform/RoutingClient.h"
#include "tests/Sonnery/Input/HostedUnitRig.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

using namespace testing;
using platform::RoutingController;
using platform::RoutingSource;

/** Any base64 text is a key the in-process client accepts. */
const std::string kTestKey = "dGVzdC1rZXk=";

/** The input log of a root that is recording, so that the routing inputs are received. */
class RecordingInputLog final : public HostedInputLog {
public:
    bool recording() const override { return true; }
};

// Builds the root around a bus and a log that the rig also holds, so a test can reach both from
// outside. The log is declared before the engine that is constructed from it, and the root after
// everything it is given, so the root is destroyed first. The two raw pointers at the end own
// nothing.
struct RoutingRig {
    CallLog log;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>(log);
    std::shared_ptr<RecordingInputLog> inputs = std::make_shared<RecordingInputLog>();
    std::shared_ptr<SNAudioBus> bus = std::make_shared<SNAudioBus>();
    std::unique_ptr<Sonnery> root;

    RoutingRig() {
        Sonnery::Components c;
        c.engine = engine;
        c.recorder = inputs;
        c.audiobus = bus;
        // Work the root asks to have done later is dropped, so nothing deferred can disturb the
        // values a test compares.
        c.scheduleLater = [](double, std::function<void()>) {};
        root = std::make_unique<Sonnery>(std::move(c));
    }
    // Both pointers are read again after each call, so a second registration shows whether the
    // controller was replaced. With no controller the receiver becomes null instead of being read
    // through it.
    void registerApp(int buttons = 2) {
        bus->initAudio(kTestKey, "tqro", buttons, "Input", "Input", "Output", "Output");
        controller_ = RoutingController::current();
        receiver_ = controller_ ? controller_->audioReceiverPort().get() : nullptr;
    }
    // The sources are added before the state is set, so that one change makes the bus see them
    // together. An empty list connects the app with no source.
    void connect(std::vector<std::shared_ptr<RoutingSource>> sources) {
        for (auto& s : sources) receiver()->connectSource(s);
        setConnected(true);
    }
    // Also serves to announce a change of sources: setting an unchanged state again still makes
    // the bus go through its entries, which the removal tests depend on.
    void setConnected(bool on) {
        RoutingController::State state;
        state.connected = state.audiobusConnected = on;
        controller_->setState(state);
    }
    platform::RoutingAudioReceiverPort* receiver() { return receiver_; }
    /** The ids of the blocks received in one input cycle. */
    std::vector<uint32_t> receiveCycle() {
        // Blocks of an earlier cycle would otherwise be counted again in this one.
        inputs->blocks.clear();
        platform::AudioTimeStamp ts;
        bus->receiveInput(64, &ts);
        std::vector<uint32_t> ids;
        for (const auto& b : inputs->blocks) ids.push_back(b.id);
        return ids;
    }

    RoutingController* controller_ = nullptr;
    platform::RoutingAudioReceiverPort* receiver_ = nullptr;
};

// The first character goes into the highest byte: a, b, c and d are 0x61 to 0x64, which gives
// 0x61626364.
TEST(SNAudioBusTest, ManufacturerCodeIsTheTextAsWritten) {
    EXPECT_EQ(SNAudioBus::manufacturerCode("abcd"), 0x61626364u);
    EXPECT_EQ(SNAudioBus::manufacturerCode("tqro"), platform::fourCharCode("tqro"));
}

// Neither key is accepted, so the bus has no ports to ask. Queries then give a neutral answer (0,
// empty, null or false), except localOn(), which is true when there is no sender port to say
// otherwise.
TEST(SNAudioBusTest, UnregisteredEveryCallDoesNothing) {
    RoutingRig rig;
    rig.bus->initAudio("", "tqro", 2, "Input", "Input", "Output", "Output"); // a refused key
    rig.bus->initAudio("not base64!", "tqro", 2, "Input", "Input", "Output", "Output");
    EXPECT_FALSE(rig.bus->isInitialized());
    rig.bus->connectionsChangedNotification();
    rig.bus->receiveInput(64, nullptr);
    std::vector<float> left(64, 1.0f);
    // A buffer list ends in an array of variable length, so its storage is a byte array sized for
    // the wanted number of buffers. A plain byte array has no alignment of its own, hence the
    // alignas.
    alignas(platform::AudioBufferList) uint8_t bytes[platform::AudioBufferList::byteSizeFor(1)];
    auto* list = reinterpret_cast<platform::AudioBufferList*>(bytes);
    list->mNumberBuffers = 1;
    list->mBuffers[0] = {1, 64 * sizeof(float), left.data()};
    rig.bus->output(list, 64, nullptr);
    rig.bus->setRecButtonState(1);
    rig.bus->setAutoMonitoring(true);
    rig.bus->setSampleRate(48000);
    rig.bus->openApp(5);
    EXPECT_FALSE(rig.bus->isConnected());
    EXPECT_FALSE(rig.bus->isAudiobusAppRunning());
    EXPECT_EQ(rig.bus->getAudioInputCount(), 0u);
    EXPECT_TRUE(rig.bus->getAudioInputPortIds().empty());
    EXPECT_FALSE(rig.bus->isAudioInputPortConnected(5));
    EXPECT_EQ(rig.bus->getAudioInputPortIcon(5), nullptr);
    EXPECT_TRUE(rig.bus->getMidiInputPortIds().empty());
    EXPECT_EQ(rig.bus->getIdOfMidiInputPortNamed("MidiIn"), 0u);
    EXPECT_TRUE(rig.bus->localOn());
    EXPECT_FALSE(rig.bus->localMute());
    EXPECT_TRUE(rig.inputs->blocks.empty());
}

// Button set 0 makes no trigger, set 1 makes types 3 and 2, and set 2 adds type 1. The order
// matters as well, because the trigger test below picks rewind, play and record by their index.
TEST(SNAudioBusTest, RegistrationMakesThePortsAndTheTriggersOfTheButtonSet) {
    struct Row {
        int buttons;
        std::vector<int> triggerTypes;
    } rows[] = {{0, {}}, {1, {3, 2}}, {2, {3, 2, 1}}};
    for (const Row& r : rows) {
        RoutingRig rig;
        int initialized = 0;
        auto token = platform::NotificationCenter::defaultCenter().observe(
            "audiobusInitialized", nullptr, [&](const auto&) { ++initialized; });
        rig.registerApp(r.buttons);
        ASSERT_TRUE(rig.bus->isInitialized());
        EXPECT_EQ(initialized, 1);
        std::vector<int> types;
        for (const auto& t : rig.controller_->triggers()) types.push_back(t->type());
        EXPECT_EQ(types, r.triggerTypes) << r.buttons;
        const auto& sender = *rig.controller_->audioSenderPort();
        EXPECT_EQ(sender.description().componentType, platform::fourCharCode("aurg"));
        EXPECT_EQ(sender.description().componentSubType, platform::fourCharCode("aout"));
        EXPECT_EQ(sender.description().componentManufacturer, platform::fourCharCode("tqro"));
        // Mixed audio has to be off, or the sources could not be logged one by one under their own
        // ids.
        EXPECT_FALSE(rig.receiver()->receiveMixedAudio());
        EXPECT_EQ(rig.receiver()->clientFormat().mChannelsPerFrame, 2u);

        auto* first = rig.controller_;
        rig.registerApp(r.buttons); // a second registration is ignored
        EXPECT_EQ(RoutingController::current(), first);
        EXPECT_EQ(initialized, 1);
    }
}

TEST(SNAudioBusTest, TriggerStatesChangeOnlyWhileConnectedThroughTheRoutingApp) {
    RoutingRig rig;
    rig.registerApp(2);
    auto triggers = rig.controller_->triggers();
    // Set before there is a connection, these states must not reach the triggers, so they are set
    // once more after connecting.
    rig.bus->setRecButtonState(1);
    rig.bus->setPlayButtonState(1);
    for (const auto& t : triggers) EXPECT_EQ(t->state(), 0);
    rig.connect({});
    rig.bus->setRecButtonState(1);
    rig.bus->setPlayButtonState(1);
    rig.bus->setRewindButtonState(2);
    EXPECT_EQ(triggers[0]->state(), 2); // rewind
    EXPECT_EQ(triggers[1]->state(), 1); // play
    EXPECT_EQ(triggers[2]->state(), 1); // record
}

// The id is the hash of the title, and a source without a title has id 0. Such a source still
// counts as an input, goes by its second text as its name and is received, but it is left out of
// the id list, and 0 never counts as a connected port.
TEST(SNAudioBusTest, EachSourceIsReceivedUnderItsTitlesHash) {
    RoutingRig rig;
    rig.registerApp();
    auto drums = std::make_shared<RoutingSource>("Drums", "drums-out");
    auto untitled = std::make_shared<RoutingSource>("", "plain");
    drums->setLevel(0.5f, 0.25f);
    rig.connect({drums, untitled});
    const uint32_t drumsId = getHash("Drums");
    EXPECT_EQ(rig.bus->getAudioInputPortIds(), std::vector<uint32_t>{drumsId}); // id 0 left out
    EXPECT_EQ(rig.bus->getAudioInputPortNames(), (std::vector<std::string>{"Drums", "plain"}));
    EXPECT_TRUE(rig.bus->isAudioInputPortConnected(drumsId));
    EXPECT_FALSE(rig.bus->isAudioInputPortConnected(0));
    EXPECT_EQ(rig.bus->getAudioInputPortName(drumsId), "Drums");
    EXPECT_EQ(rig.bus->getAudioInputCount(), 2u);

    EXPECT_EQ(rig.receiveCycle(), (std::vector<uint32_t>{drumsId, 0})); // untitled: received under 0
    EXPECT_EQ(rig.inputs->blocks[0].type, 1);
    EXPECT_FLOAT_EQ(rig.inputs->blocks[0].left, 0.5f);
    EXPECT_FLOAT_EQ(rig.inputs->blocks[0].right, 0.25f);
    // Two blocks were received but one cycle completed: the bus ends the cycle once, after the
    // last source, not once per source.
    EXPECT_EQ(rig.receiver()->completedCycles(), 1u);

    // No state is set after the new title, so the id has to be worked out at each receive and not
    // kept from the time of connection.
    drums->setTitle("Beat"); // the id follows the title
    EXPECT_EQ(rig.receiveCycle(), (std::vector<uint32_t>{getHash("Beat"), 0}));
}

// An entry is given up in steps: a state change marks it as pending removal, the next receive
// marks it as released, and the next state change drops the reference and frees the entry.
// Dropping it during the receive could run the source's destructor on the audio thread.
TEST(SNAudioBusTest, AVanishedSourceIsLetGoByTheAudioThreadAndReleasedByTheMainThread) {
    RoutingRig rig;
    rig.registerApp();
    std::weak_ptr<RoutingSource> watched;
    {
        // The local pointer ends with this block, so from then on the weak pointer shows whether
        // the bus still holds the source.
        auto drums = std::make_shared<RoutingSource>("Drums", "");
        watched = drums;
        rig.connect({drums});
        rig.receiver()->disconnectSource(drums);
        // Entry 0 is still taken by the source that left, so the new one needs an entry of its own
        // and is received in the very next cycle.
        rig.receiver()->connectSource(std::make_shared<RoutingSource>("Keys", ""));
        rig.setConnected(true);
    }
    using Entry = SNAudiobusPortEntry;
    EXPECT_EQ(rig.bus->audioInputSources()[0].state, Entry::kPendingRemoval);
    EXPECT_FALSE(watched.expired()); // the entry keeps it while the audio thread may read it
    EXPECT_EQ(rig.receiveCycle(), std::vector<uint32_t>{getHash("Keys")});
    EXPECT_EQ(rig.bus->audioInputSources()[0].state, Entry::kReleased);
    EXPECT_FALSE(watched.expired()); // not freed on the audio thread
    rig.setConnected(true);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(rig.bus->audioInputSources()[0].state, Entry::kFree);
}

TEST(SNAudioBusTest, ASourceBackBeforeTheNextReceiveWaitsForTheNextChange) {
    RoutingRig rig;
    rig.registerApp();
    auto drums = std::make_shared<RoutingSource>("Drums", "");
    rig.connect({drums});
    rig.receiver()->disconnectSource(drums);
    rig.setConnected(true);
    rig.receiver()->connectSource(drums);
    rig.setConnected(true); // still pending removal: not tracked again
    // The returned source is still marked as pending removal, so this cycle yields nothing and
    // only releases the entry. The state change after it frees the entry and tracks the source
    // afresh.
    EXPECT_TRUE(rig.receiveCycle().empty());
    rig.setConnected(true);
    EXPECT_EQ(rig.receiveCycle(), std::vector<uint32_t>{getHash("Drums")});
}

TEST(SNAudioBusTest, SourcesBeyondTheThirtiethAreNotTracked) {
    RoutingRig rig;
    rig.registerApp();
    std::vector<std::shared_ptr<RoutingSource>> sources;
    // Titles S0 to S30 make 31 sources, one more than there are entries, so one is passed over and
    // the cycle delivers kMaxSources blocks.
    for (int i = 0; i < 31; ++i) sources.push_back(std::make_shared<RoutingSource>("S" + std::to_string(i), ""));
    rig.connect(sources);
    EXPECT_EQ(rig.receiveCycle().size(), SNAudioBus::kMaxSources);
}

TEST(SNAudioBusTest, OutputSendsTwoChannelsAndDuplicatesMono) {
    RoutingRig rig;
    rig.registerApp();
    rig.connect({});
    const auto& sender = *rig.controller_->audioSenderPort();
    std::vector<float> left(64, 0.5f), right(64, -0.5f);
    alignas(platform::AudioBufferList) uint8_t bytes[platform::AudioBufferList::byteSizeFor(2)];
    auto* list = reinterpret_cast<platform::AudioBufferList*>(bytes);
    list->mNumberBuffers = 2;
    list->mBuffers[0] = {1, 64 * sizeof(float), left.data()};
    list->mBuffers[1] = {1, 64 * sizeof(float), right.data()};
    rig.bus->output(list, 64, nullptr);
    EXPECT_FLOAT_EQ(sender.lastRight(), -0.5f);
    // The second buffer still holds -0.5, so a right channel of 0.5 below can only be a copy of
    // the left one.
    list->mNumberBuffers = 1;
    // Counting starts just before the mono call, since sending output belongs to the audio thread
    // and must not allocate there.
    ThreadAllocationCount counter;
    rig.bus->output(list, 64, nullptr);
    EXPECT_EQ(counter.total(), 0u);
    EXPECT_FLOAT_EQ(sender.lastLeft(), 0.5f);
    EXPECT_FLOAT_EQ(sender.lastRight(), 0.5f);
    EXPECT_EQ(sender.sends(), 2u);
}

TEST(SNAudioBusTest, ConnectionFlagsFollowTheClient) {
    RoutingRig rig;
    rig.registerApp();
    auto& sender = *rig.controller_->audioSenderPort();
    sender.setHasDestinations(true);
    sender.setMuted(true);
    RoutingController::State state;
    state.connected = state.audiobusConnected = true;
    rig.controller_->setState(state);
    EXPECT_TRUE(rig.bus->isConnectedAsInputSlot());
    EXPECT_FALSE(rig.bus->isConnectedAsOutputSlot());
    EXPECT_TRUE(rig.bus->isHardwareOutputMuted());
    // The sender remains muted, but a connection to the app itself means the hardware output is
    // still wanted. The state is set again so that the bus takes up the new flag.
    sender.setConnectedToSelf(true);
    rig.controller_->setState(state);
    EXPECT_FALSE(rig.bus->isHardwareOutputMuted());
    // The sender still has destinations, yet the app no longer fills an input slot, because that
    // also takes a connection through the routing app.
    state.audiobusConnected = false;
    state.iaaConnected = true;
    rig.controller_->setState(state);
    EXPECT_TRUE(rig.bus->isConnectedAsInterAppNode());
    EXPECT_FALSE(rig.bus->isConnectedAsInputSlot());
}

TEST(SNAudioBusTest, MidiInputNamesAndIds) {
    RoutingRig rig;
    rig.registerApp();
    std::vector<uint32_t> delivered;
    rig.bus->initMidi("MidiIn", "MidiIn", "MidiOut", "MidiOut", false,
                      [&](const platform::MidiPacketList&, uint32_t id) { delivered.push_back(id); });
    rig.connect({});
    const uint32_t id = rig.controller_->midiReceiverPort()->uniqueId();
    EXPECT_EQ(rig.bus->getMidiInputPortIds(), std::vector<uint32_t>{id});
    EXPECT_EQ(rig.bus->getIdOfMidiInputPortNamed("MidiIn"), id);
    EXPECT_EQ(rig.bus->getIdOfMidiInputPortNamed("Other"), 0u);
    // An empty name must not match a port; like an unknown name it gives 0, which is not a valid
    // port id.
    EXPECT_EQ(rig.bus->getIdOfMidiInputPortNamed(""), 0u);
    EXPECT_EQ(rig.bus->getMidiInputPortName(id), "MidiIn");
    EXPECT_EQ(rig.bus->getMidiInputPortName(id + 1), "");
    EXPECT_TRUE(rig.bus->isMidiInputPortConnected(id));
    EXPECT_FALSE(rig.bus->isMidiInputPortConnected(0));

    rig.controller_->midiSenderPort()->setLocalOn(false);
    EXPECT_FALSE(rig.bus->localOn());
    rig.setConnected(true); // not through version 3 of the routing app: back to local
    EXPECT_TRUE(rig.bus->localOn());
}

} // namespace
} // namespace tonaro
