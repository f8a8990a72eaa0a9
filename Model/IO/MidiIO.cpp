/*
 * Carries MIDI events between the app and two transports, Core MIDI and Audiobus. Incoming packets
 * are copied to coreMidiQueue_, parsed there and given to the delegate by midiIn(); outgoing
 * events go through midiOut(), perhaps the delay line, then send(), which picks the transport.
 * Held notes are kept in midiInEvents_ and midiOutEvents_, each under its own semaphore, so that
 * the release functions can end them. midiOut() and midiIn() drop events while active_ is false,
 * the state that sleep() sets and enableConnection() or wakeup() ends.
 */
#include "Model/IO/MidiIO.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "Model/IO/MidiIODelegate.h"
#include "Model/IO/MidiOutDelayLine.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Sonnery.h"
#include "platform/Bundle.h"
#include "platform/HostTime.h"
#include "platform/Localize.h"
#include "platform/Midi.h"
#include "platform/MidiPacketListBuilder.h"

namespace tonaro {

namespace {

std::atomic<MidiIO*> gTestInstance{nullptr};
// Numbers the queues, so that each instance names its own: ".coreMidiQueue0", then
// ".coreMidiQueue1".
std::atomic<int> gQueueCounter{0};

constexpr uint8_t kDataBits = 7;
constexpr uint8_t kDataMask = 0x7F;
constexpr uint8_t kChannelCount = 16;
constexpr uint8_t kAllSoundOff = 120;
constexpr const char* kAppName = "Tonaro";
/** Room for one packet list of one message, as sent. */
constexpr std::size_t kSendBufferBytes = MidiIO::kMaxMessageBytes + 100;

uint8_t status(uint8_t base, const MidiEvent& event) {
    // Events count channels from 1, the wire from 0: base 0x90 on channel 3 gives 0x92.
    return uint8_t(base + ((event.channel() - 1) & 0x0F));
}

/** Bytes a message with this status byte takes, 0 when it ends the parse, and -1 when it
    is skipped. */
int messageLength(uint8_t byte) {
    // A byte below 0x80 reaches the default and gives 0, so each message in a packet has to begin
    // with its status byte.
    if ((byte >= 0x80 && byte <= 0xBF) || (byte >= 0xE0 && byte <= 0xEF)) return 3;
    if (byte >= 0xC0 && byte <= 0xDF) return 2;
    switch (byte) {
    case 0xF2: return 3;
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC: return 1;
    case 0xF3:
    case 0xF6:
    case 0xF7:
    case 0xFE:
    case 0xFF: return -1;
    default: return 0;
    }
}

std::shared_ptr<MidiEvent> channelEvent(const uint8_t* m) {
    auto event = std::make_shared<MidiEvent>();
    // The low four bits hold the channel from 0, so 0x92 becomes channel 3. The caller has already
    // checked that all bytes of the message are there.
    event->setChannel(uint8_t((m[0] & 0x0F) + 1));
    switch (m[0] >> 4) {
    case 0x8:
        event->setType(MidiEvent::kNoteOff);
        // The release velocity in m[2] is not taken over.
        event->setKey(m[1]);
        break;
    case 0x9:
        // A note on with velocity 0 means note off in MIDI, so it is turned into one here.
        event->setType(m[2] == 0 ? MidiEvent::kNoteOff : MidiEvent::kNoteOn);
        event->setKey(m[1]);
        event->setValue(m[2]);
        break;
    case 0xA:
        event->setType(MidiEvent::kPolyAftertouch);
        event->setKey(m[1]);
        event->setValue(m[2]);
        break;
    case 0xB:
        event->setType(MidiEvent::kControlChange);
        event->setKey(m[1]);
        event->setValue(m[2]);
        break;
    case 0xC:
        event->setType(MidiEvent::kProgramChange);
        event->setValue(m[1]);
        break;
    case 0xD:
        event->setType(MidiEvent::kChannelAftertouch);
        event->setValue(m[1]);
        break;
    default: // 0xE
        event->setType(MidiEvent::kPitchBend);
        event->setKey(m[1]);
        // Fourteen bits, the low seven first: bytes 0x00 and 0x40 give 0x40 << 7 = 8192, the
        // centre of the wheel.
        event->setValue(uint16_t((m[2] << kDataBits) | m[1]));
        break;
    }
    return event;
}

std::shared_ptr<MidiEvent> systemEvent(const uint8_t* m) {
    auto event = std::make_shared<MidiEvent>();
    switch (m[0]) {
    case 0xF2:
        event->setType(MidiEvent::kSongPosition);
        // Put together like the pitch bend: bytes 0x10 and 0x02 give 2 * 128 + 16 = 272.
        event->setPos(uint32_t((m[2] << kDataBits) | m[1]));
        break;
    case 0xF8: event->setType(MidiEvent::kTimingClock); break;
    case 0xFA: event->setType(MidiEvent::kStart); break;
    case 0xFB: event->setType(MidiEvent::kContinue); break;
    // Only 0xFC is left here, since messageLength() gives no length to the other system bytes.
    default: event->setType(MidiEvent::kStop); break;
    }
    return event;
}

std::size_t encodeTimeCode(const MidiEvent& event, MidiIO::Message& m) {
    constexpr uint8_t kFrameRateCode = 1 << 5; // bits 5-6 = 01
    constexpr double kFramesPerMillisecond = 24.0 / 1000.0;
    // pos() holds whole seconds and value() the milliseconds beyond them. 3725 seconds give 1
    // hour, 2 minutes and 5 seconds, and the hour byte becomes 0x01 | 0x20 = 0x21.
    const uint32_t seconds = event.pos();
    const uint32_t hours = seconds / 3600;
    const uint32_t minutes = (seconds - hours * 3600) / 60;
    m = {0xF0, 0x7F, 0x7F, 0x01, 0x01, uint8_t((hours & 0x1F) | kFrameRateCode), uint8_t(minutes),
         uint8_t(seconds % 60), uint8_t(std::lround(event.value() * kFramesPerMillisecond)), 0xF7};
    return 10;
}

/** Calls `fn` with the event on its channel, or a copy on each channel for 126; nothing
    for channel 0. */
template <typename Fn> void forEachOutputChannel(const MidiEvent& event, Fn fn) {
    if (event.channel() == 0) return;
    if (event.channel() != MidiIO::kAnyChannel) {
        fn(event);
        return;
    }
    // One copy is reused for all sixteen channels, so the caller's event stays as it is and `fn`
    // must not keep a reference to what it gets.
    MidiEvent copy = event;
    for (uint8_t channel = 1; channel <= kChannelCount; ++channel) {
        copy.setChannel(channel);
        fn(copy);
    }
}

bool isNote(const MidiEvent& event) {
    return event.type() == MidiEvent::kNoteOn || event.type() == MidiEvent::kNoteOff;
}

} // namespace

/** Keeps queued notices from reaching a MidiIO that is gone. */
struct MidiIO::Lifeline {
    // Held for as long as self is in use, so the destructor cannot clear self in the middle of a
    // delegate call.
    std::mutex mutex;
    MidiIO* self = nullptr; // guarded by mutex
};

MidiIO& MidiIO::sharedInstance() {
    // Asked on each call, so a test can put its own instance in place at any time and return to
    // the real one with null.
    if (MidiIO* replaced = gTestInstance.load(std::memory_order_acquire)) return *replaced;
    static MidiIO* instance = new MidiIO(); // lives for the process
    return *instance;
}

void MidiIO::setSharedInstanceForTesting(MidiIO* instance) {
    gTestInstance.store(instance, std::memory_order_release);
}

MidiIO::MidiIO() : lifeline_(std::make_shared<Lifeline>()) {
    // Needs no lock, as nothing else can know the lifeline yet.
    lifeline_->self = this;
    // Both lists stop growing at kMaxHeldKeys, so adding a key under the semaphore never
    // allocates.
    midiInEvents_.reserve(kMaxHeldKeys);
    midiOutEvents_.reserve(kMaxHeldKeys);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".coreMidiQueue%i", gQueueCounter.fetch_add(1));
    coreMidiQueue_ = std::make_unique<platform::DispatchQueue>(platform::Bundle::main().identifier() + suffix);
    audiobusObserver_ = platform::NotificationCenter::defaultCenter().observe(
        "SNAudiobusConnectionChanged", nullptr,
        [this](const platform::Notification&) { audiobusConnectionStatusChanged(); });
}

