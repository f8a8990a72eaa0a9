#pragma once
// An audio device for tests: its hardware facts are plain settings, and each period runs
// when the test calls renderCycle().

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/AudioDevice.h"

namespace platform {

/** A device whose periods the test drives one by one on its own thread, time-stamped
    with the host clock (the test's fake clock). Settings are read when the device opens
    or a request changes; the test changes them between calls only. Like hardware, a
    period runs whole between a start and a stop and never while the stream resettles:
    starting, stopping and request changes wait for a period in progress. */
class ManualAudioDevice final : public AudioDevice {
public:
    ManualAudioDevice();
    ~ManualAudioDevice() override;

    // Hardware the test sets up

    uint32_t maxOutputs = 2;
    /** 0: no input available. */
    uint32_t maxInputs = 2;
    AudioRouteDescription route;
    /** Rates the hardware settles on, one per opening or rate request, the last one
        staying; empty: the rate asked for. */
    std::vector<double> settleRates;
    bool failOpen = false;
    bool refuseInputCategory = false;
    bool refusePlaybackCategory = false;
    /** Another user owns the period: buffer-duration requests change nothing. */
    bool holdsBufferDuration = false;
    bool inputGainSettable = false;
    float gain = 1.0f;

    // What the session asked

    std::vector<double> requestedRates;     // at each opening and rate request
    std::vector<double> requestedDurations; // at each opening and duration request
    int opens = 0;
    int closes = 0;
    uint32_t periodFrames() const { return periodFrames_; }

    // Driving

    /** Runs one period now when a stream runs: `input` per hardware input channel
        (missing channels and samples are silent). Answers the output per channel (empty
        without a stream: nothing ran). */
    std::vector<std::vector<float>> renderCycle(uint32_t frames, const std::vector<std::vector<float>>& input = {});
    /** The same on caller buffers, allocating nothing: inputChannels() input and
        outputChannels() output pointers of `frames` samples each (the caller keeps the
        channels from changing meanwhile). */
    void renderCycleInto(uint32_t frames, const float* const* input, float* const* output);
    /** Raise the hardware's events (the session posts them on the main queue). */
    void interrupt(bool began) { notifyInterruption(began); }
    void changeRoute(uint32_t reason) { notifyRouteChanged(reason); }
    void resetMediaServices() { notifyMediaServicesReset(); }
    /** The hardware now runs at `rate` (a new device was plugged in) and settles there. */
    void setHardwareRate(double rate) {
        rate_ = rate;
        settleRates = {rate};
    }

    // AudioDevice

    std::string backendName() const override { return "manual"; }
    uint32_t maximumOutputChannels() const override { return maxOutputs; }
    uint32_t maximumInputChannels() const override { return maxInputs; }
    AudioRouteDescription currentRoute() const override { return route; }
    bool isInputGainSettable() const override { return inputGainSettable; }
    float inputGain() const override { return gain; }
    bool setInputGain(float g) override;
    bool acceptsCategory(bool withInput) const override;
    bool open(const AudioDeviceRequest& request) override;
    void close() override;
    bool isOpen() const override { return open_; }
    void requestChanged(const AudioDeviceRequest& request) override;
    double sampleRate() const override { return rate_; }
    double ioBufferDuration() const override { return double(periodFrames_) / rate_.load(); }
    uint32_t outputChannels() const override { return outputs_; }
    uint32_t inputChannels() const override { return inputs_; }
    bool startStream(AudioDeviceClient* client) override;
    void stopStream() override;
    bool isStreaming() const override { return client_.load() != nullptr; }

private:
    /** One period on buffers of the stream's channels; the caller holds streamLock_. */
    void cycleLocked(uint32_t frames, const float* const* input, float* const* output);
    void settleRate(double requested);
    void settlePeriod(double requestedSeconds);
    void settleChannels(const AudioDeviceRequest& request);

    bool open_ = false;
    // Held by a period in progress and by whatever starts, stops or resettles the stream.
    std::mutex streamLock_;
    // Any thread reads the stream's settings; they change under streamLock_.
    std::atomic<double> rate_{44100.0};
    uint32_t rateRequest_ = 0;
    bool settledOnce_ = false;
    double requestedDuration_ = 0.0;
    std::atomic<uint32_t> periodFrames_{1024};
    std::atomic<uint32_t> outputs_{2};
    std::atomic<uint32_t> inputs_{0};
    std::atomic<AudioDeviceClient*> client_{nullptr};
    double sampleTime_ = 0.0; // guarded by streamLock_
};

} // namespace platform
