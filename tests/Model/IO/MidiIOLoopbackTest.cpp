/*
 * A real MidiIO runs here against an in-process loopback of the MIDI system. Bytes emitted by a
 * fake keyboard travel through io to a recording delegate, and events given to midiOut arrive as
 * packets at fake destinations. Delivery may happen on other threads, so a test first waits for a
 * count of inputs or packets, and calls waitForQueuedInput before it reads the held input keys.
 * Changes to the set of devices are handled on the main run loop, which the tests have to run
 * themselves.
 */
#include "Model/IO/MidiIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "Model/IO/MidiIODelegate.h"
#include "Model/Project/MidiEvent.h"
#include "platform/HostTime.h"
#include "platform/LoopbackMidi.h"
#include "platform/MidiPacketListBuilder.h"
#include "platform/RunLoop.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using platform::LoopbackMidi;
using platform::MidiEndpoint;
using platform::MidiUniqueId;

// Waits return as soon as their condition holds, so this full time is spent only when a test is
// failing.
constexpr platform::Seconds kTimeout = 10s;

/** What the delegate heard, across threads. */
class RecordingDelegate final : public MidiIODelegate {
public:
    struct Input {
        int32_t type;
        uint8_t key;
        uint8_t channel;
        uint32_t port;
    };

    // The fields are copied under the lock, so a test never reads an event that another thread may
    // still be using.
    void midiInput(const std::shared_ptr<MidiEvent>& event, uint32_t port) override {
        std::lock_guard lock(mutex_);
        inputs_.push_back({event->type(), event->key(), event->channel(), port});
        changed_.notify_all();
    }
    void midiConnectionChanged() override {
        std::lock_guard lock(mutex_);
        ++connectionChanges_;
        changed_.notify_all();
    }
    // The count is the total since the fixture was built, not the number of new inputs: after one
    // note has arrived, waiting for its note-off means passing 2. The predicate is checked before
    // sleeping, so inputs that came before the call count as well.
    bool waitForInputs(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kTimeout, [&] { return inputs_.size() >= count; });
    }
    // The counter is never reset, so a change reported earlier, even during SetUp, satisfies this
    // wait at once.
    bool waitForConnectionChange() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kTimeout, [&] { return connectionChanges_ > 0; });
    }
    // Returns a copy, so a test can go through it without the lock while more input arrives.
    std::vector<Input> inputs() const {
        std::lock_guard lock(mutex_);
        return inputs_;
    }

private:
    // Mutable so that the const inputs() can lock it.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Input> inputs_;
    int connectionChanges_ = 0;
};

MidiEndpoint device(const std::string& name) {
    MidiEndpoint e;
    e.name = name;
    e.displayName = name;
    return e;
}

// The parameters are named for notes but fill the general fields: for a controller event, key is
// the controller number and velocity its value.
MidiEvent note(int32_t type, uint8_t key, uint8_t channel = 1, uint16_t velocity = 100) {
    MidiEvent e;
    e.setType(type);
    e.setKey(key);
    e.setChannel(channel);
    e.setValue(velocity);
    return e;
}

Bytes bytesOf(const platform::LoopbackMidiPacket& p) {
    return p.bytes;
}

/** The app's MidiIO on the loopback with a keyboard (source index 0) and a synth
    (destination index 0) plugged in; the app's virtual endpoints follow them. */
