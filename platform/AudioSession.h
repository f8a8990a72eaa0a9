#pragma once
// The app's audio session: category, preferred rate, buffer duration and channel counts,
// activation, the route and its input gain; interruptions, route changes and media
// services resets are posted as notifications on the main queue.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/AudioDevice.h"

namespace platform {

enum class AudioSessionCategory { Playback, PlayAndRecord };

// Category options.
constexpr uint32_t kAudioSessionOptionMixWithOthers = 1;
constexpr uint32_t kAudioSessionOptionAllowBluetooth = 4;
constexpr uint32_t kAudioSessionOptionDefaultToSpeaker = 8;
constexpr uint32_t kAudioSessionOptionAllowBluetoothA2DP = 32;
constexpr uint32_t kAudioSessionOptionAllowAirPlay = 64;

// Notifications, posted on the main queue with the session as object.
/** userInfo "type": 1 began, 0 ended. */
inline constexpr const char* kAudioSessionInterruptionNotification = "AudioSessionInterruptionNotification";
/** userInfo "reason": one of the route-change reasons below. */
inline constexpr const char* kAudioSessionRouteChangeNotification = "AudioSessionRouteChangeNotification";
inline constexpr const char* kAudioSessionMediaServicesWereResetNotification =
    "AudioSessionMediaServicesWereResetNotification";
inline constexpr const char* kAudioSessionInterruptionTypeKey = "type";
inline constexpr const char* kAudioSessionRouteChangeReasonKey = "reason";

constexpr int64_t kAudioSessionInterruptionBegan = 1;
constexpr int64_t kAudioSessionInterruptionEnded = 0;
constexpr uint32_t kAudioSessionRouteChangeNewDeviceAvailable = 1;
constexpr uint32_t kAudioSessionRouteChangeOldDeviceUnavailable = 2;
constexpr uint32_t kAudioSessionRouteChangeNoSuitableRouteForCategory = 7;
constexpr uint32_t kAudioSessionRouteChangeRouteConfigurationChange = 8;

/** The session over one audio device. Main thread, except the queries, which any thread
    may make. Preferences are kept and handed to the device when it opens (activation)
    or at once while it is open; the values in force are the device's. */
class AudioSession final : private AudioDeviceListener {
public:
    explicit AudioSession(std::shared_ptr<AudioDevice> device);
    ~AudioSession() override;
    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

    /** The process's session on the device TONARO_AUDIO names (chosen on first use). */
    static AudioSession& sharedInstance();

    AudioDevice& device() const { return *device_; }

    // Category and activation

    /** False when the device cannot serve the category; the old one stays. */
    bool setCategory(AudioSessionCategory category, uint32_t options = 0);
    AudioSessionCategory category() const;
    uint32_t categoryOptions() const;
    /** Opens or closes the device; false when it failed to open. Deactivation always succeeds. */
    bool setActive(bool active);
    bool isActive() const;

    // Preferences (false for values the device cannot take)

    bool setPreferredSampleRate(double rate);
    double preferredSampleRate() const;
    bool setPreferredIOBufferDuration(double seconds);
    double preferredIOBufferDuration() const;
    bool setPreferredOutputNumberOfChannels(uint32_t channels);
    bool setPreferredInputNumberOfChannels(uint32_t channels);

    // Values in force

    double sampleRate() const;
    double ioBufferDuration() const;
    uint32_t maximumOutputNumberOfChannels() const;
    uint32_t maximumInputNumberOfChannels() const;
    uint32_t outputNumberOfChannels() const;
    uint32_t inputNumberOfChannels() const;
    bool isInputAvailable() const;
    AudioRouteDescription currentRoute() const;
    bool isInputGainSettable() const;
    float inputGain() const;
    bool setInputGain(float gain);

private:
    AudioDeviceRequest requestLocked() const;
    void deviceInterruption(bool began) override;
    void deviceRouteChanged(uint32_t reason) override;
    void deviceMediaServicesReset() override;

    std::shared_ptr<AudioDevice> device_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0); // queued notices are dropped once it goes
    mutable std::recursive_mutex mutex_; // guards the preferences and activation
    AudioSessionCategory category_ = AudioSessionCategory::Playback;
    uint32_t options_ = 0;
    bool active_ = false;
    double preferredRate_ = 0.0;     // 0: none
    uint32_t rateRequests_ = 0;
    double preferredDuration_ = 0.0; // 0: none
    uint32_t preferredOutputs_ = 0;  // 0: the device's default (2 where it has them)
    uint32_t preferredInputs_ = 0;
};

} // namespace platform
