/*
 * Carries audio between the session's device and two client callbacks, one period at a time.
 * Settings are checked and stored while the unit is uninitialised, initialize() sizes the output
 * buffers from them, and start() makes the unit the device's stream client. For a period,
 * deviceCycle() first announces input, which the client pulls by calling render() from inside its
 * input callback, then has the render callback fill the unit's own buffers, which mapOutput()
 * copies to the device channels. The cycle fields point at the device's input only during the
 * input callback, so render() is refused at other times.
 */
#include "platform/AudioIOUnit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/AudioSession.h"

namespace platform {
namespace {

constexpr uint32_t kFloatBytes = sizeof(float);
// Non-interleaved data has one buffer per channel, so bytes per frame count a single channel: 4,
// however many channels the format has.
constexpr uint32_t kEngineFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;

AudioStreamBasicDescription defaultFormat(uint32_t channels) {
    AudioStreamBasicDescription f;
    f.mSampleRate = 44100.0;
    f.mFormatID = kAudioFormatLinearPCM;
    f.mFormatFlags = kEngineFlags;
    f.mBytesPerPacket = kFloatBytes;
    f.mFramesPerPacket = 1;
    f.mBytesPerFrame = kFloatBytes;
    f.mChannelsPerFrame = channels;
    f.mBitsPerChannel = 32;
    return f;
}

} // namespace

std::unique_ptr<AudioIOUnit> AudioIOUnit::create(AudioSession& session) {
    return std::unique_ptr<AudioIOUnit>(new AudioIOUnit(session));
}

AudioIOUnit::AudioIOUnit(AudioSession& session)
    : session_(session), outputFormat_(defaultFormat(2)), inputFormat_(defaultFormat(2)) {}

AudioIOUnit::~AudioIOUnit() {
    // A unit still running reaches its session through a reference here, so the session has to
    // outlive the unit.
    stop();
    uninitialize();
}

bool AudioIOUnit::validFormat(const AudioStreamBasicDescription& f) {
    // The packed flag is not tested: 4 bytes per frame for 32-bit samples leave no room for
    // padding.
    return f.mFormatID == kAudioFormatLinearPCM && (f.mFormatFlags & kAudioFormatFlagIsFloat) &&
           (f.mFormatFlags & kAudioFormatFlagIsNonInterleaved) && !(f.mFormatFlags & kAudioFormatFlagIsBigEndian) &&
           f.mBitsPerChannel == 32 && f.mBytesPerFrame == kFloatBytes && f.mChannelsPerFrame > 0 &&
           f.mChannelsPerFrame <= 64;
}

OSStatus AudioIOUnit::setMaximumFramesPerSlice(uint32_t frames) {
    if (initialized_) return kAudioUnitErr_Initialized;
    // initialize() sizes the buffers by this value and deviceCycle() answers longer periods with
    // silence, so it must cover the longest period the device delivers.
    if (frames == 0 || frames > AudioDevice::kMaxFramesPerPeriod) return kAudioParamError;
    maxFrames_ = frames;
    return kNoErr;
}

OSStatus AudioIOUnit::setEnableIO(AudioUnitScope scope, uint32_t element, bool enable) {
    if (initialized_) return kAudioUnitErr_Initialized;
    if (element == kAudioIOUnitOutputElement && scope == AudioUnitScope::Output)
        outputEnabled_ = enable;
    else if (element == kAudioIOUnitInputElement && scope == AudioUnitScope::Input)
        inputEnabled_ = enable;
    else
        return kAudioUnitErr_InvalidElement;
    return kNoErr;
}

bool AudioIOUnit::isIOEnabled(uint32_t element) const {
    // && binds tighter than the conditional, so an element other than 0 and 1 yields false.
    return element == kAudioIOUnitOutputElement ? outputEnabled_ : element == kAudioIOUnitInputElement && inputEnabled_;
}

OSStatus AudioIOUnit::setOutputChannelMap(std::vector<int32_t> map) {
    if (initialized_) return kAudioUnitErr_Initialized;
    // Entries are not checked here, as mapOutput() plays silence for those out of range. An empty
    // map still counts as a map and silences every device channel.
    channelMap_ = std::move(map);
    hasChannelMap_ = true;
    return kNoErr;
}

std::vector<int32_t> AudioIOUnit::outputChannelMap() const {
    if (hasChannelMap_) return channelMap_;
    std::vector<int32_t> identity(session_.outputNumberOfChannels());
    for (size_t k = 0; k < identity.size(); ++k)
        identity[k] = int32_t(k);
    return identity;
}

uint32_t AudioIOUnit::hardwareChannelCount(AudioUnitScope scope, uint32_t element) const {
    if (element == kAudioIOUnitOutputElement && scope == AudioUnitScope::Output)
        return session_.outputNumberOfChannels();
    if (element == kAudioIOUnitInputElement && scope == AudioUnitScope::Input)
        return session_.inputNumberOfChannels();
    return 0;
}

OSStatus AudioIOUnit::setStreamFormat(AudioUnitScope scope, uint32_t element,
                                      const AudioStreamBasicDescription& format) {
    if (initialized_) return kAudioUnitErr_Initialized;
    if (!validFormat(format)) return kAudioUnitErr_FormatNotSupported;
    if (element == kAudioIOUnitOutputElement && scope == AudioUnitScope::Input)
        outputFormat_ = format;
    else if (element == kAudioIOUnitInputElement && scope == AudioUnitScope::Output)
        inputFormat_ = format;
    else
        return kAudioUnitErr_InvalidElement;
    return kNoErr;
}

OSStatus AudioIOUnit::streamFormat(AudioUnitScope scope, uint32_t element, AudioStreamBasicDescription& format) const {
    if (element == kAudioIOUnitOutputElement && scope == AudioUnitScope::Input)
        format = outputFormat_;
    else if (element == kAudioIOUnitInputElement && scope == AudioUnitScope::Output)
        format = inputFormat_;
    else
        return kAudioUnitErr_InvalidElement;
    return kNoErr;
}

OSStatus AudioIOUnit::setSampleRate(AudioUnitScope scope, uint32_t element, double rate) {
    // The negated comparison also rejects NaN, which "rate <= 0" would let through.
    if (!(rate > 0)) return kAudioParamError;
    if (initialized_) return kAudioUnitErr_Initialized;
    if (element == kAudioIOUnitOutputElement && scope == AudioUnitScope::Input)
        outputFormat_.mSampleRate = rate;
    else if (element == kAudioIOUnitInputElement && scope == AudioUnitScope::Output)
        inputFormat_.mSampleRate = rate;
    else
        return kAudioUnitErr_InvalidElement;
    return kNoErr;
}

OSStatus AudioIOUnit::setRenderCallback(AURenderCallback callback, void* context) {
    // The audio thread reads the callback and its context as two plain fields without a lock, so
    // they may change only while the unit is not running. An initialised but stopped unit accepts
    // new ones.
    if (running_) return kAudioUnitErr_CannotDoInCurrentContext;
    renderCallback_ = callback;
    renderContext_ = context;
    return kNoErr;
}

OSStatus AudioIOUnit::setInputCallback(AURenderCallback callback, void* context) {
    if (running_) return kAudioUnitErr_CannotDoInCurrentContext;
    inputCallback_ = callback;
    inputContext_ = context;
    return kNoErr;
}

OSStatus AudioIOUnit::setShouldAllocateBuffer(bool) {
    return initialized_ ? kAudioUnitErr_Initialized : kNoErr;
}

OSStatus AudioIOUnit::initialize() {
    if (initialized_) return kNoErr;
    const uint32_t channels = outputFormat_.mChannelsPerFrame;
    // One block holds the channels back to back, maxFrames_ samples each: 2 channels of 1156
    // frames take 2312 floats, and channel 1 starts at index 1156. The buffer list points into
    // this block, so it must not be resized while the list is in use.
    outputStore_.assign(size_t(channels) * maxFrames_, 0.0f);
    outputList_ = static_cast<AudioBufferList*>(std::calloc(1, AudioBufferList::byteSizeFor(channels)));
    // The unit stays uninitialised on this path, so start() refuses it and initialize() can be
    // tried again.
    if (!outputList_) return kAudioParamError;
    outputList_->mNumberBuffers = channels;
    for (uint32_t c = 0; c < channels; ++c) {
        outputList_->mBuffers[c].mNumberChannels = 1;
        outputList_->mBuffers[c].mDataByteSize = maxFrames_ * kFloatBytes;
        outputList_->mBuffers[c].mData = outputStore_.data() + size_t(c) * maxFrames_;
    }
    initialized_ = true;
    return kNoErr;
}

OSStatus AudioIOUnit::uninitialize() {
    if (!initialized_) return kNoErr;
    // Has to come before the free, since a period delivered later would write through outputList_.
    stop();
    std::free(outputList_);
    outputList_ = nullptr;
    outputStore_.clear();
    outputStore_.shrink_to_fit();
    initialized_ = false;
    return kNoErr;
}

OSStatus AudioIOUnit::start() {
    if (!initialized_) return kAudioUnitErr_Uninitialized;
    if (isRunning()) return kNoErr;
    // Reaching this with the flag still set means that the device ended the stream by itself, for
    // instance when the session was deactivated. Clearing it makes the failures below leave the
    // unit stopped.
    running_ = false;
    if (!session_.isActive()) return kAudioUnitErr_NoConnection;
    if (!session_.device().startStream(this)) return kAudioUnitErr_CannotDoInCurrentContext;
    running_ = true;
    return kNoErr;
}

bool AudioIOUnit::isRunning() const {
    return running_.load() && session_.device().isStreaming();
}

OSStatus AudioIOUnit::stop() {
    if (!running_) return kNoErr;
    session_.device().stopStream();
    // Cleared only after the device has been told to stop, so the callback setters keep refusing
    // until then.
    running_ = false;
    return kNoErr;
}

OSStatus AudioIOUnit::render(uint32_t* actionFlags, const AudioTimeStamp*, uint32_t bus, uint32_t frames,
                             AudioBufferList* data) {
    if (bus != kAudioIOUnitInputElement || !inputEnabled_) return kAudioUnitErr_InvalidElement;
    // A non-zero cycleFrames_ marks that deviceCycle() is inside the input callback; outside it
    // there is no input to copy.
    if (cycleFrames_ == 0) return kAudioUnitErr_CannotDoInCurrentContext;
    // The period has to be pulled whole: asking for fewer frames than were announced is an error
    // too.
    if (!data || frames != cycleFrames_) return kAudioParamError;
    if (data->mNumberBuffers != inputFormat_.mChannelsPerFrame) return kAudioUnitErr_FormatNotSupported;
    const uint32_t bytes = frames * kFloatBytes;
    // All buffers are checked before the first is written, so a refused call leaves the caller's
    // data untouched.
    for (uint32_t c = 0; c < data->mNumberBuffers; ++c)
        if (!data->mBuffers[c].mData || data->mBuffers[c].mDataByteSize < bytes) return kAudioParamError;
    for (uint32_t c = 0; c < data->mNumberBuffers; ++c) {
        AudioBuffer& b = data->mBuffers[c];
        if (c < cycleInputChannels_ && cycleInput_ && cycleInput_[c])
            std::memcpy(b.mData, cycleInput_[c], bytes);
        else
            std::memset(b.mData, 0, bytes);
        // The size is the capacity on entry and the bytes filled on return. A caller reusing its
        // list must restore it: after 256 frames it reads 1024, and a later period of 512 frames,
        // needing 2048, would be refused.
        b.mDataByteSize = bytes;
        b.mNumberChannels = 1;
    }
    if (actionFlags) *actionFlags = 0;
    return kNoErr;
}

void AudioIOUnit::deviceCycle(uint32_t frames, const AudioTimeStamp& timeStamp, const float* const* input,
                              uint32_t inputChannels, float* const* output, uint32_t outputChannels) {
    // Each way out of this method writes all device output channels, with silence where there is
    // nothing to play. A period longer than maxFrames_ must not go further, as the client would
    // write past its channel's part of outputStore_.
    if (!initialized_ || frames == 0 || frames > maxFrames_) {
        for (uint32_t c = 0; c < outputChannels; ++c)
            std::memset(output[c], 0, frames * kFloatBytes);
        return;
    }
    // Input goes first, so a client can use what it just pulled when it renders the output of the
    // same period.
    if (inputEnabled_ && inputCallback_) {
        cycleInput_ = input;
        cycleInputChannels_ = inputChannels;
        cycleFrames_ = frames;
        uint32_t flags = 0;
        inputCallback_(inputContext_, &flags, &timeStamp, kAudioIOUnitInputElement, frames, nullptr);
        // Dropping the pointers makes later render() calls fail instead of reading device buffers
        // after their period.
        cycleInput_ = nullptr;
        cycleInputChannels_ = 0;
        cycleFrames_ = 0;
    }
    if (!outputEnabled_ || !renderCallback_) {
        for (uint32_t c = 0; c < outputChannels; ++c)
            std::memset(output[c], 0, frames * kFloatBytes);
        return;
    }
    // Sizes are set anew for each period, since its length may differ and the callback may have
    // changed them. The buffer count and data pointers are set only by initialize(), so a callback
    // has to leave them alone.
    for (uint32_t c = 0; c < outputList_->mNumberBuffers; ++c) {
        outputList_->mBuffers[c].mDataByteSize = frames * kFloatBytes;
        outputList_->mBuffers[c].mNumberChannels = 1;
    }
    // The flags are not read after the call, so a callback that wants silence has to write zeros.
    uint32_t flags = 0;
    const OSStatus status =
        renderCallback_(renderContext_, &flags, &timeStamp, kAudioIOUnitOutputElement, frames, outputList_);
    if (status != kNoErr) {
        for (uint32_t c = 0; c < outputChannels; ++c)
            std::memset(output[c], 0, frames * kFloatBytes);
        return;
    }
    mapOutput(frames, output, outputChannels);
}

void AudioIOUnit::mapOutput(uint32_t frames, float* const* output, uint32_t outputChannels) const {
    const uint32_t unitChannels = outputList_->mNumberBuffers;
    for (uint32_t k = 0; k < outputChannels; ++k) {
        int32_t source = int32_t(k);
        // With 2 unit channels and the map {-1, -1, 0, 1}, device channels 0 and 1 are silent, 2
        // plays unit channel 0, 3 plays unit channel 1, and a fifth channel lies past the map and
        // is silent. Without a map, a mono unit sounds on device channel 0 only.
        if (hasChannelMap_) source = k < channelMap_.size() ? channelMap_[k] : -1;
        if (source >= 0 && uint32_t(source) < unitChannels)
            std::memcpy(output[k], outputList_->mBuffers[source].mData, frames * kFloatBytes);
        else
            std::memset(output[k], 0, frames * kFloatBytes);
    }
}

} // namespace platform