class MidiIOLoopback : public ::testing::Test {
protected:
    // The loopback becomes the shared MIDI system before io exists, so that io works on it from
    // the start. The devices are plugged in before the connection is enabled, so they are already
    // present when io connects.
    void SetUp() override {
        platform::Midi::setSharedForTesting(&midi);
        keyboard = midi.addSource(device("Keys"));
        synth = midi.addDestination(device("Synth"));
        // A device listening to the app's virtual source, as another app would.
        listener = midi.addDestination(device("Listener"));
        // The subscription goes by unique id and is made before io has created the source with
        // that id. Together with its own place among the destinations, it gives the listener two
        // ways to receive, so a send to every port can reach it twice.
        midi.listen(listener, MidiIO::kVirtualOutUniqueId);
        io = std::make_unique<MidiIO>();
        io->setDelegate(&delegate);
        io->enableConnection(MidiIO::kCoreMidi);
        io->setMidiInEnabled(true);
        io->setMidiOutEnabled(true);
        // Runs what the setup has queued on the main loop, so that it does not surface in the
        // middle of a test.
        pumpMain();
    }
    // io goes first, while the loopback it uses is still installed. The shared pointer is then
    // cleared, because midi dies with the fixture and the pointer would be left dangling.
    void TearDown() override {
        io.reset();
        platform::Midi::setSharedForTesting(nullptr);
    }
    void pumpMain() { platform::RunLoop::main().drain(); }
    // A failed ASSERT returns only from this helper, not from the test that called it.
    void emit(const Bytes& bytes) { ASSERT_EQ(midi.emit(keyboard, bytes), platform::MidiStatus::Ok); }
    // Gives the payloads in order of arrival and drops the time stamps; tests that need the times
    // read packetsReceivedBy directly.
    std::vector<Bytes> receivedBy(MidiUniqueId destination) const {
        std::vector<Bytes> out;
        for (const auto& p : midi.packetsReceivedBy(destination))
            out.push_back(bytesOf(p));
        return out;
    }

    LoopbackMidi midi; // outlives io
    RecordingDelegate delegate;
    MidiUniqueId keyboard = 0, synth = 0, listener = 0;
    std::unique_ptr<MidiIO> io;
};

TEST_F(MidiIOLoopback, VirtualEndpointsAppearToOtherClientsUnderTheAppsName) {
    bool source = false, destination = false;
    for (uint32_t i = 0; i < midi.sourceCount(); ++i)
        source |= midi.source(i)->uniqueId == MidiIO::kVirtualOutUniqueId && midi.source(i)->displayName == "Tonaro";
    for (uint32_t i = 0; i < midi.destinationCount(); ++i)
        destination |= midi.destination(i)->uniqueId == MidiIO::kVirtualInUniqueId &&
                       midi.destination(i)->displayName == "Tonaro";
    EXPECT_TRUE(source);
    EXPECT_TRUE(destination);
    EXPECT_TRUE(io->hasConnection());
    EXPECT_TRUE(io->isConnectionActive(MidiIO::kCoreMidi));
    // The app's own endpoints are counted too: Keys and the virtual source make 2, and Synth,
    // Listener and the virtual destination make 3.
    EXPECT_EQ(io->coreMidiInPortCount(), 2);
    EXPECT_EQ(io->coreMidiOutPortCount(), 3);
}

// A second client would bring another pair of virtual endpoints, so unchanged counts show that the
// repeated call did nothing.
TEST_F(MidiIOLoopback, ASecondEnableCreatesNoSecondClient) {
    const uint32_t sources = midi.sourceCount(), destinations = midi.destinationCount();
    io->enableConnection(MidiIO::kCoreMidi);
    EXPECT_EQ(midi.sourceCount(), sources);
    EXPECT_EQ(midi.destinationCount(), destinations);
}

