/*
 * Simulates audio hardware whose periods run inside the test's own render calls. open() settles
 * rate, period and channels from the request and the test's settings, startStream() stores the
 * client, and each cycle calls its deviceCycle() until stopStream() clears it. streamLock_ keeps a
 * cycle whole against starts, stops and request changes.
 */
#include "platform/ManualAudioDevice.h"

#include <algorithm>
#include <cmath>


namespace platform {

ManualAudioDevice::ManualAudioDevice() {
    route.inputs = {{AudioPortType::BuiltInMic, "Built-in Microphone"}};
    route.outputs = {{AudioPortType::BuiltInSpeaker, "Speaker"}};
}

ManualAudioDevice::~ManualAudioDevice() = default;

bool ManualAudioDevice::setInputGain(float g) {
    if (!inputGainSettable) return false;
    gain = std::clamp(g, 0.0f, 1.0f);
    return true;
}

bool ManualAudioDevice::acceptsCategory(bool withInput) const {
    return withInput ? !refuseInputCategory : !refusePlaybackCategory;
}

bool ManualAudioDevice::open(const AudioDeviceRequest& request) {
    if (failOpen) return false;
    ++opens;
    open_ = true;
    // Forgets the last opening's requests, so that requestChanged() settles the rate and period
    // again even for an identical request. open_ is set before that call, which does nothing on a
    // closed device.
    settledOnce_ = false;
    requestedDuration_ = -1.0;
    requestChanged(request);
    return true;
}

void ManualAudioDevice::close() {
    if (!open_) return;
    stopStream();
    open_ = false;
    ++closes;
}

void ManualAudioDevice::requestChanged(const AudioDeviceRequest& request) {
    if (!open_) return;
    std::lock_guard lock(streamLock_);
    if (!settledOnce_ || request.sampleRateRequest != rateRequest_) {
        settledOnce_ = true;
        rateRequest_ = request.sampleRateRequest;
        // The rate is settled before the period, whose frame count is computed from it.
        settleRate(request.sampleRate);
    }
    if (request.ioBufferDuration != requestedDuration_) settlePeriod(request.ioBufferDuration);
    settleChannels(request);
}

void ManualAudioDevice::settleRate(double requested) {
    requestedRates.push_back(requested);
    if (settleRates.empty()) {
        if (requested > 0) rate_.store(requested);
        return;
    }
    // With {48000, 44100} the first request settles on 48000 and all later ones on 44100, whatever
    // they ask for.
    rate_.store(settleRates.front());
    if (settleRates.size() > 1) settleRates.erase(settleRates.begin());
}

void ManualAudioDevice::settlePeriod(double requestedSeconds) {
    requestedDuration_ = requestedSeconds;
    requestedDurations.push_back(requestedSeconds);
    if (holdsBufferDuration || requestedSeconds <= 0) return;
    // Like most hardware: a power-of-two period, rounded down.
    const auto frames = uint32_t(std::floor(requestedSeconds * rate_.load()));
    // At 44100 Hz, 0.01 s is 441 frames and becomes 256; 0.0001 s is 4 frames and is raised to 16.
    periodFrames_ = std::clamp<uint32_t>(powerOfTwoAtMost(frames), 16, kMaxFramesPerPeriod);
}

void ManualAudioDevice::settleChannels(const AudioDeviceRequest& request) {
    // There is at least one output, even with maxOutputs at 0: the inner max keeps the upper bound
    // from falling below the lower, which std::clamp requires. Inputs may be 0.
    outputs_ = std::clamp<uint32_t>(request.outputChannels, 1, std::max<uint32_t>(maxOutputs, 1));
    inputs_ = std::min(request.inputChannels, maxInputs);
}

bool ManualAudioDevice::startStream(AudioDeviceClient* client) {
    if (!open_ || !client) return false;
    std::lock_guard lock(streamLock_);
    // A running stream keeps its client; a second start fails until stopStream().
    if (client_.load()) return false;
    sampleTime_ = 0.0;
    client_.store(client);
    return true;
}

void ManualAudioDevice::stopStream() {
    std::lock_guard lock(streamLock_);
    client_.store(nullptr);
}

std::vector<std::vector<float>> ManualAudioDevice::renderCycle(uint32_t frames,
                                                               const std::vector<std::vector<float>>& input) {
    std::lock_guard lock(streamLock_);
    if (!client_.load()) return {};
    // Sized by the stream, not by the caller. With two inputs, 256 frames and one given channel of
    // 100 samples, the first gets those and 156 zeros, the second is silent. Surplus channels and
    // samples are ignored.
    std::vector<std::vector<float>> in(inputs_, std::vector<float>(frames, 0.0f));
    for (size_t c = 0; c < in.size() && c < input.size(); ++c)
        std::copy_n(input[c].begin(), std::min<size_t>(frames, input[c].size()), in[c].begin());
    std::vector<std::vector<float>> out(outputs_, std::vector<float>(frames, 0.0f));
    std::vector<const float*> inPtrs;
    for (auto& c : in)
        inPtrs.push_back(c.data());
    std::vector<float*> outPtrs;
    for (auto& c : out)
        outPtrs.push_back(c.data());
    cycleLocked(frames, inPtrs.data(), outPtrs.data());
    return out;
}

void ManualAudioDevice::renderCycleInto(uint32_t frames, const float* const* input, float* const* output) {
    std::lock_guard lock(streamLock_);
    cycleLocked(frames, input, output);
}

void ManualAudioDevice::cycleLocked(uint32_t frames, const float* const* input, float* const* output) {
    AudioDeviceClient* client = client_.load();
    // Without a stream the caller's output buffers stay as they were and the sample time stands
    // still.
    if (!client) return;
    const AudioTimeStamp ts = periodTimeStamp(sampleTime_);
    // Runs with streamLock_ held, so the client must not start or stop the stream or change the
    // request from within this call: the mutex is not recursive.
    client->deviceCycle(frames, ts, input, inputs_.load(), output, outputs_.load());
    // Advanced after the call, so cycles of 256 frames are stamped from sample times 0, 256, 512.
    sampleTime_ += frames;
}

} // namespace platform
