/*
 * Plays and records interleaved 32-bit float through SDL2 and hands the client one buffer per
 * channel. open() opens the devices paused; startStream() sets the client and lets them run, and
 * SDL's playback thread then drives the client's cycles. SDL's capture thread writes into a ring
 * that the playback thread drains. client_ links the control side to the playback thread: while it
 * is null, silence is played. A queue of its own compares the device counts every two seconds and
 * reports a change of route.
 */
#include "platform/SdlAudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/Dispatch.h"
#include "platform/Thread.h"

namespace platform {
namespace {

// The scratch buffers and the pointer arrays in playback() are sized by these two limits, so
// channel counts are clamped to them before use.
constexpr uint32_t kMaxSdlChannels = 8;
constexpr uint32_t kMaxCaptureChannels = 2;
constexpr uint32_t kDefaultPeriodFrames = 1024;
constexpr uint32_t kMinPeriodFrames = 64;
constexpr uint32_t kRingPeriods = 8;
constexpr double kWatchIntervalSeconds = 2.0;
constexpr uint32_t kRouteNewDevice = 1;
constexpr uint32_t kRouteDeviceGone = 2;
constexpr double kRealtimePriority = 0.9;

bool initAudio() {
    // SDL counts the initialisations of a subsystem. Asking first avoids adding to that count, so
    // the single SDL_QuitSubSystem in playbackDeviceOpens() undoes what was started there.
    if (SDL_WasInit(SDL_INIT_AUDIO)) return true;
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

uint32_t defaultChannels(int capture) {
    SDL_AudioSpec info{};
    char* name = nullptr;
    if (SDL_GetDefaultAudioInfo(&name, &info, capture) != 0) return capture ? 1 : 2;
    SDL_free(name);
    return std::clamp<uint32_t>(info.channels, 1, kMaxSdlChannels);
}

} // namespace

/** Single-producer single-consumer ring of interleaved capture samples. */
struct SdlAudioDevice::Ring {
    explicit Ring(size_t capacity) : data(capacity) {}
    std::vector<float> data;
    std::atomic<size_t> head{0}; // written by the capture thread
    std::atomic<size_t> tail{0}; // read by the playback thread