TEST_F(MidiIOLoopback, DeviceInputReachesTheDelegateWithItsSourceIndexAndIsHeldUntilReleased) {
    emit({0x91, 60, 100});
    ASSERT_TRUE(delegate.waitForInputs(1));
    // The wait above proves only that the delegate heard the event. Draining the queue as well
    // makes sure that the held-key record is settled before it is queried.
    io->waitForQueuedInput();
    const auto in = delegate.inputs();
    EXPECT_EQ(in[0].type, MidiEvent::kNoteOn);
    EXPECT_EQ(in[0].key, 60);
    EXPECT_EQ(in[0].channel, 2);
    EXPECT_EQ(in[0].port, 0u);
    // The query returns the number of matching records, and the kAny values switch off one filter
    // each. The status 0x91 means channel 2, so asking for channel 3 below finds nothing.
    EXPECT_EQ(io->isInputKeyDown(60, MidiIO::kAnyVelocity, MidiIO::kAnyChannel, MidiIO::kAnyPort), 1u);
    EXPECT_EQ(io->isInputKeyDown(60, MidiIO::kAnyVelocity, 2, 0), 1u);
    EXPECT_EQ(io->isInputKeyDown(60, MidiIO::kAnyVelocity, 3, MidiIO::kAnyPort), 0u);
    EXPECT_EQ(io->isInputKeyDown(60, 100, MidiIO::kAnyChannel, MidiIO::kAnyPort), 0u); // records carry velocity 0

    // A note-on with velocity 0 is parsed as a note-off, so it clears the record that the first
    // note made.
    emit({0x91, 60, 0});
    ASSERT_TRUE(delegate.waitForInputs(2));
    io->waitForQueuedInput();
    EXPECT_EQ(delegate.inputs()[1].type, MidiEvent::kNoteOff);
    EXPECT_EQ(io->isInputKeyDown(60, MidiIO::kAnyVelocity, MidiIO::kAnyChannel, MidiIO::kAnyPort), 0u);
}

TEST_F(MidiIOLoopback, ReleasingInputKeysSendsTheirNoteOffsToTheDelegate) {
    emit({0x90, 60, 100, 0x90, 64, 100});
    ASSERT_TRUE(delegate.waitForInputs(2));
    io->waitForQueuedInput();
    // Switching input off releases the held keys before the call returns, which is why the
    // delegate's list is read without another wait. The note-offs follow the order in which the
    // keys went down and carry the port they came from.
    io->setMidiInEnabled(false);
    const auto in = delegate.inputs();
    ASSERT_EQ(in.size(), 4u);
    EXPECT_EQ(in[2].type, MidiEvent::kNoteOff);
    EXPECT_EQ(in[2].key, 60);
    EXPECT_EQ(in[3].key, 64);
    EXPECT_EQ(in[3].port, 0u);
    EXPECT_EQ(io->isInputKeyDown(60, MidiIO::kAnyVelocity, MidiIO::kAnyChannel, MidiIO::kAnyPort), 0u);

    emit({0x90, 62, 100}); // input is off now
    midi.emit(keyboard, Bytes{0xF8});
    // Without this drain, an event that wrongly got through could arrive after the check and go
    // unnoticed.
    io->waitForQueuedInput();
    EXPECT_EQ(delegate.inputs().size(), 4u);
}

// A second client plays the part of another app that sends straight to the virtual destination.
// Such input does not come from an indexed source, so it is marked with kVirtualPort instead of an
// index.
TEST_F(MidiIOLoopback, InputSentToTheVirtualDestinationCarriesPort127) {
    auto other = midi.createClient("Other app", nullptr);
    auto port = other->createOutputPort("out");
    ASSERT_TRUE(port);
    std::array<uint8_t, 64> storage;
    platform::MidiPacketListBuilder builder(storage);
    const uint8_t bytes[] = {0xB0, 7, 99};
    builder.add(0, bytes);
    ASSERT_EQ(other->send(*port, MidiIO::kVirtualInUniqueId, builder.list()), platform::MidiStatus::Ok);
    ASSERT_TRUE(delegate.waitForInputs(1));
    EXPECT_EQ(delegate.inputs()[0].type, MidiEvent::kControlChange);
    EXPECT_EQ(delegate.inputs()[0].port, uint32_t(MidiIO::kVirtualPort));
}

TEST_F(MidiIOLoopback, APacketLongerThan255BytesIsReadWhole) {
    Bytes bytes;
    for (uint8_t key = 0; key < 100; ++key)
        bytes.insert(bytes.end(), {0x90, key, 0x40});
    emit(bytes);
    ASSERT_TRUE(delegate.waitForInputs(100));
    // Waiting for 100 inputs would not notice extra ones, so the queue is emptied before the exact
    // count is checked.
    io->waitForQueuedInput();
    EXPECT_EQ(delegate.inputs().size(), 100u);
    EXPECT_EQ(delegate.inputs().back().key, 99);
}

