#include "platform/NullAudioDevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/Thread.h"

namespace platform {
namespace {

constexpr uint32_t kMinPeriodFrames = 32;
constexpr double kDefaultDuration = 256.0 / 44100.0;
constexpr double kRealtimePriority = 0.9;

} // namespace

NullAudioDevice::NullAudioDevice()
    : silence_(size_t(kMaxFramesPerPeriod) * kChannels, 0.0f), sink_(size_t(kMaxFramesPerPeriod) * kChannels) {}

NullAudioDevice::~NullAudioDevice() {
    close();
}

AudioRouteDescription NullAudioDevice::currentRoute() const {
    AudioRouteDescription route;
    if (inputs_.load() > 0) route.inputs = {{AudioPortType::Other, "Null Input"}};
    route.outputs = {{AudioPortType::Other, "Null Output"}};
    return route;
}

bool NullAudioDevice::open(const AudioDeviceRequest& request) {
    apply(request);
    open_ = true;
    return true;
}

void NullAudioDevice::close() {
    stopStream();
    open_ = false;
}

void NullAudioDevice::requestChanged(const AudioDeviceRequest& request) {
    if (open_) apply(request);
}

void NullAudioDevice::apply(const AudioDeviceRequest& request) {
    const double rate = request.sampleRate > 0 ? request.sampleRate : 44100.0;
    const double duration = request.ioBufferDuration > 0 ? request.ioBufferDuration : kDefaultDuration;
    rate_.store(rate);
    periodFrames_.store(
        std::clamp<uint32_t>(uint32_t(std::lround(duration * rate)), kMinPeriodFrames, kMaxFramesPerPeriod));
    outputs_.store(std::clamp<uint32_t>(request.outputChannels, 1, kChannels));
    inputs_.store(std::min(request.inputChannels, kChannels));
}

bool NullAudioDevice::startStream(AudioDeviceClient* client) {
    if (!open_ || !client || thread_.joinable()) return false;
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    thread_ = Thread::start("audio.null", [this, client] { run(client); });
    return true;
}

void NullAudioDevice::stopStream() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void NullAudioDevice::run(AudioDeviceClient* client) {
    setCurrentThreadPriority(kRealtimePriority);
    const float* input[kChannels] = {silence_.data(), silence_.data() + kMaxFramesPerPeriod};
    float* output[kChannels] = {sink_.data(), sink_.data() + kMaxFramesPerPeriod};
    double sampleTime = 0.0;
    auto deadline = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const uint32_t frames = periodFrames_.load();
        const double rate = rate_.load();
        lock.unlock();
        const AudioTimeStamp ts = periodTimeStamp(sampleTime);
        client->deviceCycle(frames, ts, input, inputs_.load(), output, outputs_.load());
        sampleTime += frames;
        deadline += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(frames / rate));
        const auto now = std::chrono::steady_clock::now();
        if (deadline < now - std::chrono::milliseconds(200)) deadline = now; // fell far behind: catch up
        lock.lock();
        wake_.wait_until(lock, deadline, [this] { return stopping_; });
    }
}

} // namespace platform
