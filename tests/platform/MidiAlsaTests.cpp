/*
 * Opens the ALSA sequencer twice in one process, so that one side can play the application and the
 * other a foreign program. A note travels from the application's virtual source to the other
 * side's input port, then from the other side's output port to the virtual destination, and a log
 * on each receiving end waits for the bytes.
 */
#include "platform/AlsaMidi.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/MidiPacketListBuilder.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

using Bytes = std::vector<uint8_t>;

/** Bytes a read proc got, collected across threads. */
class ByteLog {
public:
    // Bytes of all packets are joined, so the log does not depend on how the sequencer splits a
    // message into packets.
    MidiReadProc proc() {
        return [this](const MidiPacketList& packets, std::optional<uint32_t>) {
            std::lock_guard lock(mutex_);
            for (const MidiPacket& p : packets)
                bytes_.insert(bytes_.end(), p.bytes.begin(), p.bytes.end());
            changed_.notify_all();
        };
    }
    // Asks for equality, not for a prefix: a stray extra byte makes the wait run out after 10
    // seconds and return false. Bytes that arrived before the call count too.
    bool waitFor(const Bytes& expected) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return bytes_ == expected; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Bytes bytes_;
};

// Returns the first match. An endpoint can be gone between the count and the lookup, so an empty
// result is passed over.
std::optional<MidiEndpoint> findNamed(Midi& midi, bool source, const std::string& name) {
    const uint32_t count = source ? midi.sourceCount() : midi.destinationCount();
    for (uint32_t i = 0; i < count; ++i) {
        auto e = source ? midi.source(i) : midi.destination(i);
        if (e && e->name == name) return e;
    }
    return std::nullopt;
}

// Another ALSA client (a second sequencer client of this process) sees the virtual
// endpoints, hears the virtual source and reaches the virtual destination.
TEST(MidiAlsa, VirtualPortsServeAnotherSequencerClient) {
    // A machine without the device skips the test, but a device that exists and does not open is a
    // failure.
    if (!std::filesystem::exists("/dev/snd/seq")) GTEST_SKIP() << "no ALSA sequencer device (/dev/snd/seq)";
    auto app = AlsaMidi::open();
    ASSERT_TRUE(app) << "/dev/snd/seq exists but the sequencer did not open";
    auto appClient = app->createClient("Tonaro MIDI Client", nullptr);
    ByteLog appVirtualIn;
    ASSERT_EQ(appClient->createVirtualSource("Tonaro", 1636271), MidiStatus::Ok);
    ASSERT_EQ(appClient->createVirtualDestination("Tonaro", 1636270, appVirtualIn.proc()), MidiStatus::Ok);

    auto other = AlsaMidi::open();
    ASSERT_TRUE(other);
    auto otherClient = other->createClient("Other", nullptr);
    const auto source = findNamed(*other, true, "Tonaro");
    const auto destination = findNamed(*other, false, "Tonaro");
    ASSERT_TRUE(source);
    ASSERT_TRUE(destination);
    EXPECT_EQ(source->model, "Tonaro MIDI Client");

    ByteLog otherIn;
    const MidiPortId in = otherClient->createInputPort("In", otherIn.proc()).value_or(0);
    const MidiPortId out = otherClient->createOutputPort("Out").value_or(0);
    // The connection has to stand before the source sends, since the note is sent only once.
    ASSERT_EQ(otherClient->connectSource(in, source->uniqueId, 0), MidiStatus::Ok);

    std::vector<uint8_t> storage(64);
    MidiPacketListBuilder noteOn(storage);
    noteOn.add(0, Bytes{0x90, 0x3C, 0x64});
    ASSERT_EQ(appClient->received(1636271, noteOn.list()), MidiStatus::Ok);
    EXPECT_TRUE(otherIn.waitFor({0x90, 0x3C, 0x64}));

    // The same list goes the other way. Each direction has its own log, so the first note cannot
    // pass for this one.
    ASSERT_EQ(otherClient->send(out, destination->uniqueId, noteOn.list()), MidiStatus::Ok);
    EXPECT_TRUE(appVirtualIn.waitFor({0x90, 0x3C, 0x64}));
}

} // namespace
