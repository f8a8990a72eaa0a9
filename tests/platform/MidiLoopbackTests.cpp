/*
 * Exercises the in-process MIDI backend, with the test itself plugging in devices and sending as
 * them. Results come back on two paths that need different waits. Packets are handled on the
 * backend's MIDI thread and land in a locked log or in the backend's own record for a device, so
 * the test blocks until enough have come. Notices are delivered on the main thread, which the test
 * occupies, so they arrive only while it runs the main loop. Each test gets a fresh backend with
 * one client that has an input and an output port.
 */
#include "platform/LoopbackMidi.h"

#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/HostTime.h"
#include "platform/MidiPacketListBuilder.h"
#include "platform/RunLoop.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

using Bytes = std::vector<uint8_t>;

// Upper limit of a wait: a passing test goes on as soon as its condition holds.
constexpr Seconds kTimeout = 10s;
// The client chooses the ids of its virtual endpoints, while a plugged device gets its id from the
// backend.
constexpr MidiUniqueId kVirtualDestinationId = 1636270;
constexpr MidiUniqueId kVirtualSourceId = 1636271;

/** What a read proc got, collected across threads. */
class ReadLog {
public:
    struct Read {
        // The number given to connectSource, or empty when the packet came through a virtual
        // destination, which has no connection.
        std::optional<uint32_t> context;
        uint64_t timeStamp;
        Bytes bytes;
        std::thread::id thread;
    };

    // Adds one entry for each packet, not for each list, so a list of two packets counts as 2 in
    // waitFor. The bytes are copied for the test to look at later.
    MidiReadProc proc() {
        return [this](const MidiPacketList& packets, std::optional<uint32_t> context) {
            std::lock_guard lock(mutex_);
            for (const MidiPacket& p : packets)
                reads_.push_back({context, p.timeStamp, Bytes(p.bytes.begin(), p.bytes.end()),
                                  std::this_thread::get_id()});
            changed_.notify_all();
        };
    }
    // More than `count` entries may be there on return; a test that needs an exact number must
    // check the size as well.
    bool waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kTimeout, [&] { return reads_.size() >= count; });
    }
    // Returns a copy made under the lock, so the test can index it while the MIDI thread goes on
    // adding.
    std::vector<Read> reads() const {
        std::lock_guard lock(mutex_);
        return reads_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Read> reads_;
};

/** A one-packet list in its own storage. */
struct OnePacket {
    // The list refers to the bytes in `storage`, so it is usable only while this object lives. A
    // temporary passed as OnePacket({0xFA}).list lives until the call it is part of has returned.
    explicit OnePacket(const Bytes& bytes, uint64_t timeStamp = 0) {
        MidiPacketListBuilder builder(storage);
        builder.add(timeStamp, bytes);
        list = builder.list();
    }
    std::array<uint8_t, 64> storage{};
    MidiPacketList list;
};

// The unique id keeps its default; addSource and addDestination return the one the backend
// assigns.
MidiEndpoint device(const std::string& name) {
    MidiEndpoint e;
    e.name = name;
    e.displayName = name;
    return e;
}

class MidiLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler runs on the main thread, as the test does, so `notices` needs no lock.
        client = midi.createClient("Tonaro MIDI Client", [this](const MidiNotification& n) {
            EXPECT_TRUE(isMainThread());
            notices.push_back(n);
        });
        // 0 is no valid port, so value_or(0) turns a failed creation into a value that the
        // assertions below catch.
        out = client->createOutputPort("Tonaro MIDI OUT Port").value_or(0);
        in = client->createInputPort("Tonaro MIDI IN Port", input.proc()).value_or(0);
        ASSERT_NE(out, 0u);
        ASSERT_NE(in, 0u);
    }
    void TearDown() override {
        // The client goes while the backend, the log and the notices its callbacks use still
        // exist.
        client.reset();
        MainLoop::drain(); // the notices still queued, so that later tests start clean
    }

    /** Runs the main loop until a notice with `id` (and `childId` when not 0) arrived. */
    bool waitForNotice(MidiNotificationId id, MidiUniqueId childId = 0) {
        // Looks through all notices kept so far, so one that came earlier satisfies the wait at
        // once. Clear `notices` first when a new one of the same kind is meant.
        return MainLoop::runUntil(
            [&] {
                for (const MidiNotification& n : notices)
                    if (n.messageId == id && (childId == 0 || n.childId == childId)) return true;
                return false;
            },
            kTimeout);
    }

    LoopbackMidi midi;
    ReadLog input;
    std::unique_ptr<MidiClient> client;
    MidiPortId out = 0, in = 0;
    std::vector<MidiNotification> notices;
};

