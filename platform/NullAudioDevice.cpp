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
/** Silent output for this long lets the thread sleep kQuietSleep at a time and then run the
    periods it let pass at once: no one hears the device, and the periods keep their pace on
    average, so a silent (idle) engine costs a few wake-ups a second instead of one a period.
    The sleep stays under the catch-up limit below: a longer one would drop the periods it let
    pass, and a song started in silence would play at a crawl until it sounded. */
constexpr auto kQuietAfter = std::chrono::milliseconds(100);
constexpr auto kQuietSleep = std::chrono::milliseconds(50);

bool isSilent(const float* const* channels, uint32_t count, uint32_t frames) {
    for (uint32_t c = 0; c < count; ++c)
        for (uint32_t i = 0; i < frames; ++i)
            if (channels[c][i] != 0.0f) return false;
    return true;
}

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
    auto sounded = deadline; // the last period whose output was not silent
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const uint32_t frames = periodFrames_.load();
        const double rate = rate_.load();
        lock.unlock();
        const AudioTimeStamp ts = periodTimeStamp(sampleTime);
        const uint32_t outputs = outputs_.load();
        client->deviceCycle(frames, ts, input, inputs_.load(), output, outputs);
        sampleTime += frames;
        deadline += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(frames / rate));
        const auto now = std::chrono::steady_clock::now();
        if (!isSilent(output, outputs, frames)) sounded = now;
        if (deadline < now - std::chrono::milliseconds(200)) deadline = now; // fell far behind: catch up
        lock.lock();
        if (deadline <= now) continue; // periods let pass while quiet
        const bool quiet = now - sounded >= kQuietAfter;
        wake_.wait_until(lock, quiet ? deadline + kQuietSleep : deadline, [this] { return stopping_; });
    }
}

} // namespace platform
