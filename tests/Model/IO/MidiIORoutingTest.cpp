/*
 * MidiIO is tested here on its second route, where MIDI passes through an SNAudioBus object
 * instead of system endpoints. The fake takes the input block when io registers its ports and
 * stores each packet that io sends. The test then calls that block itself to act as the sender,
 * and follows the event through io's queue to the delegate.
 */
#include "Model/IO/MidiIO.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "Model/IO/MidiIODelegate.h"
#include "Model/Project/MidiEvent.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "platform/MidiPacketListBuilder.h"

namespace tonaro {
namespace {

using Bytes = std::vector<uint8_t>;

/** A routing connection whose MIDI ports are connected; keeps what the app sent. */
class FakeRouting final : public SNAudioBus {
public:
    void initMidi(const std::string& inName, const std::string&, const std::string& outName, const std::string&,
                  bool, MidiInputBlock block) override {
        names = {inName, outName};
        // Kept so that the test can deliver packets later, as the routing connection would.
        input = std::move(block);
    }
    bool isConnectedMidi() override { return true; }
    void sendMidi(const platform::MidiPacketList& packets) override {
        // The bytes are copied, so they can still be checked when the sender's packet list is
        // gone.
        for (const platform::MidiPacket& p : packets)
            sent.emplace_back(p.bytes.begin(), p.bytes.end());
    }
    uint32_t getIdOfMidiInputPortNamed(const std::string& name) override { return name == "Hub" ? 77 : 255; }
    std::string getMidiInputPortName(uint32_t port) override { return port == 77 ? "Hub" : ""; }

    std::vector<std::string> names;
    MidiInputBlock input;
    std::vector<Bytes> sent;
};

class PortRecorder final : public MidiIODelegate {
public:
    // The test reads both lists without this lock, which works because it calls waitForQueuedInput
    // first.
    void midiInput(const std::shared_ptr<MidiEvent>& event, uint32_t port) override {
        std::lock_guard lock(mutex);
        keys.push_back(event->key());
        ports.push_back(port);
    }
    std::mutex mutex;
    std::vector<uint8_t> keys;
    std::vector<uint32_t> ports;
};

TEST(MidiIORouting, SendsThroughTheSenderPortAndReceivesWithTheSourceId) {
    // io is given plain pointers to both objects, so they are declared before it and destroyed
    // after it.
    FakeRouting routing;
    PortRecorder delegate;
    MidiIO io;
    io.setAudiobus(&routing);
    io.setDelegate(&delegate);
    io.enableConnection(MidiIO::kAudiobus);
    io.enableConnection(MidiIO::kAudiobus); // once only
    EXPECT_EQ(routing.names, (std::vector<std::string>{"MidiIn", "MidiOut"}));
    // Enabling only registers the ports. Although the fake reports itself connected throughout, io
    // counts the connection only after audiobusConnectionStatusChanged.
    EXPECT_FALSE(io.hasConnection());
    io.audiobusConnectionStatusChanged();
    EXPECT_TRUE(io.hasConnection());
    EXPECT_TRUE(io.isConnectionActive(MidiIO::kAudiobus));
    io.setMidiInEnabled(true);
    io.setMidiOutEnabled(true);

    MidiEvent on;
    on.setKey(60);
    on.setValue(90);
    on.setChannel(MidiIO::kAnyChannel);
    io.midiOut(on, MidiIO::kAudiobusPort);
    io.midiOut(on, MidiIO::kNoPort);
    // All 16 come from the first call, one per channel; kNoPort sends nothing. The fake records
    // during the call, so no wait is needed, and index 15 is channel 16, status 0x9F.
    ASSERT_EQ(routing.sent.size(), 16u);
    EXPECT_EQ(routing.sent[15], (Bytes{0x9F, 60, 90}));

    std::array<uint8_t, 64> storage;
    platform::MidiPacketListBuilder builder(storage);
    const uint8_t bytes[] = {0x90, 62, 1};
    builder.add(0, bytes);
    // The source id given to the block reaches the delegate unchanged as the port, and the same id
    // serves for the name lookup below.
    routing.input(builder.list(), 77);
    io.waitForQueuedInput();
    EXPECT_EQ(delegate.keys, (std::vector<uint8_t>{62}));
    EXPECT_EQ(delegate.ports, (std::vector<uint32_t>{77}));

    EXPECT_EQ(io.getAudiobusInputPortIdOfName("Hub"), 77u);
    EXPECT_EQ(io.getNameOfPort(77, true), "Hub");
}

} // namespace
} // namespace tonaro