MidiIO::~MidiIO() {
    // The sources of new calls go first: the observer, then the delay line, whose callback uses
    // send() on this object.
    audiobusObserver_.reset();
    delayLine_.reset();
    {
        // Waits for a notice that is just calling the delegate; later ones find self null and
        // return.
        std::lock_guard lock(lifeline_->mutex);
        lifeline_->self = nullptr;
    }
    coreMidiClient_.reset(); // waits for a running read proc
    // Queued blocks have captured this, so they must finish before the members go. The client is
    // gone by now, so its read callback adds no more.
    coreMidiQueue_->sync([] {});
}

// Conversions

std::vector<std::shared_ptr<MidiEvent>> MidiIO::convertPacketToEvents(std::span<const uint8_t> bytes) {
    // Bytes 90 3C 64 F8 80 3C give a note on and a clock; the last message needs three bytes but
    // has two, so the parse ends there and the two events are kept.
    std::vector<std::shared_ptr<MidiEvent>> events;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const uint8_t* m = bytes.data() + offset;
        const int length = messageLength(m[0]);
        if (length == 0 || (length > 0 && bytes.size() - offset < std::size_t(length))) break;
        if (length < 0) {
            // Steps over the status byte alone; a negative length must never reach the addition
            // below.
            ++offset;
            continue;
        }
        events.push_back(m[0] < 0xF0 ? channelEvent(m) : systemEvent(m));
        offset += std::size_t(length);
    }
    return events;
}

