#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "Model/Project/MidiEvent.h"
#include "platform/Dispatch.h"
#include "platform/MidiTypes.h"
#include "platform/NotificationCenter.h"
#include "platform/Sync.h"

namespace platform {
class Midi;
class MidiClient;
} // namespace platform

namespace tonaro {

class MidiIODelegate;
class MidiOutDelayLine;
class SNAudioBus;

/** The app's MIDI port to the outside: CoreMIDI (a client with an input and an output
    port, a virtual source and destination named "Tonaro") and the routing connection's
    MIDI ports. Converts between MidiEvent and MIDI bytes, hands input to its delegate on
    a serial queue, sends events to numbered ports (0..n-1 a source or destination index,
    126 every destination, 127 the virtual source, 254 the routing sender, 255 none) with
    an optional delay, tracks the keys held on input and output and follows device changes.
    The send path (midiOut) allocates nothing and takes only coreMidiLock and midiOutLock,
    so the playback thread sends clock through it; delayed output waits in a delay line. */
class MidiIO {
public:
    // Port and channel numbers
    static constexpr uint8_t kAnyPort = 126;
    static constexpr uint8_t kVirtualPort = 127;
    static constexpr uint8_t kAudiobusPort = 254;
    static constexpr uint8_t kNoPort = 255;
    static constexpr uint8_t kAnyChannel = 126;
    static constexpr uint8_t kAnyVelocity = 255;
    /** Connection types. */
    static constexpr int kCoreMidi = 1;
    static constexpr int kAudiobus = 2;
    /** Unique ids of the app's virtual destination and source. */
    static constexpr platform::MidiUniqueId kVirtualInUniqueId = 1636270;
    static constexpr platform::MidiUniqueId kVirtualOutUniqueId = 1636271;
    /** Event type of a time code full frame (pos seconds, value milliseconds). */
    static constexpr int32_t kTimeCodeFullFrame = 11;
    /** The longest message the encoder writes. */
    static constexpr std::size_t kMaxMessageBytes = 10;
    using Message = std::array<uint8_t, kMaxMessageBytes>;
    /** Held keys kept per direction; more are not tracked. */
    static constexpr std::size_t kMaxHeldKeys = 2048;

    MidiIO();
    /** Removes the CoreMIDI client and waits for queued input. */
    virtual ~MidiIO();
    MidiIO(const MidiIO&) = delete;
    MidiIO& operator=(const MidiIO&) = delete;

    static MidiIO& sharedInstance();
    /** Tests: `instance` answers sharedInstance() until this is called with nullptr. */
    static void setSharedInstanceForTesting(MidiIO* instance);

    // Conversions

    /** Parses MIDI bytes into events: channel voice messages, song position, clock,
        start, continue, stop; 0xF3, 0xF6, 0xF7, 0xFE, 0xFF are skipped; anything else
        (a data byte, system exclusive, other system messages) or a message cut short by
        the end of the bytes ends the parse. */
    static std::vector<std::shared_ptr<MidiEvent>> convertPacketToEvents(std::span<const uint8_t> bytes);
    /** Audio thread. Encodes an event into `message`; answers its length, 0 for channel 0
        or a type without bytes. */
    static std::size_t convertEvent(const MidiEvent& event, Message& message);
    /** The bytes of a clock (F8), start (FA), continue (FB), stop (FC) or song position
        (F2, then the 14-bit position in sixteenths, low 7 bits first); empty for other types. */
    static std::vector<uint8_t> getSystemMessageBytes(const MidiEvent& event);

    // Connections (main thread)

    /** Sets a connection type up once and makes MIDI active. */
    void enableConnection(int type);
    bool isConnectionActive(int type) const;
    /** The routing connection whose MIDI ports are used; the engine's when not set. */
    void setAudiobus(SNAudioBus* audiobus) { audiobus_ = audiobus; }
    /** Follows "SNAudiobusConnectionChanged". */
    void audiobusConnectionStatusChanged();
    bool active() const { return active_.load(); }
    /** Some output is connected. */
    virtual bool hasConnection() const { return hasConnection_.load(); }
    uint16_t coreMidiInPortCount() const { return coreMidiInPortCount_.load(); }
    uint16_t coreMidiOutPortCount() const { return coreMidiOutPortCount_.load(); }
    MidiIODelegate* delegate() const { return delegate_.load(); }
    void setDelegate(MidiIODelegate* delegate) { delegate_.store(delegate); }

    // Settings

    bool midiInEnabled() const { return midiInEnabled_.load(); }
    /** Turning input off first releases the held input keys. */
    void setMidiInEnabled(bool enabled);
    bool midiOutEnabled() const { return midiOutEnabled_.load(); }
    /** Turning output off first sends all-sound-off. */
    void setMidiOutEnabled(bool enabled);
    /** Seconds by which every output is delayed; 0 sends at once. */
    float midiOutDelay() const { return midiOutDelay_.load(); }
    void setMidiOutDelay(float seconds);

    // Output

    /** Sends one event to a port (with the delay) and tracks note-ons and note-offs as
        held output keys; nothing unless active, connected and enabled. */
    virtual void midiOut(const MidiEvent& event, uint8_t port);
    /** Releases the held output keys on a channel and port (126: any; a record of 126
        matches any). */
    void releaseMidiOutKeysOnChannel(uint8_t channel, uint8_t port);
    /** Sends every held output key's note-off to its port and forgets them. */
    virtual void releaseMidiOutKeys();
    /** All-sound-off on every channel of every port. */
    void sendMidiStop();

