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
    if (!settledOnce_ || request.sampleRateRequest != rateRequest_) {
        settledOnce_ = true;
        rateRequest_ = request.sampleRateRequest;
        settleRate(request.sampleRate);
    }
    if (request.ioBufferDuration != requestedDuration_) settlePeriod(request.ioBufferDuration);
    settleChannels(request);
}

void ManualAudioDevice::settleRate(double requested) {
    requestedRates.push_back(requested);
    if (settleRates.empty()) {
        rate_ = requested > 0 ? requested : rate_;
        return;
    }
    rate_ = settleRates.front();
    if (settleRates.size() > 1) settleRates.erase(settleRates.begin());
}

void ManualAudioDevice::settlePeriod(double requestedSeconds) {
    requestedDuration_ = requestedSeconds;
    requestedDurations.push_back(requestedSeconds);
    if (holdsBufferDuration || requestedSeconds <= 0) return;
    // Like most hardware: a power-of-two period, rounded down.
    const auto frames = uint32_t(std::floor(requestedSeconds * rate_));
    periodFrames_ = std::clamp<uint32_t>(powerOfTwoAtMost(frames), 16, kMaxFramesPerPeriod);
}

void ManualAudioDevice::settleChannels(const AudioDeviceRequest& request) {
    outputs_ = std::clamp<uint32_t>(request.outputChannels, 1, std::max<uint32_t>(maxOutputs, 1));
    inputs_ = std::min(request.inputChannels, maxInputs);
}

bool ManualAudioDevice::startStream(AudioDeviceClient* client) {
    if (!open_ || !client || client_) return false;
    client_ = client;
    sampleTime_ = 0.0;
    return true;
}

std::vector<std::vector<float>> ManualAudioDevice::renderCycle(uint32_t frames,
                                                               const std::vector<std::vector<float>>& input) {
    if (!client_) return {};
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
    renderCycleInto(frames, inPtrs.data(), outPtrs.data());
    return out;
}

void ManualAudioDevice::renderCycleInto(uint32_t frames, const float* const* input, float* const* output) {
    if (!client_) return;
    const AudioTimeStamp ts = periodTimeStamp(sampleTime_);
    client_->deviceCycle(frames, ts, input, inputs_, output, outputs_);
    sampleTime_ += frames;
}

} // namespace platform
