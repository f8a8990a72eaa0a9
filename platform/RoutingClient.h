#pragma once
// The inter-app routing client, in-process: a controller made from the app's registration
// key, audio receiver and sender ports, MIDI receiver and sender ports, transport triggers
// and the connection state. The routing app's side is played through the same objects
// (connect sources, destinations and flags, press triggers); in the app nothing plays it,
// so nothing is ever connected. The calls marked "audio thread" are real-time safe.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/AudioTypes.h"
#include "platform/AudioUnit.h"
#include "platform/Image.h"
#include "platform/MidiPacketList.h"
#include "platform/Sync.h"

namespace platform {

/** Trigger types of the routing app's panel. */
enum RoutingTriggerType : int { kRoutingTriggerRecord = 1, kRoutingTriggerPlay = 2, kRoutingTriggerRewind = 3 };

/** A transport button shown in the routing app; its action runs when pressed there. */
class RoutingTrigger final {
public:
    RoutingTrigger(int type, std::function<void()> action) : type_(type), action_(std::move(action)) {}
    int type() const { return type_; }
    int state() const { return state_.load(); }
    void setState(int state) { state_.store(state); }
    /** The routing app's side: the button was pressed. */
    void press() const {
        if (action_) action_();
    }

private:
    int type_;
    std::function<void()> action_;
    std::atomic<int> state_{0};
};

/** Something whose title or icon can change; one observer (the wrapper) at a time. */
class RoutingObservable {
public:
    virtual ~RoutingObservable() = default;
    void setChangeObserver(std::function<void(RoutingObservable&)> observer);
protected:
    void changed();
private:
    std::mutex observerMutex_;
    std::function<void(RoutingObservable&)> observer_; // guarded by observerMutex_
};

/** An app's output connected to the receiver port: its names and icon, and the audio the
    test queues for it. */
class RoutingSource final : public RoutingObservable {
public:
    /** `title` may be empty; `name` is the port's plain title. */
    RoutingSource(std::string title, std::string name, std::string peerName = {});

    std::string title() const;
    std::string name() const;
    std::string peerName() const { return peerName_; }
    std::shared_ptr<const Image> icon() const;
    /** The routing app's side: renames or re-icons the source (tells the observer). */
    void setTitle(std::string title);
    void setIcon(std::shared_ptr<const Image> icon);
    /** The sources of this source (a port fed by other ports). */
    std::vector<std::shared_ptr<RoutingSource>> sources() const { return {}; }
    /** Main thread. Brings the source's app to the front. */
    void launchApp() { ++launches_; }
    int launches() const { return launches_.load(); }

    /** The routing app's side: the constant level the next receives deliver (left, right). */
    void setLevel(float left, float right) {
        left_.store(left);
        right_.store(right);
    }
    float left() const { return left_.load(); }
    float right() const { return right_.load(); }

private:
    mutable std::mutex mutex_; // guards the names and the icon
    std::string title_;
    std::string name_;
    std::string peerName_;
    std::shared_ptr<const Image> icon_;
    std::atomic<float> left_{0}, right_{0};
    std::atomic<int> launches_{0};
};
using RoutingSourcePtr = std::shared_ptr<RoutingSource>;

/** Receives the apps routed into this one, each source separately. */
class RoutingAudioReceiverPort final {
public:
    RoutingAudioReceiverPort(std::string name, std::string title) : name_(std::move(name)), title_(std::move(title)) {}
    const std::string& name() const { return name_; }
    bool receiveMixedAudio() const { return receiveMixed_; }
    void setReceiveMixedAudio(bool mixed) { receiveMixed_ = mixed; }
    bool automaticMonitoring() const { return automaticMonitoring_.load(); }
    void setAutomaticMonitoring(bool on) { automaticMonitoring_.store(on); }
    AudioStreamBasicDescription clientFormat() const;
    void setClientFormat(const AudioStreamBasicDescription& format);

    /** Main thread. The connected sources, in connection order. */
    std::vector<RoutingSourcePtr> sources() const;
    /** Audio thread. Any source connected. */
    bool isConnected() const { return sourceCount_.load() > 0; }
    /** Audio thread. `frames` frames of the source into the list's buffers; the time stamp
        of the source's audio into `timeStamp`. */
    void receive(const RoutingSource& source, AudioBufferList* list, uint32_t frames, AudioTimeStamp* timeStamp);
    /** Audio thread. This cycle's receiving is complete. */
    void endReceiverTimeInterval() { ++cycles_; }
    uint64_t completedCycles() const { return cycles_.load(); }

