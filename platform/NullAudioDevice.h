#pragma once
// An audio device without hardware: a thread calls the client once per period in real
// time, with silent input, and drops the output. For headless runs.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/AudioDevice.h"

namespace platform {

/** Stereo in and out at any rate asked for; the period follows the requested duration. */
class NullAudioDevice final : public AudioDevice {
public:
    static constexpr uint32_t kChannels = 2;

    NullAudioDevice();
    ~NullAudioDevice() override;

    std::string backendName() const override { return "null"; }
    uint32_t maximumOutputChannels() const override { return kChannels; }
    uint32_t maximumInputChannels() const override { return kChannels; }
    AudioRouteDescription currentRoute() const override;
    bool open(const AudioDeviceRequest& request) override;
    void close() override;
    bool isOpen() const override { return open_; }
    void requestChanged(const AudioDeviceRequest& request) override;
    double sampleRate() const override { return rate_.load(); }
    double ioBufferDuration() const override { return double(periodFrames_.load()) / rate_.load(); }
    uint32_t outputChannels() const override { return outputs_.load(); }
    uint32_t inputChannels() const override { return inputs_.load(); }
    bool startStream(AudioDeviceClient* client) override;
    void stopStream() override;
    bool isStreaming() const override { return thread_.joinable(); }

private:
    void apply(const AudioDeviceRequest& request);
    void run(AudioDeviceClient* client);

    bool open_ = false;
    std::atomic<double> rate_{44100.0};
    std::atomic<uint32_t> periodFrames_{256};
    std::atomic<uint32_t> outputs_{kChannels};
    std::atomic<uint32_t> inputs_{0};

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false; // guarded by mutex_
    std::vector<float> silence_;
    std::vector<float> sink_;
};

} // namespace platform
