#pragma once
// Inter-app audio, in-process: a registry of the units other apps publish (remote
// generators, instruments, effects and music effects), and the host's handle on one
// unit instance with its properties (remote-control events, host callbacks, input
// render callback, stream formats, offline mode, connected state with listeners, peer
// URL), its life cycle, render and MIDI. The other app's side is an InterAppRemoteUnit;
// tests register their own. Nothing registers in the app, so the catalogue is empty.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/AudioTypes.h"
#include "platform/AudioUnit.h"
#include "platform/AudioUnitTypes.h"
#include "platform/Image.h"

namespace platform {

constexpr uint32_t kAudioUnitType_RemoteGenerator = fourCharCode("aurg");
constexpr uint32_t kAudioUnitType_RemoteInstrument = fourCharCode("auri");
constexpr uint32_t kAudioUnitType_RemoteEffect = fourCharCode("aurx");
constexpr uint32_t kAudioUnitType_RemoteMusicEffect = fourCharCode("aurm");

/** Transport buttons pressed in the other app. */
enum RemoteControlEvent : uint32_t {
    kRemoteControlEvent_TogglePlayPause = 1,
    kRemoteControlEvent_ToggleRecord = 2,
    kRemoteControlEvent_Rewind = 3,
};

// Host callbacks: the remote unit asks the host for its transport. Every output pointer
// may be null; the callbacks answer 0.
using HostCallbackBeatAndTempo = OSStatus (*)(void* hostUserData, double* currentBeat, double* currentTempo);
using HostCallbackMusicalTimeLocation = OSStatus (*)(void* hostUserData, uint32_t* deltaSampleOffsetToNextBeat,
                                                     float* timeSigNumerator, uint32_t* timeSigDenominator,
                                                     double* currentMeasureDownBeat);
using HostCallbackTransportState = OSStatus (*)(void* hostUserData, bool* isPlaying, bool* transportStateChanged,
                                                double* currentSampleInTimeLine, bool* isCycling,
                                                double* cycleStartBeat, double* cycleEndBeat);
using HostCallbackTransportState2 = OSStatus (*)(void* hostUserData, bool* isPlaying, bool* isRecording,
                                                 bool* transportStateChanged, double* currentSampleInTimeLine,
                                                 bool* isCycling, double* cycleStartBeat, double* cycleEndBeat);

struct HostCallbackInfo {
    void* hostUserData = nullptr;
    HostCallbackBeatAndTempo beatAndTempoProc = nullptr;
    HostCallbackMusicalTimeLocation musicalTimeLocationProc = nullptr;
    HostCallbackTransportState transportStateProc = nullptr;
    HostCallbackTransportState2 transportStateProc2 = nullptr;
};

class InterAppAudioUnit;

/** The other app's side of one unit instance. */
class InterAppRemoteUnit {
public:
    virtual ~InterAppRemoteUnit() = default;
    /** Output format of the host's stream (rate and channels) is set before this. */
    virtual OSStatus initialize(InterAppAudioUnit& /*host*/) { return kNoErr; }
    virtual void uninitialize() {}
    virtual void start() {}
    virtual void stop() {}
    /** Audio thread. Fills `frames` frames of `out`; an effect pulls its input with
        `host.pullInput`. */
    virtual OSStatus render(InterAppAudioUnit& host, uint32_t* flags, const AudioTimeStamp& timeStamp, uint32_t bus,
                            uint32_t frames, AudioBufferList& out) = 0;
    /** One MIDI message (instruments and music effects). */
    virtual void midiEvent(uint8_t /*status*/, uint8_t /*data1*/, uint8_t /*data2*/, uint32_t /*offset*/) {}
    /** The URL that brings the app to the front; empty when it has none. */
    virtual std::string peerURL() const { return {}; }
};

using InterAppRemoteUnitFactory = std::function<std::unique_ptr<InterAppRemoteUnit>()>;

/** A published unit as the registry lists it. */
struct InterAppComponent {
    AudioComponentDescription description;
    /** Full name ("Maker: Unit"), as the component reports it. */
    std::string name;
    /** The component manager's own name of the unit; may be empty. */
    std::string managerName;
    /** The app's icon; may be null. */
    std::shared_ptr<const Image> icon;
    InterAppRemoteUnitFactory factory;
};
using InterAppComponentRef = std::shared_ptr<const InterAppComponent>;

/** The host's handle on one instance of a remote unit. The property setters run on any
    thread but not during render; `render` and `pullInput` are audio thread. */
class InterAppAudioUnit final {
public:
    explicit InterAppAudioUnit(std::unique_ptr<InterAppRemoteUnit> remote);
    ~InterAppAudioUnit();
    InterAppAudioUnit(const InterAppAudioUnit&) = delete;
    InterAppAudioUnit& operator=(const InterAppAudioUnit&) = delete;

