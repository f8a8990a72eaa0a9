#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Sonnery/SNRenderScratch.h"
#include "platform/AudioTypes.h"
#include "platform/MidiPacketList.h"
#include "platform/NotificationCenter.h"

namespace platform {
class RoutingAudioReceiverPort;
class RoutingAudioSenderPort;
class RoutingController;
class RoutingMidiReceiverPort;
class RoutingMidiSenderPort;
class RoutingObservable;
class RoutingSource;
class RoutingTrigger;
struct AudioComponentDescription;
struct Image;
} // namespace platform

namespace tonaro {

/** One audio source tracked by the routing wrapper. The main thread fills a free entry and
    marks a vanished source; the audio input thread lets go of a marked entry; the main
    thread then releases the source. The source is retained while the entry holds it. */
struct SNAudiobusPortEntry {
    enum State : int { kFree = 0, kHeld, kPendingRemoval, kReleased };
    std::shared_ptr<platform::RoutingSource> port; // written by the main thread in kFree and kReleased only
    std::atomic<int> state{kFree};
    /** The source's id (hash of its title), kept current by the main thread. */
    std::atomic<uint32_t> id{0};
};

/** The app's wrapper around the inter-app routing client: registers the app, makes its
    audio and MIDI ports and transport triggers, keeps the connection state as flags the
    audio threads read, feeds each connected source into the engine as input type 1 and
    sends the engine's output. Every call does nothing (or answers false, 0, empty) until
    registered. The calls other objects make are virtual so that tests can replace it. */
class SNAudioBus {
public:
    static constexpr size_t kMaxSources = 30;

    SNAudioBus();
    virtual ~SNAudioBus();
    SNAudioBus(const SNAudioBus&) = delete;
    SNAudioBus& operator=(const SNAudioBus&) = delete;

    /** The four-character code of a manufacturer text ("abcd" gives 0x61626364). */
    static uint32_t manufacturerCode(const std::string& text);

    // Registration (main thread; callers elsewhere wait for it)

    /** Registers with the key; nothing when already registered or the key is refused.
        buttons: 0 none, 1 rewind and play, 2 also record. */
    void initAudio(const std::string& key, const std::string& manufacturer, int buttons, const std::string& inPortName,
                   const std::string& inPortTitle, const std::string& outPortName, const std::string& outPortTitle);
    /** Packets from a routing source, with the source's unique id. */
    using MidiInputBlock = std::function<void(const platform::MidiPacketList& packets, uint32_t sourceId)>;
    /** Creates the MIDI receiver and sender ports (single instance only). */
    virtual void initMidi(const std::string& inPortName, const std::string& inPortTitle, const std::string& outPortName,
                          const std::string& outPortTitle, bool multiInstanceInput, MidiInputBlock inputBlock);
    /** Rereads the connection state and the receiver port's sources. */
    void connectionsChangedNotification();
    void startNetworkCommunications();

    // Audio threads

    /** Audio thread. Each tracked source's block to the engine as input type 1. */
    virtual void receiveInput(uint32_t frames, const platform::AudioTimeStamp* timeStamp);
    /** Audio thread. Sends the engine's output (mono duplicated to both channels). */
    virtual void output(platform::AudioBufferList* buffers, uint32_t frames, const platform::AudioTimeStamp* timeStamp);

    // Settings

    virtual void setSampleRate(float rate);
    float sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
    bool autoMonitoring() const { return autoMonitoring_.load(std::memory_order_relaxed); }
    void setAutoMonitoring(bool on);
    void setConnectionPanelPosition(int position);
    /** Only while connected through the routing app. */
    void setRecButtonState(int state);
    void setPlayButtonState(int state);
    void setRewindButtonState(int state);
    void addTrigger(std::shared_ptr<platform::RoutingTrigger> trigger);
    void removeTrigger(const std::shared_ptr<platform::RoutingTrigger>& trigger);
    /** Sends packets through the MIDI sender port. */
    virtual void sendMidi(const platform::MidiPacketList& packets);
    /** Main thread. Brings a source's app to the front. */
    void openApp(uint32_t portId);

    // State (any thread)

