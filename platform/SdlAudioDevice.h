#pragma once
// The sound card through SDL2 audio: a playback device and, with input, a capture device.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"

namespace platform {

class DispatchQueue;
class DispatchTimer;

/** SDL2 playback (and capture) of 32-bit float, converted to and from non-interleaved
    channels. Each playback period drains the capture ring into the client's input and
    takes its output. Device arrivals and departures become route changes 1 and 2. The
    route names SDL's devices; their kinds cannot be known, so they count as built in
    (mic monitoring stays off, as with a phone's speaker). */
class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice();
    ~SdlAudioDevice() override;

    /** Whether SDL's default playback device can be opened here. */
    static bool playbackDeviceOpens();

    std::string backendName() const override { return "sdl"; }
    uint32_t maximumOutputChannels() const override;
    uint32_t maximumInputChannels() const override;
    AudioRouteDescription currentRoute() const override;
    bool open(const AudioDeviceRequest& request) override;
    void close() override;
    bool isOpen() const override { return playback_ != 0; }
    void requestChanged(const AudioDeviceRequest& request) override;
    double sampleRate() const override { return rate_; }
    double ioBufferDuration() const override { return double(periodFrames_) / rate_; }
    uint32_t outputChannels() const override { return outputs_; }
    uint32_t inputChannels() const override { return inputs_; }
    bool startStream(AudioDeviceClient* client) override;
    void stopStream() override;
    bool isStreaming() const override { return client_.load() != nullptr; }

    struct Ring;

private:
    bool openDevices(const AudioDeviceRequest& request, bool allowRateChange);
    void closeDevices();
    void playback(float* stream, uint32_t frames);
    void capture(const float* stream, uint32_t frames);
    void watchDevices();
    static void playbackCallback(void* self, uint8_t* stream, int bytes);
    static void captureCallback(void* self, uint8_t* stream, int bytes);

    bool audioReady_ = false;
    uint32_t playback_ = 0; // SDL device ids; 0 = closed
    uint32_t capture_ = 0;
    std::string playbackName_;
    std::string captureName_;
    AudioDeviceRequest request_;
    double rate_ = 44100.0;
    uint32_t periodFrames_ = 1024;
    uint32_t outputs_ = 2;
    uint32_t inputs_ = 0;
    std::atomic<AudioDeviceClient*> client_{nullptr};
    std::unique_ptr<Ring> ring_;
    std::vector<float> inputScratch_;  // non-interleaved, kMaxFramesPerPeriod per channel
    std::vector<float> outputScratch_; // likewise
    double sampleTime_ = 0.0;          // audio thread

    std::unique_ptr<DispatchQueue> watchQueue_;
    std::shared_ptr<DispatchTimer> watchTimer_;
    std::atomic<int> playbackDevices_{0};
    std::atomic<int> captureDevices_{0};
};

} // namespace platform