std::size_t MidiIO::convertEvent(const MidiEvent& event, Message& m) {
    // Returns the count of bytes written to m, where 0 means there is nothing to send. Channel 0
    // gives 0 even for clock and transport messages, which carry no channel themselves.
    if (event.channel() == 0) return 0;
    const uint8_t key = event.key();
    const auto value = uint8_t(event.value());
    switch (event.type()) {
    case MidiEvent::kTimingClock:
    case MidiEvent::kStart:
    case MidiEvent::kContinue:
    case MidiEvent::kStop:
        // Relies on kStart, kContinue and kStop having consecutive values: kStop is two past
        // kStart, which gives 0xFC.
        m[0] = event.type() == MidiEvent::kTimingClock ? 0xF8 : uint8_t(0xFA + event.type() - MidiEvent::kStart);
        return 1;
    case MidiEvent::kSongPosition:
        m[0] = 0xF2;
        m[1] = uint8_t(event.pos() & kDataMask);
        m[2] = uint8_t(event.pos() >> kDataBits);
        return 3;
    case kTimeCodeFullFrame: return encodeTimeCode(event, m);
    default: break;
    }
    switch (event.type()) {
    case MidiEvent::kNoteOn: m = {status(0x90, event), key, value}; return 3;
    // A note off always goes out with velocity 0. The release functions depend on this, because
    // the events they send hold a port in value().
    case MidiEvent::kNoteOff: m = {status(0x80, event), key, 0}; return 3;
    case MidiEvent::kPitchBend:
        // Takes event.value() itself, as the 8-bit `value` above would lose the upper bits: 8192
        // becomes 0x00 and 0x40.
        m = {status(0xE0, event), uint8_t(event.value() & kDataMask), uint8_t(event.value() >> kDataBits)};
        return 3;
    case MidiEvent::kChannelAftertouch: m = {status(0xD0, event), value}; return 2;
    case MidiEvent::kProgramChange: m = {status(0xC0, event), value}; return 2;
    case MidiEvent::kControlChange: m = {status(0xB0, event), key, value}; return 3;
    case MidiEvent::kPolyAftertouch: m = {status(0xA0, event), key, value}; return 3;
    default: return 0;
    }
}

std::vector<uint8_t> MidiIO::getSystemMessageBytes(const MidiEvent& event) {
    switch (event.type()) {
    case MidiEvent::kTimingClock:
    case MidiEvent::kStart:
    case MidiEvent::kContinue:
    case MidiEvent::kStop:
    case MidiEvent::kSongPosition: {
        Message m{};
        MidiEvent masked = event;
        // Keeps the fourteen bits that two data bytes can hold. The largest position is 16383, and
        // 16384 wraps to 0; without this the high byte could reach 0x80 and read as a status byte.
        masked.setPos(event.pos() & ((1u << 2 * kDataBits) - 1));
        masked.setChannel(1); // these bytes carry no channel
        // convertEvent() fills m while the arguments are evaluated, so the vector copies finished
        // bytes.
        return std::vector<uint8_t>(m.begin(), m.begin() + std::ptrdiff_t(convertEvent(masked, m)));
    }
    default: return {};
    }
}

// Connections

void MidiIO::enableConnection(int type) {
    // Setup runs on the main thread, and only until it has succeeded once; later calls just set
    // active_ again, for instance after sleep().
    if (type == kCoreMidi && !support_[kCoreMidi].load())
        platform::runOnMainWithoutDeadlocking([this] { coreMidiInit(); });
    else if (type == kAudiobus && !support_[kAudiobus].load())
        audiobusInit();
    active_.store(true);
}

bool MidiIO::isConnectionActive(int type) const {
    // Index 0 stands for no connection and is refused like one beyond the array.
    return type > 0 && type < int(connections_.size()) && connections_[std::size_t(type)].load();
}