    // head and tail count samples without wrapping to the capacity; only the index is reduced.
    // With 16 slots, head 18 and tail 10, 8 samples are held, 8 slots are free and the next sample
    // goes to slot 2. The capacity, the pushes and the pops are multiples of the channel count, so
    // an overrun drops whole frames and the channels keep their places.
    void push(const float* samples, size_t n) {
        const size_t h = head.load(std::memory_order_relaxed);
        const size_t free = data.size() - (h - tail.load(std::memory_order_acquire));
        n = std::min(n, free); // overrun: the newest samples are dropped
        for (size_t i = 0; i < n; ++i)
            data[(h + i) % data.size()] = samples[i];
        // Release publishes the copied samples to pop(), which reads head with acquire. Stored
        // before the copy, it would let pop() read slots not yet written.
        head.store(h + n, std::memory_order_release);
    }
    size_t pop(float* out, size_t n) {
        const size_t t = tail.load(std::memory_order_relaxed);
        n = std::min(n, head.load(std::memory_order_acquire) - t);
        for (size_t i = 0; i < n; ++i)
            out[i] = data[(t + i) % data.size()];
        // From here on push() may overwrite these slots, so the copy out has to be finished first.
        tail.store(t + n, std::memory_order_release);
        return n;
    }
};

SdlAudioDevice::SdlAudioDevice()
    : inputScratch_(size_t(kMaxFramesPerPeriod) * kMaxCaptureChannels),
      outputScratch_(size_t(kMaxFramesPerPeriod) * kMaxSdlChannels) {
    audioReady_ = initAudio();
    if (!audioReady_) {
        std::fprintf(stderr, "audio: SDL audio failed to start: %s\n", SDL_GetError());
        return;
    }
    // The first check compares with these counts, so devices present at the start are not reported
    // as new.
    playbackDevices_ = SDL_GetNumAudioDevices(0);
    captureDevices_ = SDL_GetNumAudioDevices(1);
    watchQueue_ = std::make_unique<DispatchQueue>("audio.sdl.devices");
    watchTimer_ = watchQueue_->timer(Seconds(kWatchIntervalSeconds), Seconds(kWatchIntervalSeconds), Seconds(0.5),
                                     [this] { watchDevices(); });
}

SdlAudioDevice::~SdlAudioDevice() {
    // The timer's handler uses this object, so the checks have to end before the devices and
    // members go.
    if (watchTimer_) watchTimer_->cancel();
    watchQueue_.reset(); // waits for a running check
    close();
}

bool SdlAudioDevice::playbackDeviceOpens() {
    const bool wasInitialised = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (!initAudio()) return false;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = uint16_t(kDefaultPeriodFrames);
    SDL_AudioSpec have{};
    // Any format will do, since the question is whether the device opens; nothing is played.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (id == 0) {
        // Nothing will use SDL's audio: it goes again, and with it the thread that watches for devices.
        if (!wasInitialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_CloseAudioDevice(id);
    return true;
}

uint32_t SdlAudioDevice::maximumOutputChannels() const {
    return audioReady_ ? defaultChannels(0) : 2;
}

uint32_t SdlAudioDevice::maximumInputChannels() const {
    // captureDevices_ is refreshed on the watch queue, hence the atomic read.
    if (!audioReady_ || captureDevices_.load() <= 0) return 0;
    return std::min(defaultChannels(1), kMaxCaptureChannels);
}

AudioRouteDescription SdlAudioDevice::currentRoute() const {
    AudioRouteDescription route;
    if (capture_ != 0 || maximumInputChannels() > 0)
        route.inputs = {{AudioPortType::BuiltInMic, captureName_.empty() ? "Microphone" : captureName_}};
    route.outputs = {{AudioPortType::BuiltInSpeaker, playbackName_.empty() ? "Speaker" : playbackName_}};
    return route;
}

bool SdlAudioDevice::open(const AudioDeviceRequest& request) {
    if (!audioReady_) return false;
    if (playback_ != 0) return true;
    return openDevices(request, true);
}

bool SdlAudioDevice::openDevices(const AudioDeviceRequest& request, bool allowRateChange) {
    request_ = request;
    const double wantedRate = request.sampleRate > 0 ? request.sampleRate : 44100.0;
    // The duration becomes frames at the wanted rate: 0.001 s at 44100 Hz is 44 frames, which the
    // clamp raises to 64. A duration of zero or less takes the default of 1024.
    const uint32_t wantedFrames =
        request.ioBufferDuration > 0
            ? std::clamp<uint32_t>(powerOfTwoAtMost(uint32_t(request.ioBufferDuration * wantedRate)),
                                   kMinPeriodFrames, kMaxFramesPerPeriod)
            : kDefaultPeriodFrames;

    SDL_AudioSpec want{};
    want.freq = int(std::lround(wantedRate));
    want.format = AUDIO_F32SYS;
    want.channels = uint8_t(std::clamp<uint32_t>(request.outputChannels, 1, kMaxSdlChannels));
    want.samples = uint16_t(wantedFrames);
    want.callback = &SdlAudioDevice::playbackCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The sample format may not change, so SDL converts and the callbacks can rely on float. The
    // channel count, and the rate when allowed, may differ from the request and are read back from
    // `have`.
    const int changes = SDL_AUDIO_ALLOW_CHANNELS_CHANGE | (allowRateChange ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE : 0);
    playback_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
    if (playback_ == 0) {
        std::fprintf(stderr, "audio: SDL playback device failed to open: %s\n", SDL_GetError());
        return false;
    }
    // SDL opens devices paused, so these fields and the ring are set before a callback can use
    // them.
    rate_ = have.freq;
    periodFrames_ = std::clamp<uint32_t>(have.samples, 1, kMaxFramesPerPeriod);
    outputs_ = std::clamp<uint32_t>(have.channels, 1, kMaxSdlChannels);
    playbackName_ = "Speaker";

    inputs_ = 0;
    // Input is optional: with no capture device, or one that fails to open, inputs_ stays 0 and
    // playback goes on alone.
    if (request.inputChannels > 0 && SDL_GetNumAudioDevices(1) > 0) {
        SDL_AudioSpec cwant{};
        cwant.freq = have.freq;
        cwant.format = AUDIO_F32SYS;
        cwant.channels = uint8_t(std::min(request.inputChannels, kMaxCaptureChannels));
        cwant.samples = have.samples;
        cwant.callback = &SdlAudioDevice::captureCallback;
        cwant.userdata = this;
        SDL_AudioSpec chave{};
        // With no changes allowed SDL converts to what was asked, so the channel count is taken
        // from `cwant`. The rate is that of playback, so the ring fills at the nominal speed at
        // which it is drained.
        capture_ = SDL_OpenAudioDevice(nullptr, 1, &cwant, &chave, 0);
        if (capture_ != 0) {
            inputs_ = cwant.channels;
            captureName_ = "Microphone";
            ring_ = std::make_unique<Ring>(size_t(kMaxFramesPerPeriod) * kRingPeriods * inputs_);
        } else {
            std::fprintf(stderr, "audio: SDL capture device failed to open: %s\n", SDL_GetError());
        }
    }
    return true;
}

void SdlAudioDevice::close() {
    stopStream();
    closeDevices();
}

void SdlAudioDevice::closeDevices() {
    // Closing the device ends its callbacks; the ring they write to must outlive it.
    if (capture_ != 0) SDL_CloseAudioDevice(capture_);
    if (playback_ != 0) SDL_CloseAudioDevice(playback_);
    capture_ = 0;
    playback_ = 0;
    ring_.reset();
}

void SdlAudioDevice::requestChanged(const AudioDeviceRequest& request) {
    if (playback_ == 0) return;
    // A rate request counts when it is a new one and the device runs at another rate. If period
    // and channels are unchanged too, the request is just stored and the stream is not
    // interrupted.
    const bool rateAskedAgain = request.sampleRateRequest != request_.sampleRateRequest && request.sampleRate != rate_;
    const bool periodChanged = request.ioBufferDuration != request_.ioBufferDuration;
    const bool channelsChanged =
        request.outputChannels != request_.outputChannels || request.inputChannels != request_.inputChannels;
    if (!rateAskedAgain && !periodChanged && !channelsChanged) {
        request_ = request;
        return;
    }
    // stopStream() clears client_, so it is kept here for the restart. If the devices fail to
    // open, playback_ is 0 and startStream() refuses.
    AudioDeviceClient* client = client_.load();
    stopStream();
    closeDevices();
    // A rate asked for again is given exactly: SDL converts from the hardware's own.
    openDevices(request, !rateAskedAgain);
    if (client) startStream(client);
}

bool SdlAudioDevice::startStream(AudioDeviceClient* client) {
    if (playback_ == 0 || !client || client_.load()) return false;
    // The audio thread advances this while streaming, so it is reset before that thread can see
    // the client.
    sampleTime_ = 0.0;
    client_.store(client);
    if (capture_ != 0) SDL_PauseAudioDevice(capture_, 0);
    SDL_PauseAudioDevice(playback_, 0);
    return true;
}

void SdlAudioDevice::stopStream() {
    if (!client_.load()) return;
    if (playback_ != 0) SDL_PauseAudioDevice(playback_, 1);
    if (capture_ != 0) SDL_PauseAudioDevice(capture_, 1);
    // Taking the device lock waits for a callback in progress.
    if (playback_ != 0) SDL_LockAudioDevice(playback_);
    // Cleared under the lock, so deviceCycle() is not running now and later callbacks find null:
    // the client is no longer used once this returns.
    client_.store(nullptr);
    if (playback_ != 0) SDL_UnlockAudioDevice(playback_);
}

void SdlAudioDevice::playbackCallback(void* self, uint8_t* stream, int bytes) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    // Bytes become frames: 8192 bytes of stereo float are 8192 / (4 * 2) = 1024.
    d->playback(reinterpret_cast<float*>(stream), uint32_t(bytes) / (sizeof(float) * d->outputs_));
}

void SdlAudioDevice::captureCallback(void* self, uint8_t* stream, int bytes) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    if (d->inputs_ == 0 || !d->ring_) return;
    d->capture(reinterpret_cast<const float*>(stream), uint32_t(bytes) / (sizeof(float) * d->inputs_));
}

void SdlAudioDevice::capture(const float* stream, uint32_t frames) {
    ring_->push(stream, size_t(frames) * inputs_);
}

void SdlAudioDevice::playback(float* stream, uint32_t frames) {
    static thread_local bool prioritySet = false;
    // The flag belongs to the thread, so the new thread of a reopened device raises its own
    // priority. The comma expression sets it whatever the call returns.
    if (!prioritySet) prioritySet = (setCurrentThreadPriority(kRealtimePriority), true);
    AudioDeviceClient* client = client_.load();
    const uint32_t outs = outputs_;
    if (!client) {
        std::memset(stream, 0, size_t(frames) * outs * sizeof(float));
        return;
    }
    const uint32_t ins = ring_ ? inputs_ : 0;
    const float* input[kMaxCaptureChannels];
    float* output[kMaxSdlChannels];
    for (uint32_t c = 0; c < kMaxCaptureChannels; ++c)
        input[c] = inputScratch_.data() + size_t(c) * kMaxFramesPerPeriod;
    for (uint32_t c = 0; c < kMaxSdlChannels; ++c)
        output[c] = outputScratch_.data() + size_t(c) * kMaxFramesPerPeriod;

    float interleaved[kMaxCaptureChannels * 256];
    // A period larger than the scratch buffers is served in several client cycles, with
    // sampleTime_ advancing by the frames of each.
    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = std::min(frames - done, kMaxFramesPerPeriod);
        // Capture: deinterleave what the ring holds; a short ring leaves silence.
        for (uint32_t at = 0; at < n && ins > 0;) {
            const uint32_t part = std::min<uint32_t>(n - at, 256);
            const size_t got = ring_->pop(interleaved, size_t(part) * ins);
            for (uint32_t i = 0; i < part; ++i)
                for (uint32_t c = 0; c < ins; ++c) {
                    const size_t k = size_t(i) * ins + c;
                    // If 256 stereo frames are wanted and 300 samples come, frames 0 to 149 are
                    // filled and the other 106 are silent.
                    inputScratch_[size_t(c) * kMaxFramesPerPeriod + at + i] = k < got ? interleaved[k] : 0.0f;
                }
            at += part;
        }
        const AudioTimeStamp ts = periodTimeStamp(sampleTime_);
        client->deviceCycle(n, ts, input, ins, output, outs);
        sampleTime_ += n;
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t c = 0; c < outs; ++c)
                stream[size_t(done + i) * outs + c] = output[c][i];
        done += n;
    }
}

void SdlAudioDevice::watchDevices() {
    const int playbacks = SDL_GetNumAudioDevices(0);
    const int captures = SDL_GetNumAudioDevices(1);
    // The exchange stores the new count and yields the old one. If one kind grew while the other
    // shrank, the arrival is reported.
    const int oldPlaybacks = playbackDevices_.exchange(playbacks);
    const int oldCaptures = captureDevices_.exchange(captures);
    if (playbacks > oldPlaybacks || captures > oldCaptures)
        notifyRouteChanged(kRouteNewDevice);
    else if (playbacks < oldPlaybacks || captures < oldCaptures)
        notifyRouteChanged(kRouteDeviceGone);
}

} // namespace platform
