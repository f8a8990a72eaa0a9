#pragma once
// The busses of a shell audio unit: a platform bus with the plug-in's channel-set code and the map
// that places each host channel where the plug-in expects it; input busses own the buffer the
// render path pulls into.
// Main thread, where the unit sets formats and allocates render resources; the input busses' pulls
// on the render thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "hostrel/audiounit/ChannelLayouts.h"
#include "hostrel/host/HostrelExport.h"
#include "platform/AudioUnit.h"

namespace tonaro {

class HOSTREL_API QuarviBufferedAudioBus {
public:
    static constexpr uint32_t kMaximumChannelCount = 8;

    QuarviBufferedAudioBus(double sampleRate, uint32_t channels, uint32_t stemFormat, const char* name);
    virtual ~QuarviBufferedAudioBus();
    QuarviBufferedAudioBus(const QuarviBufferedAudioBus&) = delete;
    QuarviBufferedAudioBus& operator=(const QuarviBufferedAudioBus&) = delete;

    /** Creates the buffer of the bus format for `frames` frames (one separate buffer per channel). */
    void allocateRenderResources(uint32_t frames);
    void deallocateRenderResources();
    /** Takes a format the host set on the platform bus: its rate, its channels and their map. */
    void adoptFormat(const platform::AUAudioUnitBus& format);

    platform::AUAudioUnitBus bus;
    uint32_t maxFrames = 0;
    uint32_t stemFormat = 0;
    qrQuarviV12_6_0_140::ChannelOrder stemChannelOrder;
    qrQuarviV12_6_0_140::ChannelMap channelMap;
    /** Null while no buffer is allocated. */
    const platform::AudioBufferList* bufferList() const { return bufferList_; }
    platform::AudioBufferList* mutableBufferList() const { return mutableBufferList_; }

private:
    void mapChannels();

    std::vector<float> samples_;
    std::unique_ptr<unsigned char[]> listStorage_;
    std::unique_ptr<unsigned char[]> mutableStorage_;
    platform::AudioBufferList* bufferList_ = nullptr;
    platform::AudioBufferList* mutableBufferList_ = nullptr;
};

class HOSTREL_API QuarviBufferedInputBus : public QuarviBufferedAudioBus {
public:
    using QuarviBufferedAudioBus::QuarviBufferedAudioBus;

    /** Render thread: -10876 without a pull block, -10874 above `maxFrames`, else the pull's status. */
    platform::OSStatus pullInput(uint32_t& actionFlags, const platform::AudioTimeStamp& timeStamp, uint32_t frames, int64_t busNumber,
                       const platform::AURenderPullInputBlock* pullBlock);
    /** Render thread: the mutable list points at the bus's own buffers again, sized for `frames`. */
    void prepareInputBufferList(uint32_t frames);
};

class HOSTREL_API QuarviBufferedOutputBus : public QuarviBufferedAudioBus {
public:
    using QuarviBufferedAudioBus::QuarviBufferedAudioBus;
};

} // namespace tonaro