    /** The routing app's side. */
    void connectSource(RoutingSourcePtr source);
    void disconnectSource(const RoutingSourcePtr& source);

private:
    std::string name_, title_;
    bool receiveMixed_ = true;
    std::atomic<bool> automaticMonitoring_{false};
    mutable std::mutex mutex_; // guards sources_ and format_
    std::vector<RoutingSourcePtr> sources_;
    AudioStreamBasicDescription format_;
    std::atomic<size_t> sourceCount_{0};
    std::atomic<uint64_t> cycles_{0};
};

/** Sends the app's mix to the apps routed from it. */
class RoutingAudioSenderPort final {
public:
    RoutingAudioSenderPort(std::string name, std::string title, const AudioComponentDescription& description)
        : name_(std::move(name)), title_(std::move(title)), description_(description) {}
    const std::string& name() const { return name_; }
    const AudioComponentDescription& description() const { return description_; }
    AudioStreamBasicDescription clientFormat() const;
    void setClientFormat(const AudioStreamBasicDescription& format);

    /** Audio thread. Sends a list of two buffers of `frames` frames. */
    void send(const AudioBufferList* list, uint32_t frames, const AudioTimeStamp* timeStamp);
    /** Audio thread. */
    bool hasDestinations() const { return destinations_.load(); }
    bool isMuted() const { return muted_.load(); }
    bool connectedToSelf() const { return connectedToSelf_.load(); }

    /** The routing app's side: flags and what was sent last. */
    void setHasDestinations(bool v) { destinations_.store(v); }
    void setMuted(bool v) { muted_.store(v); }
    void setConnectedToSelf(bool v) { connectedToSelf_.store(v); }
    /** Sends so far and the first sample of each channel of the last send. */
    uint64_t sends() const { return sends_.load(); }
    float lastLeft() const { return lastLeft_.load(); }
    float lastRight() const { return lastRight_.load(); }
    uint32_t lastFrames() const { return lastFrames_.load(); }

private:
    std::string name_, title_;
    AudioComponentDescription description_;
    mutable std::mutex mutex_; // guards format_
    AudioStreamBasicDescription format_;
    std::atomic<bool> destinations_{false}, muted_{false}, connectedToSelf_{false};
    std::atomic<uint64_t> sends_{0};
    std::atomic<float> lastLeft_{0}, lastRight_{0};
    std::atomic<uint32_t> lastFrames_{0};
};

/** MIDI from the routing app; single instance: one block for the port. */
class RoutingMidiReceiverPort final : public RoutingObservable {
public:
    using ReceiveBlock = std::function<void(const MidiPacketList& packets, uint32_t sourceId)>;
    RoutingMidiReceiverPort(std::string name, std::string title, ReceiveBlock block, uint32_t uniqueId)
        : name_(std::move(name)), title_(std::move(title)), block_(std::move(block)), uniqueId_(uniqueId) {}
    const std::string& name() const { return name_; }
    std::string title() const;
    uint32_t uniqueId() const { return uniqueId_; }
    /** The routing app's side. */
    void deliver(const MidiPacketList& packets) const {
        if (block_) block_(packets, uniqueId_);
    }
    void setTitle(std::string title);

private:
    std::string name_;
    mutable std::mutex mutex_; // guards title_
    std::string title_;
    ReceiveBlock block_;
    uint32_t uniqueId_;
};

/** MIDI to the routing app. */
class RoutingMidiSenderPort final : public RoutingObservable {
public:
    RoutingMidiSenderPort(std::string name, std::string title) : name_(std::move(name)), title_(std::move(title)) {}
    void send(const MidiPacketList& packets) { sentPackets_ += packets.size(); }
    /** The app also plays what it sends. */
    bool localOn() const { return localOn_.load(); }
    /** The routing app's side: changes the flags (tells the observer). */
    void setLocalOn(bool v);
    void setMuted(bool v);
    bool muted() const { return muted_.load(); }
    size_t sentPackets() const { return sentPackets_.load(); }

private:
    std::string name_, title_;
    std::atomic<bool> localOn_{true}, muted_{false};
    std::atomic<size_t> sentPackets_{0};
};

/** The app's registration with the routing system. */
class RoutingController final {
public:
    /** A controller for a key the client accepts (base64 text); nullptr otherwise. */
    static std::unique_ptr<RoutingController> create(const std::string& registrationKey);
    /** The routing app's side: the most recently created live controller, or nullptr. */
    static RoutingController* current();
    RoutingController() = default;
    ~RoutingController();
    RoutingController(const RoutingController&) = delete;
    RoutingController& operator=(const RoutingController&) = delete;