    // Properties the host sets
    void setRemoteControlEventListener(std::function<void(uint32_t event)> listener);
    void setHostCallbacks(const HostCallbackInfo& info);
    /** The connected-state listener, called with this unit when that state changes. */
    void setConnectedListener(std::function<void(InterAppAudioUnit* unit)> listener);
    /** The render callback on the input scope (effects), called with `context`. */
    void setInputCallback(AURenderCallback callback, void* context);
    void setStreamFormat(AudioUnitScope scope, const AudioStreamBasicDescription& format);
    AudioStreamBasicDescription streamFormat(AudioUnitScope scope) const;
    void setSampleRate(AudioUnitScope scope, double rate);
    void setOfflineRender(uint32_t offline) { offline_.store(offline); }
    uint32_t offlineRender() const { return offline_.load(); }
    /** 1 while the other app is connected, 0 once it has gone. */
    uint32_t isInterAppConnected() const { return connected_.load(); }
    /** The peer URL into `url`; kAudioUnitErr_InvalidParameter when the app has none. */
    OSStatus peerURL(std::string* url) const;

    // Life cycle
    OSStatus initialize();
    void uninitialize();
    OSStatus start();
    void stop();
    bool isInitialized() const { return initialized_.load(); }
    bool isRunning() const { return running_.load(); }

    /** Audio thread. kAudioUnitErr_Uninitialized before initialize. */
    OSStatus render(uint32_t* flags, const AudioTimeStamp* timeStamp, uint32_t bus, uint32_t frames,
                    AudioBufferList* data);
    void midiEvent(uint8_t status, uint8_t data1, uint8_t data2, uint32_t offset);

    // The other app's side
    HostCallbackInfo hostCallbacks() const;
    void sendRemoteControlEvent(uint32_t event);
    /** The app connects or goes away; tells the connected-state listener. */
    void setInterAppConnected(bool connected);
    /** Audio thread. Calls the input callback; kAudioUnitErr_NoConnection without one. */
    OSStatus pullInput(uint32_t* flags, const AudioTimeStamp* timeStamp, uint32_t frames, AudioBufferList* data);
    InterAppRemoteUnit& remote() const { return *remote_; }

private:
    std::unique_ptr<InterAppRemoteUnit> remote_;
    mutable std::mutex mutex_; // guards the listeners, callbacks and formats
    std::function<void(uint32_t)> remoteControlListener_;
    std::function<void(InterAppAudioUnit*)> connectedListener_;
    HostCallbackInfo hostCallbacks_;
    AURenderCallback inputCallback_ = nullptr; // set before rendering starts
    void* inputContext_ = nullptr;
    AudioStreamBasicDescription inputFormat_;
    AudioStreamBasicDescription outputFormat_;
    std::atomic<uint32_t> offline_{0};
    std::atomic<uint32_t> connected_{1};
    std::atomic<bool> initialized_{false};
    std::atomic<bool> running_{false};
};

/** The units other apps published. Thread-safe. */
class InterAppAudioRegistry final {
public:
    static InterAppAudioRegistry& shared();

    /** Publishes a unit (tests play the other app); same description replaces. */
    InterAppComponentRef registerComponent(const AudioComponentDescription& description, const std::string& name,
                                           const std::string& managerName, std::shared_ptr<const Image> icon,
                                           InterAppRemoteUnitFactory factory);
    void unregister(const AudioComponentDescription& description);
    /** The published components whose non-zero pattern fields equal theirs. */
    std::vector<InterAppComponentRef> components(const AudioComponentDescription& pattern) const;
    /** A new instance of the component; nullptr when its app cannot make one. */
    std::unique_ptr<InterAppAudioUnit> newInstance(const InterAppComponentRef& component) const;

    /** Asks the system to open a URL (brings an app to the front); false when nothing
        handles it. Tests install the handler. */
    bool openURL(const std::string& url) const;
    void setURLHandler(std::function<bool(const std::string&)> handler);

    /** Tests: forgets every component and the URL handler. */
    void resetForTesting();

private:
    mutable std::mutex mutex_;
    std::vector<InterAppComponentRef> components_; // guarded by mutex_
    std::function<bool(const std::string&)> urlHandler_;
};

} // namespace platform
