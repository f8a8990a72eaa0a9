#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioTypes.h"
#include "platform/HostTime.h"

namespace platform {
class AudioIOUnit;
class AudioSession;
struct Notification;
} // namespace platform

namespace tonaro {

class Sonnery;

/** Connects the engine to the audio hardware: configures the audio session, builds the
    I/O unit with its output and input callbacks, follows route changes, interruptions
    and media-services resets, and measures the audio thread's load. Set-up and event
    handling run on the main thread; the callbacks on the device's audio thread. The
    root's calls are virtual so that tests can replace the engine. */
class SNEngine {
public:
    /** 256/44100 s: the buffer duration asked for by default. */
    static constexpr float kDefaultBufferDuration = 256.0f / 44100.0f;
    /** Longest duration the "IOBufferDuration" setting may ask for: 512/44100 s. */
    static constexpr float kMaxSettingBufferDuration = 512.0f / 44100.0f;

    /** On `session`, or the process's session when nullptr (taken at first use). */
    explicit SNEngine(platform::AudioSession* session = nullptr);
    virtual ~SNEngine();
    SNEngine(const SNEngine&) = delete;
    SNEngine& operator=(const SNEngine&) = delete;

    /** The root whose render cycle the callbacks run; nullptr (the root is going) also
        disposes of the I/O unit. */
    void attachToRoot(Sonnery* root);

    /** The duration to ask for from a stored "IOBufferDuration" value: values above
        512/44100 s, and values not above 0, give 256/44100 s. */
    static float bufferDurationFromSetting(float storedSeconds);

    // Set-up and teardown (main thread)

    /** Builds the session and the I/O unit; false when the category or the activation
        failed, or while a rebuild runs. */
    virtual bool initAudioSessionWithInput(bool input);
    /** Play-and-record with input (may clear `*input` and fall back to playback). */
    bool setAudioSessionCategoryForInput(bool* input);
    void uninitAudioUnit();
    /** Activation answers the session; deactivation always succeeds. */
    bool setAudioSessionActive(bool active);

    // Running (main thread)

    virtual void start();
    virtual void stop();
    bool isAudioUnitRunning() const;
    /** 44100..96000 Hz; rebuilds a running unit, else only stores the rate. */
    virtual void setSampleRate(float rate);
    /** false when the hardware kept another duration (another app holds it). */
    bool applyPreferredBufferDuration();

    // Queries

    /** false makes both callbacks output silence and drop input. */
    bool enabled() const { return enabled_.load(std::memory_order_relaxed); }
    void setEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_relaxed); }
    /** Set while the I/O unit is rebuilt or started. */
    bool restarting() const { return restarting_.load(std::memory_order_relaxed); }
    bool audioSessionActive() const { return audioSessionActive_; }
    platform::AudioIOUnit* audioUnit() const { return audioUnit_.get(); }
    /** Current engine rate in Hz. */
    float sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
    /** Seconds to ask the hardware for. */
    float preferredBufferDuration() const { return preferredBufferDuration_; }
    void setPreferredBufferDuration(float seconds) { preferredBufferDuration_ = seconds; }
    /** Frames of the last output callback; 0 before the first. */
    uint32_t bufferLength() const { return bufferLength_.load(std::memory_order_relaxed); }
    bool inputAvailable() const { return inputAvailable_; }
    uint32_t inputChannelCount() const { return inputChannelCount_; }
    /** Seconds of the session's current I/O buffer. */
    float getBufferDuration() const;
    /** bufferLength(), else the session's buffer in frames (then stored). */
    uint32_t getBufferLength();
    /** Peak load 0..1 of both callbacks since the last call (which starts a new peak). */
    float getCpuLoad();
    float cpuLoadOutput() const { return cpuLoadOutput_.load(std::memory_order_relaxed); }
    float cpuLoadInput() const { return cpuLoadInput_.load(std::memory_order_relaxed); }
    /** Sound cannot reach the mic from a built-in speaker (true while disabled). */
    bool areHeadphonesConnected() const;
    std::vector<std::string> getInputPortNames() const;
    bool isInputGainAvailable() const;
    float getInputGain() const;
    void setInputGain(float gain);
    void detectInputAvailable();
    /** Re-reads the output channels; rebuilds the unit when they changed. */
    void detectOutputs();
    /** Re-reads the input channels; rebuilds the unit when they changed. */
    void detectInputs();

    // Session events (main thread)

    void sessionInterruption(bool began);
    void sessionRouteChanged(uint64_t reason);
    void audioSessionWasReset();

    // Audio thread

    /** Audio thread. The I/O unit's render callback; `context` is the engine. */
    static platform::OSStatus outputCallback(void* context, uint32_t* actionFlags,
                                             const platform::AudioTimeStamp* timeStamp, uint32_t bus,
                                             uint32_t frames, platform::AudioBufferList* data);
    /** Audio thread. The I/O unit's input callback; `context` is the engine. */
    static platform::OSStatus inputCallback(void* context, uint32_t* actionFlags,
                                            const platform::AudioTimeStamp* timeStamp, uint32_t bus,
                                            uint32_t frames, platform::AudioBufferList* data);
    /** Load from a callback's duration: elapsed seconds / block seconds. */
    static float loadOf(uint64_t elapsedHostTicks, uint32_t frames, float sampleRate);

protected:
    std::atomic<bool> enabled_{true};
    std::atomic<bool> restarting_{false};
    std::atomic<float> sampleRate_{44100.0f};

private:
    platform::AudioSession& session();
    const platform::AudioSession& session() const;
    void observeSession();
    void handleNotification(const platform::Notification& notification);
    bool acceptedRate(double rate) const;
    double settleSampleRate(double wanted);
    void buildAudioUnit(bool input);
    void allocateInputBuffers();
    void releaseInputBuffers();
    void silenceOutput(uint32_t* actionFlags, const platform::AudioTimeStamp* timeStamp, uint32_t frames,
                       platform::AudioBufferList* data);
    void noteOutputLoad(float load);
    void noteInputLoad(float load);

    std::atomic<platform::AudioSession*> session_; // the shared one taken on first use, by any thread
    std::atomic<Sonnery*> root_{nullptr};
    std::unique_ptr<platform::AudioIOUnit> audioUnit_;
    bool audioSessionActive_ = false;
    bool observing_ = false;
    float preferredBufferDuration_ = kDefaultBufferDuration;
    std::atomic<uint32_t> bufferLength_{0};
    bool inputAvailable_ = false;
    uint32_t inputChannelCount_ = 0;

    // Input buffers: replaced by the main thread only after the input callback left them.
    std::atomic<platform::AudioBufferList*> inputABL_{nullptr};
    std::atomic<bool> inputCallbackActive_{false};
    uint32_t inputABLAllocated_ = 0; // bytes per buffer

    std::atomic<bool> requireCpuLoadReset_{false};
    std::atomic<float> cpuLoadOutput_{0.0f};
    std::atomic<float> cpuLoadInput_{0.0f};
    bool cpuPanic_ = false; // audio thread: the overload notice of this episode was sent
    platform::Timebase timebase_;
};

} // namespace tonaro