TEST_F(MidiLoopback, PluggedDevicesAreListedAndAnnounced) {
    MidiEndpoint keys = device("Keys");
    keys.manufacturer = "Maker";
    keys.model = "K-61";
    keys.deviceId = 3;
    keys.usbVendorProduct = 0x12340567;
    const MidiUniqueId keysId = midi.addSource(keys);
    const MidiUniqueId synthId = midi.addDestination(device("Synth"));

    ASSERT_TRUE(waitForNotice(MidiNotificationId::SetupChanged));
    // Each device added gives two notices, ObjectAdded and then SetupChanged. The SetupChanged
    // awaited above can be the one for the keys, so the synth's own notice is awaited by its id.
    ASSERT_TRUE(waitForNotice(MidiNotificationId::ObjectAdded, synthId));
    EXPECT_EQ(notices.front().messageId, MidiNotificationId::ObjectAdded);
    EXPECT_EQ(notices.front().childKind, MidiObjectKind::Source);
    EXPECT_EQ(notices.front().childId, keysId);

    ASSERT_EQ(midi.sourceCount(), 1u);
    ASSERT_EQ(midi.destinationCount(), 1u);
    // The comparison below covers the whole endpoint, so the local copy needs the id the backend
    // assigned.
    keys.uniqueId = keysId;
    EXPECT_EQ(midi.source(0), keys);
    EXPECT_EQ(midi.destination(0)->displayName, "Synth");
    EXPECT_FALSE(midi.destination(0)->usbVendorProduct.has_value());
    // An index equal to the count gives an empty result, not an error.
    EXPECT_FALSE(midi.source(1).has_value());
    EXPECT_EQ(midi.sourceId(0), keysId);
    EXPECT_EQ(midi.destinationId(0), synthId);
    EXPECT_FALSE(midi.destinationId(1).has_value());
    EXPECT_NE(keysId, synthId);

    midi.removeDevice(keysId);
    ASSERT_TRUE(waitForNotice(MidiNotificationId::ObjectRemoved, keysId));
    // A removal is announced in the same manner, ObjectRemoved and then SetupChanged, so the
    // removal is the last but one.
    const MidiNotification removed = notices[notices.size() - 2];
    EXPECT_EQ(removed.childKind, MidiObjectKind::Source);
    EXPECT_EQ(notices.back().messageId, MidiNotificationId::SetupChanged);
    EXPECT_EQ(midi.sourceCount(), 0u);
    EXPECT_FALSE(midi.sourceId(0).has_value());
}

TEST_F(MidiLoopback, ConnectedSourcesReachTheReadProcOnTheMidiThreadWithTheirContexts) {
    const MidiUniqueId a = midi.addSource(device("A"));
    const MidiUniqueId b = midi.addSource(device("B"));
    ASSERT_EQ(client->connectSource(in, a, 0), MidiStatus::Ok);
    ASSERT_EQ(client->connectSource(in, b, 1), MidiStatus::Ok);

    // Lower limit for the stamp that the backend fills in for the packet sent without one; the
    // given stamp 1234 must pass unchanged.
    const uint64_t before = hostTime();
    ASSERT_EQ(midi.emit(a, Bytes{0x90, 0x3C, 0x64}), MidiStatus::Ok);
    ASSERT_EQ(midi.emit(b, Bytes{0xB0, 0x07, 0x40}, 1234), MidiStatus::Ok);
    ASSERT_TRUE(input.waitFor(2));

    const auto reads = input.reads();
    EXPECT_EQ(reads[0].context, 0u);
    EXPECT_EQ(reads[0].bytes, (Bytes{0x90, 0x3C, 0x64}));
    EXPECT_GE(reads[0].timeStamp, before); // a zero stamp is the time of sending
    EXPECT_EQ(reads[1].context, 1u);
    EXPECT_EQ(reads[1].timeStamp, 1234u);
    // Read procs run on the MIDI thread and not inside emit, so what they touch must be guarded
    // against the sender.
    for (const auto& r : reads)
        EXPECT_NE(r.thread, std::this_thread::get_id());
}