void MidiIO::coreMidiInit() {
    if (support_[kCoreMidi].load()) return;
    platform::Midi& midi = platform::Midi::shared();
    const std::string app = kAppName;
    // The client stays local until both ports exist. An early return destroys it and leaves
    // support_ false, so the next enableConnection() tries again.
    auto client = midi.createClient(app + " " + platform::L("MIDI Client"),
                                    [this](const platform::MidiNotification& n) { coreMidiNotify(n); });
    // Serves the input port and the virtual destination alike. For a connected source the context
    // is the index that scanSources() gave it.
    auto read = [this](const platform::MidiPacketList& packets, std::optional<uint32_t> context) {
        coreMidiInputCallback(packets, context);
    };
    auto out = client->createOutputPort(app + " " + platform::L("MIDI OUT Port"));
    if (!out) return;
    auto in = client->createInputPort(app + " " + platform::L("MIDI IN Port"), read);
    if (!in) return;
    client->createVirtualDestination(app, kVirtualInUniqueId, read);
    client->createVirtualSource(app, kVirtualOutUniqueId);
    // All members have to be set before the scan below, which returns at once without midi_ and
    // the client.
    midi_ = &midi;
    coreMidiPortOut_ = *out;
    coreMidiPortIn_ = *in;
    coreMidiClient_ = std::move(client);
    support_[kCoreMidi].store(true);
    coreMidiScanDevices();
}

void MidiIO::audiobusInit() {
    support_[kAudiobus].store(true);
    if (!audiobus_) audiobus_ = Sonnery::sharedInstance().audiobus();
    if (!audiobus_) return;
    // The callback may be called after this object is gone, so it holds a weak reference and drops
    // the packets once that has expired.
    std::weak_ptr<Lifeline> lifeline = lifeline_;
    audiobus_->initMidi("MidiIn", "MidiIn", "MidiOut", "MidiOut", false,
                        [this, lifeline](const platform::MidiPacketList& packets, uint32_t sourceId) {
                            if (lifeline.expired()) return;
                            for (const platform::MidiPacket& p : packets) {
                                std::vector<uint8_t> bytes(p.bytes.begin(), p.bytes.end());
                                coreMidiQueue_->async([this, bytes = std::move(bytes), sourceId] {
                                    midiInBuffer(bytes, sourceId);
                                });
                            }
                        });
}

void MidiIO::audiobusConnectionStatusChanged() {
    // Without an Audiobus object this stores false. The store must come before the update, which
    // reads it.
    connections_[kAudiobus].store(audiobus_ && audiobus_->isConnectedMidi());
    updateConnectionStatus();
}

void MidiIO::coreMidiNotify(const platform::MidiNotification& notice) {
    using Id = platform::MidiNotificationId;
    // A removed source is disconnected first, and that function scans afterwards by itself. A
    // removed destination needs only the scan.
    if (notice.messageId == Id::ObjectRemoved && notice.childKind == platform::MidiObjectKind::Source)
        coreMidiDisconnectSource(notice.childId);
    else if (notice.messageId == Id::SetupChanged || notice.messageId == Id::ObjectAdded ||
             notice.messageId == Id::ObjectRemoved)
        coreMidiScanDevices();
}

void MidiIO::coreMidiScanDevices() {
    if (!midi_ || !coreMidiClient_) return;
    platform::Midi& midi = *midi_;
    // The old counts are kept to find out below whether a port came or went.
    const uint16_t oldIn = coreMidiInPortCount_.load(), oldOut = coreMidiOutPortCount_.load();
    const uint32_t destinations = midi.destinationCount();
    coreMidiOutPortCount_.store(uint16_t(destinations));
    for (uint32_t i = 0; i < destinations; ++i) {
        const auto id = midi.destinationId(i);
        // The app's own destination is remembered by its index, so that sending to any port can
        // leave it out.
        if (id && (*id == kVirtualInUniqueId || *id == kVirtualOutUniqueId))
            virtualMidiOutPortIndex_.store(uint16_t(i));
    }
    scanSources(midi);
    const bool usable = coreMidiInPortCount_.load() > 0 || coreMidiOutPortCount_.load() > 0;
    // Stored before updateConnectionStatus(), which derives hasConnection_ from it.
    connections_[kCoreMidi].store(usable);
    if (oldIn != coreMidiInPortCount_.load() || oldOut != coreMidiOutPortCount_.load()) {
        // The keys must be released before the status is renewed. When the last port has gone, the
        // update clears hasConnection_, and releaseMidiInKeys() would then return without ending
        // the held notes.
        releaseMidiInKeys();
        updateConnectionStatus();
    }
    platform::NotificationCenter::defaultCenter().post("midiInputChanged");
}