TEST_F(MidiIOLoopback, OutputReachesTheDestinationByIndex) {
    // Channel 3 becomes 2 in the status byte, hence 0x92.
    io->midiOut(note(MidiEvent::kNoteOn, 60, 3), 0);
    ASSERT_TRUE(midi.waitForPackets(synth, 1, kTimeout));
    EXPECT_EQ(receivedBy(synth), (std::vector<Bytes>{{0x92, 60, 100}}));
}

TEST_F(MidiIOLoopback, Port127GoesOutThroughTheVirtualSourceStampedWithHostTime) {
    // Taken before the send, so a packet stamped with the current host time cannot carry a smaller
    // value.
    const uint64_t before = platform::hostTime();
    io->midiOut(note(MidiEvent::kNoteOn, 61), MidiIO::kVirtualPort);
    ASSERT_TRUE(midi.waitForPackets(listener, 1, kTimeout));
    const auto packets = midi.packetsReceivedBy(listener);
    EXPECT_EQ(packets[0].bytes, (Bytes{0x90, 61, 100}));
    EXPECT_GE(packets[0].timeStamp, before);
    EXPECT_TRUE(midi.packetsReceivedBy(synth).empty());
}

TEST_F(MidiIOLoopback, AnyChannelToAnyPortGoesSixteenTimesToEveryDestinationButTheAppsOwn) {
    // kAnyChannel expands to one message per channel, 0xB0 to 0xBF in order. Here 1 is the
    // controller number and 5 its value.
    io->midiOut(note(MidiEvent::kControlChange, 1, MidiIO::kAnyChannel, 5), MidiIO::kAnyPort);
    ASSERT_TRUE(midi.waitForPackets(synth, 16, kTimeout));
    ASSERT_TRUE(midi.waitForPackets(listener, 16, kTimeout)); // the device "Listener" is a destination too
    const auto sent = receivedBy(synth);
    ASSERT_EQ(sent.size(), 16u);
    for (uint8_t n = 0; n < 16; ++n)
        EXPECT_EQ(sent[n], (Bytes{uint8_t(0xB0 + n), 1, 5}));
    // The app's virtual destination is among the destinations, and sending to it would bring the
    // output back as input. Draining the queue first gives such an echo time to show.
    io->waitForQueuedInput();
    EXPECT_TRUE(delegate.inputs().empty()); // nothing reached the app's own virtual destination
}

// Key 62 is released by hand, so only key 60 is left for releaseMidiOutKeys. That makes four
// packets: two note-ons, the note-off for 62 and the one for 60.
TEST_F(MidiIOLoopback, HeldOutputKeysAreReleasedToTheirPorts) {
    io->midiOut(note(MidiEvent::kNoteOn, 60, 2), 0);
    io->midiOut(note(MidiEvent::kNoteOn, 62, 2), 0);
    io->midiOut(note(MidiEvent::kNoteOff, 62, 2), 0);
    io->releaseMidiOutKeys();
    ASSERT_TRUE(midi.waitForPackets(synth, 4, kTimeout));
    EXPECT_EQ(receivedBy(synth).back(), (Bytes{0x81, 60, 0}));
    io->releaseMidiOutKeys(); // the list is empty now
    // The stop message serves as a marker: since it arrives as the fifth packet, the second
    // release sent nothing.
    io->midiOut(note(MidiEvent::kStop, 0), 0);
    ASSERT_TRUE(midi.waitForPackets(synth, 5, kTimeout));
    EXPECT_EQ(receivedBy(synth).size(), 5u);
    EXPECT_EQ(receivedBy(synth).back(), (Bytes{0xFC}));
}