TEST_F(MidiLoopback, SentPacketsReachTheDeviceOrTheVirtualDestination) {
    const MidiUniqueId synth = midi.addDestination(device("Synth"));
    ReadLog virtualIn;
    ASSERT_EQ(client->createVirtualDestination("Tonaro", kVirtualDestinationId, virtualIn.proc()),
              MidiStatus::Ok);

    std::array<uint8_t, 64> storage{};
    MidiPacketListBuilder builder(storage);
    // Both packets travel in one list but are received as two. The stamp 0 is replaced by a real
    // time, while 77 is kept.
    builder.add(0, Bytes{0xF8});
    builder.add(77, Bytes{0x80, 0x3C, 0x00});
    ASSERT_EQ(client->send(out, synth, builder.list()), MidiStatus::Ok);
    // The same call serves both kinds of destination; the id decides whether the packets go to a
    // device's record or to a client's read proc.
    ASSERT_EQ(client->send(out, kVirtualDestinationId, OnePacket({0xFA}).list), MidiStatus::Ok);

    ASSERT_TRUE(midi.waitForPackets(synth, 2, kTimeout));
    const auto got = midi.packetsReceivedBy(synth);
    EXPECT_EQ(got[0].bytes, Bytes{0xF8});
    EXPECT_NE(got[0].timeStamp, 0u);
    EXPECT_EQ(got[1], (LoopbackMidiPacket{77, {0x80, 0x3C, 0x00}}));
    ASSERT_TRUE(virtualIn.waitFor(1));
    EXPECT_EQ(virtualIn.reads()[0].bytes, Bytes{0xFA});
    EXPECT_FALSE(virtualIn.reads()[0].context.has_value());
}

TEST_F(MidiLoopback, VirtualSourceReachesItsListenersAndConnectedPorts) {
    ASSERT_EQ(client->createVirtualSource("Tonaro", kVirtualSourceId), MidiStatus::Ok);
    const MidiUniqueId otherApp = midi.addDestination(device("Other App"));
    // The device stands for another program that hears the source without a port, so one
    // received() call has to reach both it and the connected input port.
    midi.listen(otherApp, kVirtualSourceId);
    ASSERT_EQ(client->connectSource(in, kVirtualSourceId, 5), MidiStatus::Ok);

    ASSERT_EQ(client->received(kVirtualSourceId, OnePacket({0xB0, 0x78, 0x00}, 42).list), MidiStatus::Ok);
    ASSERT_TRUE(midi.waitForPackets(otherApp, 1, kTimeout));
    EXPECT_EQ(midi.packetsReceivedBy(otherApp)[0], (LoopbackMidiPacket{42, {0xB0, 0x78, 0x00}}));
    ASSERT_TRUE(input.waitFor(1));
    EXPECT_EQ(input.reads()[0].context, 5u);
}

TEST_F(MidiLoopback, UniqueIdsStayOverRestartAndVirtualIdsAreTheCallers) {
    const MidiUniqueId keys = midi.addSource(device("Keys"));
    ASSERT_EQ(client->createVirtualSource("Tonaro", kVirtualSourceId), MidiStatus::Ok);
    ASSERT_EQ(client->createVirtualDestination("Tonaro", kVirtualDestinationId, nullptr), MidiStatus::Ok);
    EXPECT_EQ(client->createVirtualSource("Tonaro", kVirtualSourceId), MidiStatus::IdNotUnique);
    // Sources and destinations share one range of ids: `keys` belongs to a source and is refused
    // for a destination too.
    EXPECT_EQ(client->createVirtualDestination("Tonaro", keys, nullptr), MidiStatus::IdNotUnique);
    ASSERT_TRUE(waitForNotice(MidiNotificationId::ObjectAdded, kVirtualDestinationId));
    // SetupChanged notices from the setting up would otherwise satisfy the next wait before the
    // restart's own had come.
    notices.clear();

    midi.restart();
    ASSERT_TRUE(waitForNotice(MidiNotificationId::SetupChanged));
    EXPECT_EQ(notices.size(), 1u); // nothing was added or removed

    ASSERT_EQ(midi.sourceCount(), 2u);
    EXPECT_EQ(midi.source(0)->uniqueId, keys);
    EXPECT_EQ(midi.source(1)->uniqueId, kVirtualSourceId);
    EXPECT_EQ(midi.source(1)->displayName, "Tonaro");
    ASSERT_EQ(midi.destinationCount(), 1u);
    EXPECT_EQ(midi.destination(0)->uniqueId, kVirtualDestinationId);
}