void MidiIO::scanSources(platform::Midi& midi) {
    const uint32_t sources = midi.sourceCount();
    coreMidiInPortCount_.store(uint16_t(sources));
    for (uint32_t i = 0; i < sources; ++i) {
        const auto source = midi.source(i);
        if (!source || source->isPrivate) continue;
        // The app's own endpoints are not connected, or it would receive what it sends itself.
        if (source->uniqueId == kVirtualInUniqueId || source->uniqueId == kVirtualOutUniqueId) {
            virtualMidiInPortIndex_.store(uint16_t(i));
            continue;
        }
        // A known source is disconnected and connected again, because its index i may have moved
        // and the connection carries that index as its port number.
        if (coreMidiSourceIds_.erase(source->uniqueId))
            coreMidiClient_->disconnectSource(coreMidiPortIn_, source->uniqueId);
        // Only a source that did connect is remembered, so the set holds what a later scan has to
        // disconnect.
        if (coreMidiClient_->connectSource(coreMidiPortIn_, source->uniqueId, i) == platform::MidiStatus::Ok)
            coreMidiSourceIds_.insert(source->uniqueId);
    }
}

void MidiIO::coreMidiDisconnectSource(platform::MidiUniqueId source) {
    // scanSources() never connects these two, so there is nothing to undo.
    if (source == kVirtualInUniqueId || source == kVirtualOutUniqueId) return;
    {
        platform::SemaphoreGuard guard(coreMidiLock_);
        coreMidiSourceIds_.erase(source);
        coreMidiClient_->disconnectSource(coreMidiPortIn_, source);
        releaseMidiInKeys();
    }
    // The indexes of the remaining sources may have shifted, so counts and connections are
    // renewed.
    coreMidiScanDevices();
}

void MidiIO::updateConnectionStatus() {
    // Audiobus alone is enough; Core MIDI counts only with at least one port in either direction.
    hasConnection_.store(connections_[kAudiobus].load() ||
                         (connections_[kCoreMidi].load() &&
                          (coreMidiInPortCount_.load() > 0 || coreMidiOutPortCount_.load() > 0)));
    if (!delegate_.load()) return;
    std::weak_ptr<Lifeline> lifeline = lifeline_;
    // The delegate is told on a global queue, so the caller does not wait for it. The block takes
    // only the weak lifeline, since it may run after this object is gone.
    platform::DispatchQueue::global(platform::QueuePriority::Default).async([lifeline] {
        auto life = lifeline.lock();
        if (!life) return;
        std::lock_guard lock(life->mutex);
        if (!life->self) return;
        // The delegate is read again, as it may have changed since the block was queued.
        if (MidiIODelegate* d = life->self->delegate_.load()) d->midiConnectionChanged();
    });
}

// Settings

void MidiIO::setMidiInEnabled(bool enabled) {
    // Must come before the flag is cleared, because releaseMidiInKeys() returns at once when input
    // is off.
    if (!enabled && midiInEnabled_.load()) releaseMidiInKeys();
    midiInEnabled_.store(enabled);
}

void MidiIO::setMidiOutDelay(float seconds) {
    // The line is made at the first positive delay and then kept. With a delay of 0, midiOut()
    // passes it by and sends directly.
    if (seconds > 0.0f && !delayLine_) {
        delayLine_ = std::make_unique<MidiOutDelayLine>([this](const MidiEvent& e, uint8_t port) { send(e, port); });
        // midiOut() reads this atomic pointer instead of the unique_ptr, so it sees either null or
        // a finished line.
        delayLineReady_.store(delayLine_.get());
    }
    midiOutDelay_.store(seconds);
}

void MidiIO::setMidiOutEnabled(bool enabled) {
    // As with the input, the stop has to go out while output still counts as enabled.
    if (!enabled && midiOutEnabled_.load()) sendMidiStop();
    midiOutEnabled_.store(enabled);
}

// Output

void MidiIO::midiOut(const MidiEvent& event, uint8_t port) {
    if (!active_.load() || !hasConnection_.load() || !midiOutEnabled_.load()) return;
    const float delay = midiOutDelay_.load();
    MidiOutDelayLine* delayLine = delayLineReady_.load();
    if (delay > 0.0f && delayLine) {
        constexpr double kNanosPerSecond = 1e9;
        // The delay is added in nanoseconds: 0.25 seconds puts the event 250,000,000 after now.
        delayLine->push(platform::hostTime() + uint64_t(double(delay) * kNanosPerSecond), event, port);
    } else {
        send(event, port);
    }
    // A delayed note is recorded when it is queued, so a release that comes before it sounds still
    // finds it. That release passes through midiOut() too and gets the delay in force then.
    if (isNote(event)) trackOutputKey(event, port);
}

void MidiIO::send(const MidiEvent& event, uint8_t port) {
    // Audiobus has a port number of its own, and kNoPort drops the event. Every other number goes
    // to Core MIDI.
    if (port == kAudiobusPort) {
        if (connections_[kAudiobus].load()) audiobusOutput(event);
    } else if (port != kNoPort) {
        if (connections_[kCoreMidi].load()) coreMidiOutput(event, port);
    }
}