// Packets 0 and 1 are the note-ons. The call for channel 2 then sends 0x81 for key 61 only, and
// the general release finds key 60 still held and sends 0x80 for it.
TEST_F(MidiIOLoopback, ReleasingOnAChannelLeavesTheOtherChannelsHeld) {
    io->midiOut(note(MidiEvent::kNoteOn, 60, 1), 0);
    io->midiOut(note(MidiEvent::kNoteOn, 61, 2), 0);
    io->releaseMidiOutKeysOnChannel(2, MidiIO::kAnyPort);
    io->releaseMidiOutKeys();
    ASSERT_TRUE(midi.waitForPackets(synth, 4, kTimeout));
    const auto sent = receivedBy(synth);
    EXPECT_EQ(sent[2], (Bytes{0x81, 61, 0}));
    EXPECT_EQ(sent[3], (Bytes{0x80, 60, 0}));
}

TEST_F(MidiIOLoopback, ClockStartAndSongPositionGoOut) {
    MidiEvent clock;
    clock.setType(MidiEvent::kTimingClock);
    MidiEvent start;
    start.setType(MidiEvent::kStart);
    MidiEvent position;
    position.setType(MidiEvent::kSongPosition);
    // 272 is 2 * 128 + 16 and goes out low seven bits first, as 0x10, 0x02.
    position.setPos(272);
    for (const MidiEvent* e : {&position, &start, &clock})
        io->midiOut(*e, MidiIO::kAnyPort);
    ASSERT_TRUE(midi.waitForPackets(synth, 3, kTimeout));
    EXPECT_EQ(receivedBy(synth), (std::vector<Bytes>{{0xF2, 0x10, 0x02}, {0xFA}, {0xF8}}));
}

TEST_F(MidiIOLoopback, ClockAndNotesGoOutWithoutAllocating) {
    MidiEvent clock;
    clock.setType(MidiEvent::kTimingClock);
    const MidiEvent on = note(MidiEvent::kNoteOn, 60), off = note(MidiEvent::kNoteOff, 60);
    io->midiOut(on, 0); // first use of the queues and lists
    io->midiOut(off, 0);
    // Counting starts after the warm-up pair, so one-time allocations on first use are left out.
    // The events were built earlier for the same reason.
    testing::ThreadAllocationCount count;
    io->midiOut(clock, MidiIO::kAnyPort);
    io->midiOut(on, 0);
    io->midiOut(off, 0);
    // Read before the wait below, so that whatever waiting allocates is not counted against
    // midiOut.
    EXPECT_EQ(count.total(), 0u);
    ASSERT_TRUE(midi.waitForPackets(synth, 5, kTimeout));
}

TEST_F(MidiIOLoopback, DelayedOutputKeepsItsOrderAndAllocatesNothing) {
    io->setMidiOutDelay(0.01f);
    const MidiEvent on = note(MidiEvent::kNoteOn, 60), off = note(MidiEvent::kNoteOff, 60);
    io->midiOut(on, 0); // first use of the queues and lists
    io->midiOut(off, 0);
    testing::ThreadAllocationCount count;
    // note() runs inside the counted stretch, so building a MidiEvent must not allocate either.
    for (uint8_t key = 1; key <= 20; ++key)
        io->midiOut(note(MidiEvent::kNoteOn, key), 0);
    EXPECT_EQ(count.total(), 0u);
    ASSERT_TRUE(midi.waitForPackets(synth, 22, kTimeout));
    const auto sent = receivedBy(synth);
    // The warm-up pair takes indexes 0 and 1, so key 1 is at index 2 and key 20 at index 21, the
    // last of the 22 packets.
    for (uint8_t key = 1; key <= 20; ++key)
        EXPECT_EQ(sent[key + 1], (Bytes{0x90, key, 100}));
}