TEST_F(MidiLoopback, DisconnectedAndRemovedSourcesDeliverNothing) {
    const MidiUniqueId a = midi.addSource(device("A"));
    const MidiUniqueId b = midi.addSource(device("B"));
    ASSERT_EQ(client->connectSource(in, a, 0), MidiStatus::Ok);
    ASSERT_EQ(client->connectSource(in, b, 1), MidiStatus::Ok);
    midi.emit(a, Bytes{0x90, 1, 1});
    // The first packet must be in before the connection is cut, or it might still be on its way
    // when disconnectSource runs.
    ASSERT_TRUE(input.waitFor(1));

    ASSERT_EQ(client->disconnectSource(in, a), MidiStatus::Ok);
    midi.emit(a, Bytes{0x90, 2, 2});
    // The MIDI thread handles sends in order: once b's packet is in, a's was dropped.
    midi.emit(b, Bytes{0x90, 3, 3});
    ASSERT_TRUE(input.waitFor(2));
    auto reads = input.reads();
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[1].bytes, (Bytes{0x90, 3, 3}));

    midi.removeDevice(b);
    EXPECT_EQ(client->disconnectSource(in, b), MidiStatus::UnknownEndpoint); // its connection went with it
    // With the device gone its id is unknown, so it cannot be connected again either.
    EXPECT_EQ(client->connectSource(in, b, 1), MidiStatus::UnknownEndpoint);
}

TEST_F(MidiLoopback, BadPortsAndEndpointsAreRefused) {
    const MidiUniqueId a = midi.addSource(device("A"));
    auto other = midi.createClient("Other", nullptr);
    // A real port, but of another client: a port id is good only for the client that created it.
    const MidiPortId otherIn = other->createInputPort("In", nullptr).value_or(0);
    struct Case {
        const char* what;
        MidiPortId port;
        MidiUniqueId source;
        MidiStatus connect;
    } cases[] = {
        {"output port", out, a, MidiStatus::InvalidPort},
        {"another client's port", otherIn, a, MidiStatus::InvalidPort},
        {"no port", 0, a, MidiStatus::InvalidPort},
        {"unknown source", in, 99, MidiStatus::UnknownEndpoint},
        {"connected again", in, a, MidiStatus::Ok},
    };
    // Connected with context 0 first, so that the table's last row is a second connection of the
    // same pair, with context 7.
    ASSERT_EQ(client->connectSource(in, a, 0), MidiStatus::Ok);
    for (const Case& c : cases)
        EXPECT_EQ(client->connectSource(c.port, c.source, 7), c.connect) << c.what;
    midi.emit(a, Bytes{0xF8});
    ASSERT_TRUE(input.waitFor(1));
    EXPECT_EQ(input.reads()[0].context, 7u); // connecting again replaced the context
}

TEST_F(MidiLoopback, TruncatedListSendsOnlyItsCompletePackets) {
    const MidiUniqueId synth = midi.addDestination(device("Synth"));
    std::array<uint8_t, 64> storage{};
    MidiPacketListBuilder builder(storage);
    builder.add(1, Bytes{0x90, 0x40, 0x7F});
    builder.add(2, Bytes{0x80, 0x40, 0x00});
    // The list starts with its 32-bit packet count. Two packets were added, so 3 promises one that
    // is not there.
    const uint32_t lyingCount = 3;
    std::memcpy(storage.data(), &lyingCount, sizeof lyingCount);
    // Leaving off the last byte makes the second packet incomplete. The count now claims 3, but
    // only the first packet is whole, and the send still has to return Ok.
    const MidiPacketList cut(std::span<const uint8_t>(storage).first(builder.list().usedBytes() - 1));
    ASSERT_EQ(client->send(out, synth, cut), MidiStatus::Ok);
    // Sent as a marker: sends are handled in order, so once stamp 3 has arrived, a wrongly
    // delivered second packet would stand before it in the record.
    ASSERT_EQ(client->send(out, synth, OnePacket({0xFC}, 3).list), MidiStatus::Ok);
    ASSERT_TRUE(midi.waitForPackets(synth, 2, kTimeout));
    EXPECT_EQ(midi.packetsReceivedBy(synth),
              (std::vector<LoopbackMidiPacket>{{1, {0x90, 0x40, 0x7F}}, {3, {0xFC}}}));
}