    // Input

    /** Parses bytes and delivers each event with midiIn. */
    void midiInBuffer(std::span<const uint8_t> bytes, uint32_t port);
    /** Delivers one input event to the delegate and tracks held input keys. */
    void midiIn(const std::shared_ptr<MidiEvent>& event, uint32_t port);
    /** Held input keys matching a key and velocity (255 any), channel and port (126 any). */
    uint32_t isInputKeyDown(uint8_t key, uint8_t velocity, uint8_t channel, uint32_t port) const;
    /** Hands a note-off for every held input key to the delegate and forgets them. */
    virtual void releaseMidiInKeys();

    // Lifecycle

    /** All-sound-off, releases, then a rescan of the devices. */
    virtual void midiPanic();
    /** All-sound-off, releases, inactive. */
    void sleep();
    /** Active again; rescans the devices when CoreMIDI is set up. */
    void wakeup();

    // Port names (main thread)

    /** Index of the first source (input) or destination with that display name; 255 when
        none or CoreMIDI is not usable. */
    uint8_t getCoreMidiPortIdOfName(const std::string& name, bool input) const;
    /** The routing connection's id of its MIDI source with that name; 255 when none. */
    uint32_t getAudiobusInputPortIdOfName(const std::string& name) const;
    std::string getNameOfPort(uint32_t port, bool input) const;
    /** Display names of the sources or destinations other than the app's own and private
        ones, with full as "name : name : manufacturer : model : id : device : usb";
        nothing when empty or CoreMIDI is not usable. */
    std::optional<std::vector<std::string>> getCoreMidiPortNames(bool input, bool fullInfo) const;
    /** "%X" of the USB vendor-product number of every endpoint that has one. */
    std::optional<std::vector<std::string>> getPortVendorIDs(bool input) const;

    /** Tests: runs queued input before returning. */
    void waitForQueuedInput();

private:
    struct Lifeline;

    void coreMidiInit();
    void audiobusInit();
    void coreMidiNotify(const platform::MidiNotification& notice);
    void coreMidiInputCallback(const platform::MidiPacketList& packets, std::optional<uint32_t> context);
    void coreMidiScanDevices();
    void scanSources(platform::Midi& midi);
    void coreMidiDisconnectSource(platform::MidiUniqueId source);
    void updateConnectionStatus();

    void send(const MidiEvent& event, uint8_t port);
    void coreMidiOutput(const MidiEvent& event, uint8_t port);
    void audiobusOutput(const MidiEvent& event);
    void coreMidiSendPacket(std::span<const uint8_t> bytes, uint8_t port);
    void audiobusSendPacket(std::span<const uint8_t> bytes);
    void trackOutputKey(const MidiEvent& event, uint8_t port);
    std::vector<MidiEvent> heldOutputKeys() const;
    bool isOwnEndpoint(const platform::MidiEndpoint& endpoint) const;
    std::vector<platform::MidiEndpoint> listedEndpoints(bool input) const;

    std::atomic<MidiIODelegate*> delegate_{nullptr};
    std::atomic<bool> active_{false};
    std::array<std::atomic<bool>, 3> support_{};     // per connection type: set up
    std::array<std::atomic<bool>, 3> connections_{}; // per connection type: usable
    std::atomic<bool> hasConnection_{false};
    std::atomic<bool> midiInEnabled_{false};
    std::vector<MidiEvent> midiInEvents_; // guarded by midiInLock_; capacity kMaxHeldKeys
    mutable platform::Semaphore midiInLock_{1};
    std::atomic<bool> midiOutEnabled_{false};
    std::vector<MidiEvent> midiOutEvents_; // guarded by midiOutLock_; capacity kMaxHeldKeys
    mutable platform::Semaphore midiOutLock_{1};
    std::atomic<float> midiOutDelay_{0.0f};
    std::unique_ptr<MidiOutDelayLine> delayLine_;    // made by the first delay set
    std::atomic<MidiOutDelayLine*> delayLineReady_{nullptr};
    platform::Midi* midi_ = nullptr; // the system CoreMIDI was set up on
    std::unique_ptr<platform::MidiClient> coreMidiClient_;
    platform::MidiPortId coreMidiPortIn_ = 0;
    platform::MidiPortId coreMidiPortOut_ = 0;
    std::atomic<uint16_t> virtualMidiInPortIndex_{kVirtualPort};
    std::atomic<uint16_t> virtualMidiOutPortIndex_{kVirtualPort};
    std::atomic<uint16_t> coreMidiInPortCount_{0};
    std::atomic<uint16_t> coreMidiOutPortCount_{0};
    std::set<platform::MidiUniqueId> coreMidiSourceIds_; // main thread, under coreMidiLock_ to disconnect
    std::unique_ptr<platform::DispatchQueue> coreMidiQueue_;
    platform::Semaphore coreMidiLock_{1}; // serialises sending with disconnecting
    SNAudioBus* audiobus_ = nullptr;
    std::shared_ptr<Lifeline> lifeline_; // queued notices reach only a living MidiIO
    platform::ObserverToken audiobusObserver_;
};

} // namespace tonaro
