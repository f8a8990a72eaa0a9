#pragma once
// The audio hardware behind the audio session and the I/O unit, with one back end per
// kind of device: SDL2 (a sound card), null (real-time pacing without hardware) and
// manual (tests drive it period by period).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioTypes.h"

namespace platform {

enum class AudioPortType { BuiltInMic, BuiltInSpeaker, BuiltInReceiver, Other };

/** One input or output port of the current route. */
struct AudioPortDescription {
    AudioPortType type = AudioPortType::Other;
    std::string name;
};

struct AudioRouteDescription {
    std::vector<AudioPortDescription> inputs;
    std::vector<AudioPortDescription> outputs;
};

/** What the session asks of the hardware when it opens it. */
struct AudioDeviceRequest {
    double sampleRate = 44100.0;
    /** Counts the session's rate requests: a request repeated with the same rate is
        still a new one (the hardware may settle differently the second time). */
    uint32_t sampleRateRequest = 0;
    double ioBufferDuration = 0.0;   // seconds; 0: the device's own choice
    uint32_t outputChannels = 2;
    uint32_t inputChannels = 0;      // 0: playback only
};

/** Receives the hardware's events (any thread; the session forwards them to the main queue). */
class AudioDeviceListener {
public:
    virtual ~AudioDeviceListener() = default;
    /** Another user took the hardware (began) or gave it back. */
    virtual void deviceInterruption(bool began) = 0;
    /** The route changed; the reason codes of AudioSession. */
    virtual void deviceRouteChanged(uint32_t reason) = 0;
    virtual void deviceMediaServicesReset() = 0;
};

/** Is called once per hardware period while a stream runs. */
class AudioDeviceClient {
public:
    virtual ~AudioDeviceClient() = default;
    /** Audio thread. `input` holds the captured channels (non-interleaved, may be none);
        the client fills every `output` channel with `frames` samples. */
    virtual void deviceCycle(uint32_t frames, const AudioTimeStamp& timeStamp, const float* const* input,
                             uint32_t inputChannels, float* const* output, uint32_t outputChannels) = 0;
};

/** One audio device. Facts and opening: main thread; the stream calls its client on the
    device's own audio thread. */
class AudioDevice {
public:
    /** The longest period a device delivers. */
    static constexpr uint32_t kMaxFramesPerPeriod = 4096;

    virtual ~AudioDevice() = default;
    /** "sdl", "null" or "manual". */
    virtual std::string backendName() const = 0;

    // Hardware facts

    virtual uint32_t maximumOutputChannels() const = 0;
    /** 0 when no input is available. */
    virtual uint32_t maximumInputChannels() const = 0;
    virtual AudioRouteDescription currentRoute() const = 0;
    virtual bool isInputGainSettable() const { return false; }
    virtual float inputGain() const { return 1.0f; }
    virtual bool setInputGain(float) { return false; }
    /** Whether the hardware can serve a session of that kind (with or without input). */
    virtual bool acceptsCategory(bool /*withInput*/) const { return true; }

    // Opening

    /** Opens the hardware; false when it cannot be opened. */
    virtual bool open(const AudioDeviceRequest& request) = 0;
    /** Stops a running stream and closes the hardware. */
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    /** An open device follows a changed request where it can. */
    virtual void requestChanged(const AudioDeviceRequest& request) = 0;
    /** Values in force while open; while closed those the hardware would use now. */
    virtual double sampleRate() const = 0;
    virtual double ioBufferDuration() const = 0;
    virtual uint32_t outputChannels() const = 0;
    virtual uint32_t inputChannels() const = 0;

    // Streaming

    /** Starts calling `client` once per period; false when closed or already streaming. */
    virtual bool startStream(AudioDeviceClient* client) = 0;
    /** On return the client is not running and is not called again. */
    virtual void stopStream() = 0;
    virtual bool isStreaming() const = 0;

    /** One listener (the session); nullptr removes it. */
    void setListener(AudioDeviceListener* listener) { listener_.store(listener); }

protected:
    /** Audio thread. The stamp of a period starting now at `sampleTime`. */
    static AudioTimeStamp periodTimeStamp(double sampleTime);
    void notifyInterruption(bool began);
    void notifyRouteChanged(uint32_t reason);
    void notifyMediaServicesReset();

private:
    std::atomic<AudioDeviceListener*> listener_{nullptr};
};

/** The device chosen by TONARO_AUDIO: "null", "sdl", or unset: SDL when its default
    playback device opens, else null. */
std::shared_ptr<AudioDevice> createDefaultAudioDevice();
/** Tests: the next createDefaultAudioDevice() answers `device` (once), so that a whole app
    can run on a device the test drives. Call before the shared session is first used. */
void setDefaultAudioDeviceForTesting(std::shared_ptr<AudioDevice> device);

/** Largest power of two not above n (0 for 0). */
uint32_t powerOfTwoAtMost(uint32_t n);

} // namespace platform