TEST_F(MidiIOLoopback, TheDelayHoldsThePacketBackButTracksTheKeyAtOnce) {
    constexpr float kDelay = 0.1f;
    io->setMidiOutDelay(kDelay);
    const uint64_t before = platform::hostTime();
    io->midiOut(note(MidiEvent::kNoteOn, 60), 0);
    // Setting the delay to zero affects only what is sent from now on; the note-on above keeps its
    // later time stamp.
    io->setMidiOutDelay(0);
    io->releaseMidiOutKeys(); // the record was there: its note-off goes out now
    ASSERT_TRUE(midi.waitForPackets(synth, 2, kTimeout));
    const auto packets = midi.packetsReceivedBy(synth);
    // The note-off may be delivered before the delayed note-on, so both packets are looked up by
    // content and not by position.
    const auto noteOn = std::find_if(packets.begin(), packets.end(),
                                     [](const auto& p) { return p.bytes == Bytes{0x90, 60, 100}; });
    ASSERT_NE(noteOn, packets.end());
    EXPECT_GE(noteOn->timeStamp - before, uint64_t(kDelay * 1e9)); // host time in nanoseconds
    EXPECT_NE(std::find_if(packets.begin(), packets.end(), [](const auto& p) { return p.bytes == Bytes{0x80, 60, 0}; }),
              packets.end());
}

TEST_F(MidiIOLoopback, StopSendsAllSoundOffOnEveryChannelOfEveryPort) {
    // Controller 120 is All Sound Off. One goes out per channel, so each destination gets 16, from
    // 0xB0 to 0xBF.
    io->sendMidiStop();
    ASSERT_TRUE(midi.waitForPackets(synth, 16, kTimeout));
    ASSERT_TRUE(midi.waitForPackets(listener, 32, kTimeout)); // its own index and the virtual source
    const auto sent = receivedBy(synth);
    for (uint8_t n = 0; n < 16; ++n)
        EXPECT_EQ(sent[n], (Bytes{uint8_t(0xB0 + n), 120, 0}));
}

TEST_F(MidiIOLoopback, PanicSilencesReleasesAndRescans) {
    emit({0x90, 60, 100});
    ASSERT_TRUE(delegate.waitForInputs(1));
    io->waitForQueuedInput();
    io->midiOut(note(MidiEvent::kNoteOn, 70), 0);
    io->midiPanic();
    ASSERT_TRUE(midi.waitForPackets(synth, 18, kTimeout)); // note, 16 all-sound-off, note-off
    // The note-off comes last, so held output keys are released only after every channel has been
    // silenced.
    EXPECT_EQ(receivedBy(synth).back(), (Bytes{0x80, 70, 0}));
    // Panic also releases the keys held on the input side, and the delegate hears that as its
    // second input.
    ASSERT_TRUE(delegate.waitForInputs(2));
    EXPECT_EQ(delegate.inputs()[1].type, MidiEvent::kNoteOff);
    EXPECT_EQ(io->isInputKeyDown(60, MidiIO::kAnyVelocity, MidiIO::kAnyChannel, MidiIO::kAnyPort), 0u);
}

// The exact count does the proof: 16 messages from sleep, 16 from switching output off and the
// single note-on for key 62 make 33. Had key 60 or 61 gone out, there would be more.
TEST_F(MidiIOLoopback, NothingGoesOutWhileAsleepOrWithOutputOff) {
    io->sleep(); // sends all-sound-off first
    io->midiOut(note(MidiEvent::kNoteOn, 60), 0);
    io->wakeup();
    io->setMidiOutEnabled(false); // sends all-sound-off first
    io->midiOut(note(MidiEvent::kNoteOn, 61), 0);
    io->setMidiOutEnabled(true);
    io->midiOut(note(MidiEvent::kNoteOn, 62), 0);
    ASSERT_TRUE(midi.waitForPackets(synth, 33, kTimeout));
    const auto sent = receivedBy(synth);
    ASSERT_EQ(sent.size(), 33u);
    EXPECT_EQ(sent.back(), (Bytes{0x90, 62, 100}));
}

TEST_F(MidiIOLoopback, UnpluggingASourceReleasesItsKeysAndRecounts) {
    emit({0x90, 60, 100});
    ASSERT_TRUE(delegate.waitForInputs(1));
    io->waitForQueuedInput();
    midi.removeDevice(keyboard);
    // The removal is handled on the main run loop, so the test has to keep running that loop;
    // simply blocking this thread would keep the handler from ever being called.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return io->coreMidiInPortCount() == 1; }, kTimeout));
    const auto in = delegate.inputs();
    // The note-off is already recorded when the port count drops, so the list can be read without
    // a further wait.
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[1].type, MidiEvent::kNoteOff);
    EXPECT_TRUE(delegate.waitForConnectionChange());
}