TEST_F(MidiLoopback, SendingAllocatesNothingAndAFullQueueRefuses) {
    const MidiUniqueId keys = midi.addSource(device("Keys"));
    const MidiUniqueId synth = midi.addDestination(device("Synth"));
    // Hold the MIDI thread inside a read proc so that the queue fills.
    std::mutex gate;
    std::condition_variable gateChanged;
    // Both flags are guarded by `gate`: the read proc sets `entered`, and the test sets `open` to
    // let it return.
    bool entered = false, open = false;
    auto blocking = client->createInputPort("Blocking", [&](const MidiPacketList&, std::optional<uint32_t>) {
        std::unique_lock lock(gate);
        entered = true;
        gateChanged.notify_all();
        gateChanged.wait(lock, [&] { return open; });
    });
    ASSERT_EQ(client->connectSource(*blocking, keys, 0), MidiStatus::Ok);
    midi.emit(keys, Bytes{0xF8});
    {
        std::unique_lock lock(gate);
        // Filling may start only when the MIDI thread is known to be held. Otherwise it could go
        // on emptying slots and the number accepted would vary.
        ASSERT_TRUE(gateChanged.wait_for(lock, kTimeout, [&] { return entered; }));
    }

    // Built before the sender starts, so that the count covers only the lookups and sends.
    const OnePacket clock({0xF8});
    std::size_t accepted = 0, allocations = 0;
    std::thread sender([&] {
        // The count belongs to the thread that makes it, so it is created and read inside the
        // sender.
        tonaro::testing::ThreadAllocationCount count;
        // As the playback thread sends: destination by index, then the packets.
        for (;;) {
            const auto destination = midi.destinationCount() == 1 ? midi.destinationId(0) : std::nullopt;
            // The first send that is not Ok ends the loop; with the MIDI thread held, that is the
            // full queue.
            if (!destination || client->send(out, *destination, clock.list) != MidiStatus::Ok) break;
            ++accepted;
        }
        allocations = count.total();
    });
    // After the join the plain counters can be read here without a lock.
    sender.join();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(accepted, MidiSendQueue::kSlots - 1); // the slot being handled is still taken

    {
        std::lock_guard lock(gate);
        // Set under the lock, so the read proc cannot miss the change between testing `open` and
        // going to sleep.
        open = true;
    }
    gateChanged.notify_all();
    // A refused send costs nothing already accepted: all accepted packets still arrive once the
    // thread is free.
    EXPECT_TRUE(midi.waitForPackets(synth, accepted, kTimeout));
}

TEST_F(MidiLoopback, ADestroyedClientHearsNothingMore) {
    ReadLog otherInput;
    std::vector<MidiNotification> otherNotices;
    auto other = midi.createClient("Other", [&](const MidiNotification& n) { otherNotices.push_back(n); });
    const MidiPortId otherIn = other->createInputPort("In", otherInput.proc()).value_or(0);
    const MidiUniqueId keys = midi.addSource(device("Keys"));
    ASSERT_EQ(client->connectSource(in, keys, 0), MidiStatus::Ok);
    ASSERT_EQ(other->connectSource(otherIn, keys, 0), MidiStatus::Ok);
    ASSERT_TRUE(waitForNotice(MidiNotificationId::SetupChanged));
    // Both clients have heard of the keys by now. Clearing leaves an empty list, in which a notice
    // after the destruction would show.
    notices.clear();

    client.reset();
    midi.emit(keys, Bytes{0xF8});
    midi.addDestination(device("Synth"));
    // The other client is connected to the same source, so its packet proves that the send was
    // handled and that the empty log below is no matter of timing.
    ASSERT_TRUE(otherInput.waitFor(1));
    // Four notices: ObjectAdded and SetupChanged for the keys, then the same for the synth. The
    // drain after it would bring out a late one for the destroyed client.
    ASSERT_TRUE(MainLoop::runUntil([&] { return otherNotices.size() >= 4; }, kTimeout));
    MainLoop::drain();
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(input.reads().empty());
}

TEST_F(MidiLoopback, ResetUnplugsEveryDeviceAndKeepsTheClients) {
    const MidiUniqueId first = midi.addSource(device("Keys"));
    midi.addDestination(device("Synth"));
    ASSERT_EQ(client->createVirtualSource("Tonaro", kVirtualSourceId), MidiStatus::Ok);
    midi.reset();
    // The virtual source belongs to the client and not to a device, so it is the one source left,
    // with its id unchanged.
    ASSERT_EQ(midi.sourceCount(), 1u);
    EXPECT_EQ(midi.source(0)->uniqueId, kVirtualSourceId);
    EXPECT_EQ(midi.destinationCount(), 0u);
    EXPECT_EQ(midi.addSource(device("Keys")), first); // ids start afresh
}

TEST(Midi, TheEnvironmentForcesTheLoopback) {
    // The last argument 1 replaces a value that the variable may already have, and it is set
    // before the shared backend is asked for.
    setenv("TONARO_MIDI", "loopback", 1);
    EXPECT_EQ(Midi::shared().backendName(), "loopback");
    LoopbackMidi local;
    Midi::setSharedForTesting(&local);
    EXPECT_EQ(&Midi::shared(), &local);
    // `shared` refers to the local object itself, so the override has to be taken back before
    // `local` goes out of scope.
    Midi::setSharedForTesting(nullptr);
    EXPECT_NE(&Midi::shared(), &local);
}

} // namespace
