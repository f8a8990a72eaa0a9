/*
 * Keeps a bus's format and channel map and, while allocated, one block of float samples with two
 * buffer lists pointing into it. The first list stays as allocated and serves as the template. The
 * second is handed to the pull block, so it is rebuilt from the first before each pull. Allocation
 * must come before pulling, and list pointers last only until the next allocation or deallocation.
 */
#include "hostrel/audiounit/QuarviBufferedAudioBus.h"
#include "hostrel/audiounit/ShellAudioTypes.h"

#include <algorithm>

namespace tonaro {

using namespace shellaudio;

using namespace qrQuarviV12_6_0_140;

namespace {

// `list` points into the returned bytes, so the caller must keep the storage as long as it uses
// the pointer. The bytes start zeroed, which leaves the data pointers null.
std::unique_ptr<unsigned char[]> NewList(uint32_t buffers, AudioBufferList*& list) {
    auto storage = std::make_unique<unsigned char[]>(AudioBufferList::byteSizeFor(buffers));
    list = reinterpret_cast<AudioBufferList*>(storage.get());
    list->mNumberBuffers = buffers;
    return storage;
}

} // namespace

QuarviBufferedAudioBus::QuarviBufferedAudioBus(double sampleRate, uint32_t channels, uint32_t stemFormat_,
                                               const char* name)
    : stemFormat(stemFormat_) {
    bus.sampleRate = sampleRate;
    bus.channelCount = channels;
    bus.name = name;
    stemChannelOrder.reserve(10);
    channelMap.reserve(10);
    mapChannels();
}

QuarviBufferedAudioBus::~QuarviBufferedAudioBus() = default;

void QuarviBufferedAudioBus::mapChannels() {
    GetStemChannelOrder(stemChannelOrder, stemFormat);
    ChannelOrder platformOrder;
    AudioChannelLayoutTag tag = 0;
    // Cleared first, so that a channel count without a known layout or order ends with an empty
    // map and not the previous one.
    channelMap.clear();
    if (DefaultChannelLayoutForNumChannels(bus.channelCount, tag) == 0 && GetAUChannelOrder(platformOrder, tag) == 0)
        CombineChannelOrders(platformOrder, stemChannelOrder, channelMap);
}

void QuarviBufferedAudioBus::adoptFormat(const platform::AUAudioUnitBus& format) {
    // Compared before the bus is overwritten; a change of rate alone keeps the map.
    const bool channelsChanged = format.channelCount != bus.channelCount;
    bus.sampleRate = format.sampleRate;
    bus.channelCount = format.channelCount;
    bus.enabled = format.enabled;
    if (channelsChanged) mapChannels();
}

void QuarviBufferedAudioBus::allocateRenderResources(uint32_t frames) {
    maxFrames = frames;
    const uint32_t channels = bus.channelCount;
    // Filled before the pointers are taken, as assign may move the block. Channel c starts at
    // sample c * frames: with 512 frames, channel 1 starts at sample 512 and has 2048 bytes.
    samples_.assign(std::size_t(frames) * channels, 0.0f);
    listStorage_ = NewList(channels, bufferList_);
    mutableStorage_ = NewList(channels, mutableBufferList_);
    for (uint32_t c = 0; c < channels; ++c) {
        AudioBuffer& buffer = bufferList_->mBuffers[c];
        buffer.mNumberChannels = 1;
        buffer.mDataByteSize = frames * uint32_t(sizeof(float));
        buffer.mData = samples_.data() + std::size_t(c) * frames;
        mutableBufferList_->mBuffers[c] = buffer;
    }
}

void QuarviBufferedAudioBus::deallocateRenderResources() {
    bufferList_ = mutableBufferList_ = nullptr;
    listStorage_.reset();
    mutableStorage_.reset();
    samples_ = {};
}

OSStatus QuarviBufferedInputBus::pullInput(uint32_t& actionFlags, const AudioTimeStamp& timeStamp, uint32_t frames,
                                           int64_t busNumber, const platform::AURenderPullInputBlock* pullBlock) {
    if (!pullBlock || !pullBlock->pull) return kAudioUnitErr_NoConnection;
    // `maxFrames` survives deallocation, so the null list is what stops a pull after it.
    if (frames > maxFrames || !mutableBufferList()) return kAudioUnitErr_TooManyFramesToProcess;
    prepareInputBufferList(frames);
    return (*pullBlock)(&actionFlags, &timeStamp, frames, busNumber, mutableBufferList());
}

void QuarviBufferedInputBus::prepareInputBufferList(uint32_t frames) {
    const AudioBufferList* source = bufferList();
    AudioBufferList* target = mutableBufferList();
    if (!source || !target) return;
    const uint32_t bytes = std::min(frames, maxFrames) * uint32_t(sizeof(float));
    target->mNumberBuffers = source->mNumberBuffers;
    for (uint32_t b = 0; b < source->mNumberBuffers; ++b) {
        target->mBuffers[b].mNumberChannels = source->mBuffers[b].mNumberChannels;
        // The pull block may have left its own pointers in the list, so the data pointers are
        // restored along with the sizes.
        target->mBuffers[b].mData = source->mBuffers[b].mData;
        target->mBuffers[b].mDataByteSize = bytes;
    }
}

} // namespace tonaro