    void setConnectionPanelPosition(int position) { panelPosition_.store(position); }
    int connectionPanelPosition() const { return panelPosition_.load(); }
    void setAllowsConnectionsToSelf(bool v) { allowsConnectionsToSelf_ = v; }
    void setMultitrackHost(bool v) { multitrackHost_ = v; }

    void addAudioReceiverPort(std::shared_ptr<RoutingAudioReceiverPort> port) { receiver_ = std::move(port); }
    void addAudioSenderPort(std::shared_ptr<RoutingAudioSenderPort> port) { sender_ = std::move(port); }
    void addMidiReceiverPort(std::shared_ptr<RoutingMidiReceiverPort> port) { midiReceiver_ = std::move(port); }
    void addMidiSenderPort(std::shared_ptr<RoutingMidiSenderPort> port) { midiSender_ = std::move(port); }
    const std::shared_ptr<RoutingAudioReceiverPort>& audioReceiverPort() const { return receiver_; }
    const std::shared_ptr<RoutingAudioSenderPort>& audioSenderPort() const { return sender_; }
    const std::shared_ptr<RoutingMidiReceiverPort>& midiReceiverPort() const { return midiReceiver_; }
    const std::shared_ptr<RoutingMidiSenderPort>& midiSenderPort() const { return midiSender_; }
    void addTrigger(std::shared_ptr<RoutingTrigger> trigger);
    void removeTrigger(const std::shared_ptr<RoutingTrigger>& trigger);
    std::vector<std::shared_ptr<RoutingTrigger>> triggers() const;
    /** The requests to switch the app's own MIDI ports on or off are answered by these. */
    void setCoreMidiBlocks(std::function<void(bool)> receiving, std::function<void(bool)> sending) {
        coreMidiReceiving_ = std::move(receiving);
        coreMidiSending_ = std::move(sending);
    }
    void startNetworkCommunications() { ++networkStarts_; }
    int networkStarts() const { return networkStarts_.load(); }

    // Connection state
    bool connected() const { return connected_.load(); }
    bool interAppAudioConnected() const { return iaaConnected_.load(); }
    bool audiobusConnected() const { return audiobusConnected_.load(); }
    bool midiConnected() const { return midiConnected_.load(); }
    /** The connection goes through routing app version 3 or later. */
    bool connectedToAudiobus3() const { return audiobus3_.load(); }
    bool audiobusAppRunning() const { return appRunning_.load(); }
    /** One of the hidden inter-app ports the routing app publishes for itself. */
    bool isRoutingAppPort(const AudioComponentDescription& d) const;
    /** Called after every change of the connection state. */
    void setConnectionObserver(std::function<void()> observer);

    /** The routing app's side: sets the state and tells the observer. */
    struct State {
        bool connected = false, iaaConnected = false, audiobusConnected = false, midiConnected = false;
        bool audiobus3 = false, appRunning = false;
    };
    void setState(const State& s);

private:
    std::atomic<int> panelPosition_{0};
    bool allowsConnectionsToSelf_ = false;
    bool multitrackHost_ = false;
    std::shared_ptr<RoutingAudioReceiverPort> receiver_;
    std::shared_ptr<RoutingAudioSenderPort> sender_;
    std::shared_ptr<RoutingMidiReceiverPort> midiReceiver_;
    std::shared_ptr<RoutingMidiSenderPort> midiSender_;
    mutable std::mutex mutex_; // guards triggers_ and observer_
    std::vector<std::shared_ptr<RoutingTrigger>> triggers_;
    std::function<void()> observer_;
    std::function<void(bool)> coreMidiReceiving_, coreMidiSending_;
    std::atomic<int> networkStarts_{0};
    std::atomic<bool> connected_{false}, iaaConnected_{false}, audiobusConnected_{false}, midiConnected_{false};
    std::atomic<bool> audiobus3_{false}, appRunning_{false};
};

} // namespace platform