void MidiIO::coreMidiOutput(const MidiEvent& event, uint8_t port) {
    forEachOutputChannel(event, [&](const MidiEvent& e) {
        Message m{};
        // An event that cannot be converted gives an empty span, which coreMidiSendPacket()
        // ignores.
        coreMidiSendPacket(std::span<const uint8_t>(m.data(), convertEvent(e, m)), port);
    });
}

void MidiIO::audiobusOutput(const MidiEvent& event) {
    forEachOutputChannel(event, [&](const MidiEvent& e) {
        Message m{};
        audiobusSendPacket(std::span<const uint8_t>(m.data(), convertEvent(e, m)));
    });
}

void MidiIO::coreMidiSendPacket(std::span<const uint8_t> bytes, uint8_t port) {
    if (coreMidiOutPortCount_.load() == 0 || bytes.empty() || port == kNoPort || !coreMidiClient_) return;
    platform::SemaphoreGuard guard(coreMidiLock_);
    // The packet list is built on the stack, so sending needs no heap memory for it.
    std::array<uint8_t, kSendBufferBytes> storage;
    const uint16_t ownDestination = virtualMidiOutPortIndex_.load();
    if (port == kVirtualPort || port == ownDestination) {
        platform::MidiPacketListBuilder builder(storage);
        builder.add(platform::hostTime(), bytes);
        // received() hands the bytes out through the app's virtual source, for whoever listens to
        // it. The packet is stamped with the current host time.
        coreMidiClient_->received(kVirtualOutUniqueId, builder.list());
        return;
    }
    platform::MidiPacketListBuilder builder(storage);
    // In Core MIDI a time stamp of 0 means now.
    builder.add(0, bytes);
    const auto sendTo = [&](uint32_t index) {
        // A destination that has vanished since the last scan gives no id and is passed over.
        if (auto id = midi_->destinationId(index)) coreMidiClient_->send(coreMidiPortOut_, *id, builder.list());
    };
    if (port != kAnyPort) {
        sendTo(port);
        return;
    }
    // Any port means each destination but the app's own, which would bring the event back as
    // input.
    const uint16_t count = coreMidiOutPortCount_.load();
    for (uint32_t i = 0; i < count; ++i)
        if (i != ownDestination) sendTo(i);
}

void MidiIO::audiobusSendPacket(std::span<const uint8_t> bytes) {
    if (bytes.empty() || !audiobus_) return;
    std::array<uint8_t, kSendBufferBytes> storage;
    platform::MidiPacketListBuilder builder(storage);
    builder.add(platform::hostTime(), bytes);
    audiobus_->sendMidi(builder.list());
}

void MidiIO::trackOutputKey(const MidiEvent& event, uint8_t port) {
    // The record leaves out the velocity and stores the port in value(). The note on and the note
    // off of a key thus build the same record, whatever their velocities, and the erase finds it.
    MidiEvent record;
    record.setType(MidiEvent::kNoteOn);
    record.setKey(event.key());
    record.setIdNumber(event.idNumber());
    record.setChannel(event.channel());
    record.setValue(port);
    platform::SemaphoreGuard guard(midiOutLock_);
    if (event.type() == MidiEvent::kNoteOff)
        std::erase(midiOutEvents_, record);
    else if (midiOutEvents_.size() < kMaxHeldKeys)
        midiOutEvents_.push_back(record);
}

std::vector<MidiEvent> MidiIO::heldOutputKeys() const {
    // Returns a copy, so that callers can go on to midiOut(), which takes midiOutLock_ itself in
    // trackOutputKey().
    platform::SemaphoreGuard guard(midiOutLock_);
    return midiOutEvents_;
}

void MidiIO::releaseMidiOutKeysOnChannel(uint8_t channel, uint8_t port) {
    if (!hasConnection_.load() || !midiOutEnabled_.load()) return;
    // A wildcard on either side matches: a key held on port 2 fits a wanted 2 or kAnyPort, but not
    // 3.
    const auto matches = [](uint32_t held, uint32_t wanted) {
        return wanted == kAnyPort || held == kAnyPort || held == wanted;
    };
    for (MidiEvent off : heldOutputKeys()) {
        if (!matches(off.channel(), channel) || !matches(off.value(), port)) continue;
        off.setType(MidiEvent::kNoteOff);
        // value() is the port that trackOutputKey() stored. midiOut() also takes the key off the
        // list, which is why the loop walks a copy.
        midiOut(off, uint8_t(off.value()));
    }
}

void MidiIO::releaseMidiOutKeys() {
    if (!hasConnection_.load() || !midiOutEnabled_.load()) return;
    for (MidiEvent off : heldOutputKeys()) {
        off.setType(MidiEvent::kNoteOff);
        midiOut(off, uint8_t(off.value()));
    }
    platform::SemaphoreGuard guard(midiOutLock_);
    // midiOut() has already erased the keys it released; this drops the ones it left, as it does
    // while active_ is false.
    midiOutEvents_.clear();
}