    bool isInitialized() const;
    bool isAudiobusAppRunning() const;
    /** Connected through the routing app (keeps the engine from idling). */
    virtual bool isConnected() { return audiobusConnected_.load(std::memory_order_relaxed); }
    virtual bool isConnectedMidi() { return midiConnected_.load(std::memory_order_relaxed); }
    /** The app sends to another app only. */
    virtual bool isConnectedAsInterAppNode() { return iaaConnected_.load() && !audiobusConnected_.load(); }
    bool isConnectedAsInputSlot() const { return audiobusConnected_.load() && senderConnected_.load(); }
    /** The hardware input feeds a routing output slot. */
    virtual bool isConnectedAsOutputSlot() { return audiobusConnected_.load() && receiverConnected_.load(); }
    /** The sender port feeds the app's own receiver port. */
    virtual bool isConnectedToSelf() { return connectedToSelf_.load(std::memory_order_relaxed); }
    virtual bool isHardwareOutputMuted() {
        return audiobusConnected_.load() && senderMuted_.load() && !connectedToSelf_.load();
    }
    /** The app plays what it sends to the MIDI output itself. */
    virtual bool localOn() { return localOn_.load(std::memory_order_relaxed); }
    /** The app's own output is muted. */
    virtual bool localMute() { return localMute_.load(std::memory_order_relaxed); }
    /** One of the routing app's own hidden inter-app ports. */
    bool isIAAPortFromAudiobus(const platform::AudioComponentDescription& description) const;

    // Sources

    size_t getAudioInputCount() const;
    /** djb2 hash of the title; 0 for an empty title or none. */
    static uint32_t getIdOfPort(const platform::RoutingSource* source);
    /** The title, else the plain title; empty when both are. */
    static std::string getNameOfPort(const platform::RoutingSource* source);
    /** Main thread. Non-zero ids of the receiver port's sources; empty unless connected. */
    virtual std::vector<uint32_t> getAudioInputPortIds();
    std::vector<std::string> getAudioInputPortNames();
    /** A source has the id; false for 0. */
    virtual bool isAudioInputPortConnected(uint32_t portId);
    /** Main thread. Empty or null unless a source has the id. */
    std::shared_ptr<const platform::Image> getAudioInputPortIcon(uint32_t portId);
    virtual std::string getAudioInputPortName(uint32_t portId);
    virtual std::vector<uint32_t> getMidiInputPortIds();
    std::vector<std::string> getMidiInputPortNames();
    /** The id is among the MIDI inputs; false for 0. */
    virtual bool isMidiInputPortConnected(uint32_t portId);
    virtual std::string getMidiInputPortName(uint32_t portId);
    /** 0 when the name is empty or absent. */
    virtual uint32_t getIdOfMidiInputPortNamed(const std::string& name);

    /** The source table (tests). */
    const std::array<SNAudiobusPortEntry, kMaxSources>& audioInputSources() const { return audioInputSources_; }

private:
    static constexpr uint32_t kChannels = 2;

    void registerOnMain(const std::string& key, const std::string& manufacturer, int buttons,
                        const std::string& inPortName, const std::string& inPortTitle, const std::string& outPortName,
                        const std::string& outPortTitle);
    void addTriggers(int buttons);
    void releaseFreedEntries();
    void trackNewSources(const std::vector<std::shared_ptr<platform::RoutingSource>>& sources);
    void markVanishedSources(const std::vector<std::shared_ptr<platform::RoutingSource>>& sources);
    void observeSource(platform::RoutingSource& source, bool observe);
    void sourceChanged(platform::RoutingObservable& object);
    platform::RoutingSource* connectedSourceWithId(uint32_t portId);
    platform::AudioStreamBasicDescription streamFormat() const;

    std::unique_ptr<platform::RoutingController> controller_;
    std::shared_ptr<platform::RoutingAudioSenderPort> audioOutputPort_;
    std::shared_ptr<platform::RoutingAudioReceiverPort> audioInputPort_;
    std::shared_ptr<platform::RoutingMidiReceiverPort> midiInputPort_;
    std::shared_ptr<platform::RoutingMidiSenderPort> midiOutputPort_;
    std::shared_ptr<platform::RoutingTrigger> btnRewind_, btnPlay_, btnRec_;
    std::atomic<bool> registered_{false}; // controller_ and the audio ports are set

    SNRenderScratch inputABL_{kChannels};  // audio input thread only, once registered
    SNRenderScratch outputABL_{kChannels}; // audio output thread only, once registered

    std::atomic<bool> autoMonitoring_{false};
    std::atomic<bool> localOn_{true};
    std::atomic<bool> localMute_{false};
    std::atomic<float> sampleRate_{44100.0f};
    std::atomic<bool> connected_{false}, audiobusConnected_{false}, iaaConnected_{false}, midiConnected_{false};
    std::atomic<bool> senderConnected_{false}, receiverConnected_{false}, connectedToSelf_{false}, senderMuted_{false};

    mutable std::mutex midiListsMutex_; // guards the two MIDI lists
    std::vector<std::string> midiInputPortNames_;
    std::vector<uint32_t> midiInputPortIds_;
    std::array<SNAudiobusPortEntry, kMaxSources> audioInputSources_;
    std::mutex connectionMutex_; // serialises connection changes
    platform::ObserverToken startNetworkToken_;
};

} // namespace tonaro
