#pragma once
// The running plug-in of one audio unit: its instance proxy, process memory and native process
// function, its start-up, the host information it asked for, and the per-segment render work that
// lays the host's buffers out as the plug-in's channel descriptors and calls the process function.
// Start-up on the main thread; the segments, MIDI and host information on the audio render thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "hostrel/audiounit/ChannelLayouts.h"
#include "hostrel/host/HostrelExport.h"
#include "hostrel/host/ZCPluginInstanceProxy.h"
#include "hostrel/host/ZCProcessMemoryNative.h"
#include "platform/AudioUnit.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/QuarviMidiEvent.h"
#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"
#include "quarvilib/runtime/src/QuarviSoundBuf.h"
#include "quarvilib/scan/ZCNativeProcessFunc.h"

namespace qrQuarviV12_6_0_140 {
class ZCCallBackNative;
namespace XML {
class CXMLElement;
}
} // namespace qrQuarviV12_6_0_140

namespace tonaro {

namespace qr = qrQuarviV12_6_0_140;

/** Frames still processed after the input fell silent. */
struct AUSilentTimeout {
    int32_t m_timeoutCounter = 0;
    bool m_resetTimer = true;
};

class HOSTREL_API QuarviAudioUnitKernel {
public:
    static constexpr int kMaxChannels = 12;
    static constexpr uint32_t kMaxRTMIDIEvents = 100;
    static constexpr int32_t kNoHostInformation = -5025;
    static constexpr int32_t kDefaultSampleRate = 44100;
    static constexpr int32_t kNoNativeProcessLibrary = -5002;

    QuarviAudioUnitKernel();
    QuarviAudioUnitKernel(const QuarviAudioUnitKernel&) = delete;
    QuarviAudioUnitKernel& operator=(const QuarviAudioUnitKernel&) = delete;

    // Start-up, main thread.
    /** Name, library, channel counts and maximum rate from a sub-component description; 0. */
    int32_t GetInfoFromSubCompXML(const qr::XML::CXMLElement& root, const qr::FM::ZCStPath& shellFolder);
    /** Binds the algorithm to the host callback, allocates process memory, resolves the process function. */
    int32_t InitMemAndProcess(double sampleRate, qr::ZCCallBackNative& callback);
    /** Asks which host information the plug-in listens to. */
    void PluginInitialize();
    /** GUI, instance data, algorithm, process memory, side chain, latency and channel-set codes. */
    int32_t AudioUnitKernelInitialize();
    /** Calls the process function's allocation entry on the current process memory. */
    void CallProcessAlloc();

    double GetLatency() const;
    double GetTailTime() const { return 10.0; }

    // Host information, render thread; results are informative only.
    int32_t GetTempoProperties();
    int32_t GetBeatProperties();
    int32_t GetPlayBackProperties();

    // Render thread.
    /** One segment of `frames` frames at `offset` in the buffers. */
    int32_t ProcessBufferLists(uint32_t& actionFlags, const platform::AudioBufferList& input, const platform::AudioBufferList* sideChain,
                               platform::AudioBufferList& output, uint32_t frames, const qr::ChannelMap& inputMap,
                               const qr::ChannelMap* sideChainMap, const qr::ChannelMap& outputMap, uint32_t offset);
    /** Hands a three-byte channel message to the plug-in; anything else is dropped. */
    void HandleMidiEvent(const platform::AURenderEvent& event, const platform::AudioTimeStamp& timeStamp);

    /** Blocks that went out unprocessed because another thread held the plug-in's process lock. */
    uint64_t processLockMisses() const { return m_processLockMisses.load(std::memory_order_relaxed); }

    /** Not render thread: the silent source and sink of unmapped channels, `frames` long. */
    void AllocateScratch(uint32_t frames);

    qr::ZCFixedString<255> m_pluginName;
    qr::FM::ZCStPath m_plugInPath;
    qr::ZCPluginInstanceProxy m_pluginProxy;
    qr::ZCNativeProcessFunc m_ProceesObj;
    qr::ProcessMemory::ZCProcessMemoryNative m_processMemory;
    qr::ZPAPI_PROCESS_MEMORY::sNativeShellInfo m_shellInfo;
    std::array<qr::ZPAPI_PROCESS_MEMORY::QuarviSoundBuf, kMaxChannels> m_vInputQuarviSoundBufList{};
    std::array<qr::ZPAPI_PROCESS_MEMORY::QuarviSoundBuf, kMaxChannels> m_vOutputQuarviSoundBufList{};
    int32_t m_loopStart = -1;
    int32_t m_loopEnd = -1;
    int32_t m_latencyInFrames = 0;
    int32_t m_numInputs = 0;
    int32_t m_numOutputs = 0;
    int32_t m_minSampleRate = kDefaultSampleRate;
    int32_t m_maxSampleRate = kDefaultSampleRate;
    int32_t m_inputStemFormat = 0;
    int32_t m_outputStemFormat = 0;
    uint16_t m_numSideChainInputs = 0;
    double m_sampleRate = 0;
    double m_tempo = 0;
    bool m_bPlaying = false;
    bool m_bLoopActive = false;
    bool m_bIsTempoListener = false;
    bool m_bIsTrackInfoListener = false;
    bool m_bIsBeatInfoListener = false;
    bool m_bIsMidiListener = false;
    bool m_bIsMidiRealtime = false;
    bool m_bProcessingMidi = false;
    bool m_bCanProcessMidi = true;
    std::array<qr::qrMIDI::QuarviMidiEvent, kMaxRTMIDIEvents> m_RTMIDIEvents{};
    uint32_t m_RTMIDIEventsCount = 0;
    AUSilentTimeout m_timeOutTail;
    platform::AUHostMusicalContextBlock m_musicalContextBlock;
    int32_t m_offsetInProcessBuffer = 0;
    /** Render thread: the plug-in's process function has returned at least once. */
    bool m_processReturned = false;

private:
    /** Input descriptors of the main input and the side chain; the plug-in's input count. */
    int32_t LayOutInputs(const platform::AudioBufferList& input, const platform::AudioBufferList* sideChain, const qr::ChannelMap& inputMap,
                         const qr::ChannelMap* sideChainMap, uint32_t offset, uint32_t frames);
    /** Output descriptors; the plug-in's output count. Host channels without a place are zeroed. */
    int32_t LayOutOutputs(platform::AudioBufferList& output, const qr::ChannelMap& outputMap, uint32_t offset, uint32_t frames);
    int32_t ResolveProcessFunction();
    bool SegmentIsLive(uint32_t actionFlags, uint32_t frames);
    /** Each laid-out plug-in output gets the main input of its channel (silence past the inputs). */
    void PassDryInput(uint32_t frames);
    void SendMusicInfo(double tempo, float denominator, float numerator);

    std::atomic<uint64_t> m_processLockMisses{0};
    std::vector<float> m_silence;
    std::vector<float> m_sink;
};

} // namespace tonaro
