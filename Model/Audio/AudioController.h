#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/NotificationCenter.h"
#include "platform/Sync.h"

namespace tonaro {

class Automator;
class Hostrel_AUv3_AUX;
class Metronome;
class SNBus;
class SNEffectTemplate;
class Settings;
class Song;
class Sonnery;

/** The app-level audio set-up: brings the engine up at launch, sends it to sleep with the
    app and wakes it, owns the master bus and the send buses, sets gain, pan and mute of
    the output buses (writing them as automation while the transport records), keeps the
    record mode of the audio session, background audio and the output delay. Main thread. */
class AudioController {
public:
    /** What it drives; missing ones are the shared ones. */
    struct Services {
        Sonnery* sonnery = nullptr;
        Settings* settings = nullptr;
        Automator* automator = nullptr;
        Song* song = nullptr;
        Metronome* metronome = nullptr;
        /** The transport plays; the shared sequencer when empty. */
        std::function<bool()> transportPlaying;
        /** Makes the shell's plug-in list; the shell's own when empty. */
        std::function<std::shared_ptr<Hostrel_AUv3_AUX>()> pluginListFactory;
    };

    /** Buffer durations above this are replaced by the fall-back. */
    static constexpr float kMaxBufferDuration = 512.0f / 44100.0f;
    static constexpr float kFallbackBufferDuration = 256.0f / 44100.0f;
    static constexpr uint8_t kMasterBusRenderOrder = 2;
    static constexpr uint8_t kSendBusRenderOrder = 1;
    static constexpr uint32_t kBackgroundTeardownSeconds = 600;
    static constexpr int32_t kPolyphonyEnforcement = 2;
    /** Automation target of the master output bus. */
    static constexpr int32_t kMasterTarget = -100;

    AudioController();
    explicit AudioController(Services services);
    virtual ~AudioController();
    AudioController(const AudioController&) = delete;
    AudioController& operator=(const AudioController&) = delete;

    static AudioController& sharedInstance();

    // Engine life

    /** Launch: buffer duration, audio session with input, voice policy, the shell's
        embedded plug-ins, the master bus on output bus 1, then the engine. */
    void loadAudio();
    /** The app goes to the background. */
    void sleep();
    /** The app is back, or the engine must run again. */
    void wakeup();
    bool audioSessionRecMode() const { return audioSessionRecMode_; }
    void setAudioSessionRecMode(bool recMode);
    bool backgroundAudio() const { return backgroundAudio_; }
    /** A connected routing client keeps it on. */
    void setBackgroundAudio(bool backgroundAudio);
    float outputDelay() const { return outputDelay_; }
    /** Delays every router output bus by a comb filter used as a pure delay; 0 removes
        the output buses' effects; negative values are ignored. */
    void setOutputDelay(float seconds);

    // Buses

    /** Resets gain, pan and effects of every output bus and removes the send buses. */
    void clearBuses();
    /** Observer of "SNSampleRateChanged", also called when a loaded project's rate became the
        engine's: posts "showTrovaryInfoOverlay" with the new rate as its "text". */
    void showSampleRateChangedPopup() const;
    /** The master bus ends with a post-fader brick-wall limiter: one in the last slot is set
        post-fader, else a new disabled one is appended. */
    void addPostFaderBrickwall();
    const std::shared_ptr<SNBus>& masterBus() const { return masterBus_; }
    uint16_t getSendBusCount() const;
    bool isSendBus(const SNBus* bus) const;
    /** Index in the send list; the count when absent. */
    uint32_t getIndexOfSendBus(const SNBus* bus) const;
    std::shared_ptr<SNBus> getSendBus(uint32_t index) const;
    std::shared_ptr<SNEffectTemplate> getSendEffect(uint32_t index) const;
    std::shared_ptr<SNBus> addSendBus();
    void removeSendBus(const std::shared_ptr<SNBus>& bus);
    void removeAllSendBuses();
    /** Tests of the lock order check: the buses are removed under the list's lock, against the order. */
    static void removeSendBusesUnderTheirLockForTesting(bool underLock) { sendBusesRemovedUnderLock_.store(underLock); }
    /** 0 for none, 1 for the master bus, else the router's number. */
    uint8_t getNumberOfOutputBus(const SNBus* bus) const;
    /** 1: the master bus; other numbers: the router's output bus; none for 0. */
    std::shared_ptr<SNBus> getOutputBusNumber(uint8_t number) const;

    // Output-bus parameters; with write, bus 1 writes automation while the transport plays
    // in write mode. Answer whether the bus changed; post "outputBusChanged".

    bool setOutputBusGainWriteOnlyIfChanged(uint8_t number, float gain, bool write, bool onlyIfChanged);
    bool setOutputBusPanWriteOnlyIfChanged(uint8_t number, float pan, bool write, bool onlyIfChanged);
    bool setOutputBus(uint8_t number, bool mute, bool write);

    /** Observer of "SNAudioOutputsChanged": the master bus feeds output bus 1, and the
        metronome plays there when it has no bus. */
    void outputsChanged();

private:
    bool writesAutomation(uint8_t number, bool write) const;
    void postOutputBusChanged() const;
    Sonnery& sonnery() const;
    Automator& automator() const;
    const Song& song() const;
    /** Gain (type 1) or pan (type 2) of an output bus. */
    bool setOutputBusLevel(uint8_t number, float value, bool write, bool onlyIfChanged, uint32_t type);

    void addEmbeddedPluginNodes(Sonnery& root);

    Services services_;
    std::shared_ptr<SNBus> masterBus_;
    std::vector<std::shared_ptr<SNBus>> sendBuses_; // guarded by sendBusesLock_
    mutable platform::MonitorLock sendBusesLock_{platform::LockKind::kSendBuses};
    static inline std::atomic<bool> sendBusesRemovedUnderLock_{false};
    std::shared_ptr<Hostrel_AUv3_AUX> pluginList_;
    bool audioSessionRecMode_ = true;
    bool backgroundAudio_ = false;
    float outputDelay_ = 0.0f;
    bool allowAudiobusExit_ = false;
    platform::ObserverToken outputsObserver_;
    platform::ObserverToken sampleRateObserver_;
};

} // namespace tonaro
