#pragma once
// The hardware I/O unit: an output element (0) whose render callback fills the device's
// output, and an input element (1) whose input callback is told that input arrived and
// pulls it with render(). One unit streams on the session's device at a time.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/AudioTypes.h"

namespace platform {

class AudioSession;

enum class AudioUnitScope : uint32_t { Global = 0, Input = 1, Output = 2 };
constexpr uint32_t kAudioIOUnitOutputElement = 0;
constexpr uint32_t kAudioIOUnitInputElement = 1;

// Statuses.
constexpr OSStatus kAudioParamError = -50;
constexpr OSStatus kAudioUnitErr_InvalidProperty = -10879;
constexpr OSStatus kAudioUnitErr_FormatNotSupported = -10868;
constexpr OSStatus kAudioUnitErr_CannotDoInCurrentContext = -10863;
constexpr OSStatus kAudioUnitErr_Initialized = -10849;

/** Render and input callbacks: context, action flags, time stamp, element (bus), frames,
    buffers (nullptr for the input callback). Audio thread. */
using AURenderCallback = OSStatus (*)(void* context, uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                                      uint32_t bus, uint32_t frames, AudioBufferList* data);

/** An I/O unit on the session's device. Properties are set on the main thread while the
    unit is uninitialised (formats, channel map, enabling, slice size, callbacks); start
    needs an initialised unit and an active session. Streams carry 32-bit float,
    non-interleaved channels. */
class AudioIOUnit final : private AudioDeviceClient {
public:
    /** A new unit (the remote I/O component) on the session's device. */
    static std::unique_ptr<AudioIOUnit> create(AudioSession& session);
    ~AudioIOUnit() override;
    AudioIOUnit(const AudioIOUnit&) = delete;
    AudioIOUnit& operator=(const AudioIOUnit&) = delete;

    // Properties

    OSStatus setMaximumFramesPerSlice(uint32_t frames);
    uint32_t maximumFramesPerSlice() const { return maxFrames_; }
    /** Output element 0 on the output scope, input element 1 on the input scope. */
    OSStatus setEnableIO(AudioUnitScope scope, uint32_t element, bool enable);
    bool isIOEnabled(uint32_t element) const;
    /** Entry k names the unit channel that device channel k plays (-1: silence); device
        channels past the map are silent. Without a map, channel k plays channel k. */
    OSStatus setOutputChannelMap(std::vector<int32_t> map);
    std::vector<int32_t> outputChannelMap() const;
    /** Device channels: output scope of element 0, input scope of element 1. */
    uint32_t hardwareChannelCount(AudioUnitScope scope, uint32_t element) const;
    /** The client side: input scope of element 0 (what the render callback fills) and
        output scope of element 1 (what render() delivers). Linear PCM float packed
        non-interleaved only. */
    OSStatus setStreamFormat(AudioUnitScope scope, uint32_t element, const AudioStreamBasicDescription& format);
    OSStatus streamFormat(AudioUnitScope scope, uint32_t element, AudioStreamBasicDescription& format) const;
    OSStatus setSampleRate(AudioUnitScope scope, uint32_t element, double rate);
    OSStatus setRenderCallback(AURenderCallback callback, void* context);
    OSStatus setInputCallback(AURenderCallback callback, void* context);
    /** Accepted for shape: render() always fills caller buffers. */
    OSStatus setShouldAllocateBuffer(bool allocate);

    // State

    OSStatus initialize();
    OSStatus uninitialize();
    bool isInitialized() const { return initialized_; }
    OSStatus start();
    OSStatus stop();
    /** Started, and the device still streams to it (deactivating the session stops it). */
    bool isRunning() const;

    /** Audio thread, inside the input callback: fills `data` (one buffer per channel of
        element 1's format, each of at least frames * 4 bytes; sizes are set to exactly
        that) with this period's input; channels the device lacks are silent. */
    OSStatus render(uint32_t* actionFlags, const AudioTimeStamp* timeStamp, uint32_t bus, uint32_t frames,
                    AudioBufferList* data);

private:
    explicit AudioIOUnit(AudioSession& session);
    static bool validFormat(const AudioStreamBasicDescription& f);
    void deviceCycle(uint32_t frames, const AudioTimeStamp& timeStamp, const float* const* input,
                     uint32_t inputChannels, float* const* output, uint32_t outputChannels) override;
    void mapOutput(uint32_t frames, float* const* output, uint32_t outputChannels) const;

    AudioSession& session_;
    uint32_t maxFrames_ = 1156;
    bool outputEnabled_ = true;
    bool inputEnabled_ = false;
    bool hasChannelMap_ = false;
    std::vector<int32_t> channelMap_;
    AudioStreamBasicDescription outputFormat_; // input scope of element 0
    AudioStreamBasicDescription inputFormat_;  // output scope of element 1
    AURenderCallback renderCallback_ = nullptr;
    void* renderContext_ = nullptr;
    AURenderCallback inputCallback_ = nullptr;
    void* inputContext_ = nullptr;
    bool initialized_ = false;
    std::atomic<bool> running_{false};

    // Set up by initialize(); used by the audio thread while running.
    AudioBufferList* outputList_ = nullptr;
    std::vector<float> outputStore_;
    // The period being delivered (audio thread).
    const float* const* cycleInput_ = nullptr;
    uint32_t cycleInputChannels_ = 0;
    uint32_t cycleFrames_ = 0;
};

} // namespace platform