TEST_F(MidiIOLoopback, APluggedSourceIsConnectedAtItsIndex) {
    const MidiUniqueId pads = midi.addSource(device("Pads"));
    // The count reaches 3 once io has taken in the new source. Emitting earlier could lose the
    // note, as io might not be connected to Pads yet.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return io->coreMidiInPortCount() == 3; }, kTimeout));
    ASSERT_EQ(midi.emit(pads, Bytes{0x90, 40, 1}), platform::MidiStatus::Ok);
    ASSERT_TRUE(delegate.waitForInputs(1));
    // Devices come first: Keys, Pads, then the app's virtual source.
    EXPECT_EQ(delegate.inputs()[0].port, 1u);
}

// A private endpoint is left out of the name lists but still takes up a port index. The sources
// are Keys 0, Hidden 1, Usb Keys 2 and the virtual source 3, so Usb Keys stands at position 1 in
// the list although its port index is 2. A position in the list must therefore not be used as a
// port index.
TEST_F(MidiIOLoopback, PortNamesLeaveOutTheAppsOwnAndPrivateEndpoints) {
    MidiEndpoint hidden = device("Hidden");
    hidden.isPrivate = true;
    MidiEndpoint usb = device("Usb Keys");
    usb.manufacturer = "Maker";
    usb.usbVendorProduct = 0x12340001;
    midi.addSource(hidden);
    midi.addSource(usb);
    pumpMain();
    EXPECT_EQ(io->getCoreMidiPortNames(true, false), (std::vector<std::string>{"Keys", "Usb Keys"}));
    EXPECT_EQ(io->getCoreMidiPortNames(false, false), (std::vector<std::string>{"Synth", "Listener"}));
    const auto full = io->getCoreMidiPortNames(true, true);
    ASSERT_TRUE(full);
    // Only the first 32 characters are compared, which cover the names, the manufacturer and a
    // question mark in the place of a detail not set here.
    EXPECT_EQ(full->at(1).substr(0, 32), "Usb Keys : Usb Keys : Maker : ? ");
    // The number is written as eight hex digits. Sources without one add no entry, and when no
    // port has one, as with the destinations, the result holds no value at all.
    EXPECT_EQ(io->getPortVendorIDs(true), (std::vector<std::string>{"12340001"}));
    EXPECT_FALSE(io->getPortVendorIDs(false));

    EXPECT_EQ(io->getCoreMidiPortIdOfName("Listener", false), 1);
    EXPECT_EQ(io->getCoreMidiPortIdOfName("Nothing", false), MidiIO::kNoPort);
    EXPECT_EQ(io->getNameOfPort(0, true), "Keys");
    EXPECT_EQ(io->getNameOfPort(MidiIO::kNoPort, true), "");
    EXPECT_EQ(io->getNameOfPort(1, true), "Hidden");
    EXPECT_EQ(io->getNameOfPort(3, true), ""); // the app's own virtual source
}

TEST(MidiIOUnconnected, SendsNothingAndNamesNothing) {
    MidiIO io;
    // Output is switched on so that the missing connection is the only thing left to stop the
    // note.
    io.setMidiOutEnabled(true);
    io.midiOut(note(MidiEvent::kNoteOn, 60), 0); // no connection: no record either
    EXPECT_FALSE(io.hasConnection());
    EXPECT_EQ(io.getCoreMidiPortIdOfName("Keys", true), MidiIO::kNoPort);
    EXPECT_EQ(io.getNameOfPort(MidiIO::kNoPort, true), "");
    // Without a connection the result holds no value, which is different from an empty list.
    EXPECT_FALSE(io.getCoreMidiPortNames(true, false));
}

} // namespace
} // namespace tonaro