void MidiIO::sendMidiStop() {
    if (!hasConnection_.load() || !midiOutEnabled_.load()) return;
    for (uint8_t n = 0; n < kChannelCount; ++n) {
        // Goes straight to the transports, past the delay line, so the sound stops at once. With
        // three destinations and only Core MIDI connected that is 16 * (3 + 1) = 64 packets.
        const uint8_t bytes[] = {uint8_t(0xB0 + n), kAllSoundOff, 0};
        if (connections_[kAudiobus].load()) audiobusSendPacket(bytes);
        if (!connections_[kCoreMidi].load()) continue;
        const uint16_t count = coreMidiOutPortCount_.load();
        for (uint32_t i = 0; i < count; ++i)
            coreMidiSendPacket(bytes, uint8_t(i));
        coreMidiSendPacket(bytes, kVirtualPort);
    }
}

// Input

void MidiIO::coreMidiInputCallback(const platform::MidiPacketList& packets, std::optional<uint32_t> context) {
    // Packets to the virtual destination carry no context and are counted as coming from
    // kVirtualPort.
    const uint32_t port = context ? *context : kVirtualPort;
    // The walk yields only packets that lie inside the list, each with its full length.
    for (const platform::MidiPacket& p : packets) {
        // The block runs later, when the packet list may no longer exist, so it takes a copy of
        // the bytes.
        std::vector<uint8_t> bytes(p.bytes.begin(), p.bytes.end());
        coreMidiQueue_->async([this, bytes = std::move(bytes), port] { midiInBuffer(bytes, port); });
    }
}

void MidiIO::midiInBuffer(std::span<const uint8_t> bytes, uint32_t port) {
    for (const auto& event : convertPacketToEvents(bytes))
        midiIn(event, port);
}

void MidiIO::midiIn(const std::shared_ptr<MidiEvent>& event, uint32_t port) {
    if (!event || !midiInEnabled_.load() || !active_.load() || event->channel() > kChannelCount) return;
    // Changes the shared event itself, so the delegate sees a note off as well.
    if (event->type() == MidiEvent::kNoteOn && event->value() == 0) event->setType(MidiEvent::kNoteOff);
    // Copied before the delegate gets the event, so nothing done to it there alters the record.
    // Fixed type and value let the note off build the same record as its note on.
    MidiEvent record = *event;
    record.setType(MidiEvent::kNoteOn);
    record.setIdNumber(port);
    record.setValue(0);
    // Called without midiInLock_, so the delegate may ask isInputKeyDown() from here. The list
    // changes only afterwards, so a new key is not yet counted during the call.
    if (MidiIODelegate* d = delegate_.load()) d->midiInput(event, port);
    if (!isNote(*event)) return;
    platform::SemaphoreGuard guard(midiInLock_);
    if (event->type() == MidiEvent::kNoteOff)
        std::erase(midiInEvents_, record);
    else if (midiInEvents_.size() < kMaxHeldKeys)
        midiInEvents_.push_back(record);
}

uint32_t MidiIO::isInputKeyDown(uint8_t key, uint8_t velocity, uint8_t channel, uint32_t port) const {
    platform::SemaphoreGuard guard(midiInLock_);
    // Counts matches instead of stopping at the first: a key held on two ports gives 2 for
    // kAnyPort.
    return uint32_t(std::count_if(midiInEvents_.begin(), midiInEvents_.end(), [&](const MidiEvent& held) {
        return held.key() == key && (velocity == kAnyVelocity || held.value() == velocity) &&
               (channel == kAnyChannel || held.channel() == channel) &&
               (port == kAnyPort || held.idNumber() == port);
    }));
}

void MidiIO::releaseMidiInKeys() {
    if (!hasConnection_.load() || !midiInEnabled_.load()) return;
    std::vector<MidiEvent> held;
    {
        // The list is copied and the lock let go, as the delegate is called for each key and may
        // come back for midiInLock_.
        platform::SemaphoreGuard guard(midiInLock_);
        held = midiInEvents_;
    }
    MidiIODelegate* d = delegate_.load();
    for (const MidiEvent& key : held) {
        auto off = std::make_shared<MidiEvent>(key);
        off->setType(MidiEvent::kNoteOff);
        // idNumber() is the port that midiIn() stored, so the note off arrives from where the note
        // on came. Without a delegate the list is just cleared.
        if (d) d->midiInput(off, key.idNumber());
    }
    platform::SemaphoreGuard guard(midiInLock_);
    midiInEvents_.clear();
}

void MidiIO::waitForQueuedInput() {
    // The empty block runs after the packets queued before it, so on return those have been
    // handled.
    coreMidiQueue_->sync([] {});
}

// Lifecycle

void MidiIO::midiPanic() {
    // Both transports are silenced first; then the held keys are ended one by one, for receivers
    // that ignore the controller message. The restart comes last so that all of this goes out
    // before it.
    sendMidiStop();
    releaseMidiInKeys();
    releaseMidiOutKeys();
    if (connections_[kCoreMidi].load() && midi_) midi_->restart();
}

void MidiIO::sleep() {
    sendMidiStop();
    releaseMidiInKeys();
    releaseMidiOutKeys();
    // Has to come last: midiOut() drops everything while active_ is false, the note offs above
    // included.
    active_.store(false);
}

void MidiIO::wakeup() {
    // Set before the restart, so that input arriving right after it is not dropped.
    active_.store(true);
    if (support_[kCoreMidi].load() && midi_) midi_->restart();
}

// Port names

bool MidiIO::isOwnEndpoint(const platform::MidiEndpoint& e) const {
    return e.uniqueId == kVirtualInUniqueId || e.uniqueId == kVirtualOutUniqueId ||
           e.displayName == kAppName || e.isPrivate;
}

std::vector<platform::MidiEndpoint> MidiIO::listedEndpoints(bool input) const {
    std::vector<platform::MidiEndpoint> list;
    if (!midi_) return list;
    // The system gives no end here; the first index without an endpoint ends the walk. Own and
    // private endpoints are left out, so a position in this list is not a port number.
    for (uint32_t i = 0;; ++i) {
        auto e = input ? midi_->source(i) : midi_->destination(i);
        if (!e) break;
        if (!isOwnEndpoint(*e)) list.push_back(std::move(*e));
    }
    return list;
}

uint8_t MidiIO::getCoreMidiPortIdOfName(const std::string& name, bool input) const {
    if (!connections_[kCoreMidi].load() || !midi_) return kNoPort;
    // Walks the system's indexes rather than listedEndpoints(), because the result is used as a
    // port number. Stopping before kNoPort keeps a found index apart from "none"; of equal names
    // the first wins.
    for (uint32_t i = 0; i < kNoPort; ++i) {
        auto e = input ? midi_->source(i) : midi_->destination(i);
        if (!e) break;
        if (e->displayName == name) return uint8_t(i);
    }
    return kNoPort;
}

uint32_t MidiIO::getAudiobusInputPortIdOfName(const std::string& name) const {
    if (!connections_[kAudiobus].load() || !audiobus_) return kNoPort;
    return audiobus_->getIdOfMidiInputPortNamed(name);
}

std::string MidiIO::getNameOfPort(uint32_t port, bool input) const {
    constexpr uint32_t kNamedPorts = 16;
    // The app's own ports have no name to show, and neither has kNoPort.
    if (port == kNoPort || port == virtualMidiInPortIndex_.load() || port == virtualMidiOutPortIndex_.load())
        return {};
    if (connections_[kAudiobus].load() && audiobus_) return audiobus_->getMidiInputPortName(port);
    if (port >= kNamedPorts || !connections_[kCoreMidi].load() || !midi_) return {};
    auto e = input ? midi_->source(port) : midi_->destination(port);
    return e ? e->displayName : std::string();
}

std::optional<std::vector<std::string>> MidiIO::getCoreMidiPortNames(bool input, bool fullInfo) const {
    if (!connections_[kCoreMidi].load()) return std::nullopt;
    std::vector<std::string> names;
    for (const platform::MidiEndpoint& e : listedEndpoints(input)) {
        std::string name = e.displayName;
        if (fullInfo) {
            // Three numbers of at most eight hex digits with their separators take 33 characters
            // and the end mark, so 64 are enough.
            char info[64];
            std::snprintf(info, sizeof info, " : %X : %X : %X", unsigned(e.uniqueId), unsigned(e.deviceId),
                          unsigned(e.usbVendorProduct.value_or(0)));
            name += " : " + e.name + " : " + (e.manufacturer.empty() ? "?" : e.manufacturer) + " : " +
                    (e.model.empty() ? "?" : e.model) + info;
        }
        names.push_back(std::move(name));
    }
    // No names and no connection give the same answer, so callers never get an empty list.
    if (names.empty()) return std::nullopt;
    return names;
}

std::optional<std::vector<std::string>> MidiIO::getPortVendorIDs(bool input) const {
    std::vector<std::string> ids;
    for (const platform::MidiEndpoint& e : listedEndpoints(input)) {
        // Endpoints without a USB number are left out, so these entries do not line up with those
        // of getCoreMidiPortNames().
        if (!e.usbVendorProduct) continue;
        char id[16];
        std::snprintf(id, sizeof id, "%X", unsigned(*e.usbVendorProduct));
        ids.push_back(id);
    }
    if (ids.empty()) return std::nullopt;
    return ids;
}

} // namespace tonaro
