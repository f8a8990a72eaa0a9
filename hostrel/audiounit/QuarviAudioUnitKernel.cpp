/*
 * Reads a plug-in's description from XML, brings its algorithm up through the instance proxy, and
 * renders host buffers through the plug-in's process function. Set-up runs in steps: description,
 * memory and process function, then algorithm start, since the later steps use the channel counts,
 * rate and process object stored by the earlier ones. For each rendered segment,
 * ProcessBufferLists refreshes the shared shell info, points one sound descriptor per plug-in
 * channel at host memory or scratch, and calls the process function under a lock that it only
 * tries to take. Silent input keeps the plug-in running until its latency and tail have run out.
 */
#include "hostrel/audiounit/QuarviAudioUnitKernel.h"
#include "hostrel/audiounit/ShellAudioTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "hostrel/host/ZCCallBackCommon.h"
#include "hostrel/host/ZCCallBackNative.h"
#include "quarvilib/foundation/utils/MidiEventType.h"
#include "quarvilib/foundation/xml/CMapNames.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLNumberConversions.h"
#include "quarvilib/runtime/ZCMusicInfo.h"
#include "quarvilib/runtime/selectors/PluginInfoSelectors.h"

namespace tonaro {

using namespace shellaudio;

using namespace qrQuarviV12_6_0_140;
using ZPAPI_PROCESS_MEMORY::QuarviSoundBuf;

namespace {

constexpr uint32_t kSilenceFlag = kAudioUnitRenderAction_OutputIsSilence;
constexpr int32_t kMonoStem = 100;
constexpr int32_t kStereoStem = 101;

// Points at one channel inside a possibly interleaved buffer, without copying. With two
// interleaved channels, channel 1 at frame offset 64 starts at sample 2 * 64 + 1 = 129 and steps
// by 2; a one-channel buffer starts at the offset itself and steps by 1. The buffer's data must
// not be null and must hold 32-bit floats.
QuarviSoundBuf Descriptor(const AudioBuffer& buffer, uint32_t channel, uint32_t offset) {
    QuarviSoundBuf descriptor;
    const uint32_t n = buffer.mNumberChannels;
    descriptor.pData = static_cast<float*>(buffer.mData) + (std::size_t(n) * offset + channel);
    descriptor.incr = int32_t(n);
    descriptor.DataType = QuarviSoundBuf::kFloat32;
    return descriptor;
}

// Refers to the vector's own storage, so the vector must not be resized while the descriptor is in
// use. Stride and data type stay at the descriptor's defaults.
QuarviSoundBuf SeparateChannel(std::vector<float>& samples) {
    QuarviSoundBuf descriptor;
    descriptor.pData = samples.data();
    return descriptor;
}

/** The slot a map gives a channel: -1 for no entry, a negative entry or one past the descriptors. */
int32_t SlotOf(const ChannelMap& map, std::size_t channel) {
    if (channel >= map.size()) return -1;
    const int32_t slot = map[channel];
    return slot >= 0 && slot < QuarviAudioUnitKernel::kMaxChannels ? slot : -1;
}

// Clears one channel of a segment, leaving its interleaved neighbours alone. Writes stop at the
// buffer's byte size: a mono buffer of 1024 bytes holds 256 floats, so offset 200 with 100 frames
// clears only samples 200 to 255. Callers check for null data first.
void ZeroChannel(const AudioBuffer& buffer, uint32_t channel, uint32_t offset, uint32_t frames) {
    const uint32_t n = buffer.mNumberChannels;
    float* samples = static_cast<float*>(buffer.mData);
    const std::size_t capacity = buffer.mDataByteSize / sizeof(float);
    for (uint32_t f = 0; f < frames; ++f) {
        const std::size_t at = std::size_t(n) * (offset + f) + channel;
        if (at < capacity) samples[at] = 0.0f;
    }
}

const XML::CXMLElement* Find(const XML::CMapNames& names, const char* name) { return names.FindElement(name); }

} // namespace

QuarviAudioUnitKernel::QuarviAudioUnitKernel() = default;

int32_t QuarviAudioUnitKernel::GetInfoFromSubCompXML(const XML::CXMLElement& root, const FM::ZCStPath& shellFolder) {
    // Any depth under the root.
    const XML::CMapNames names(&root, std::numeric_limits<int>::max());
    // Each element is optional: one that is absent leaves the member as it was, except for the
    // side chain count and the maximum rate, which are given defaults first.
    if (const XML::CXMLElement* name = Find(names, "ThangName")) {
        m_pluginName.clear();
        m_pluginName << name->GetText().c_str();
    }
    if (const XML::CXMLElement* file = Find(names, "PluginFile")) {
        m_plugInPath = shellFolder;
        m_plugInPath.Append(file->GetText().c_str());
    }
    if (const XML::CXMLElement* inputs = Find(names, "NumInputs")) XML::ReadFromXML_Int(inputs, m_numInputs);
    if (const XML::CXMLElement* outputs = Find(names, "NumOutputs")) XML::ReadFromXML_Int(outputs, m_numOutputs);
    m_numSideChainInputs = 0;
    if (const XML::CXMLElement* side = Find(names, "NumSideChainInputs"))
        XML::ReadFromXML_Int(side, m_numSideChainInputs);
    // NumInputs counts the side chain channels too, so they are taken off here and m_numInputs
    // means main inputs from now on. A description with 3 inputs, 1 of them side chain, leaves 2.
    // LayOutInputs and PassDryInput rely on this split.
    m_numInputs -= m_numSideChainInputs;
    m_maxSampleRate = kDefaultSampleRate;
    if (const XML::CXMLElement* rate = Find(names, "MaxSampleRate")) XML::ReadFromXML_Int(rate, m_maxSampleRate);
    return 0;
}

// Binds the proxy to the rate and the callback, allocates process memory for the bound plug-in,
// then finds the process function. The first step that fails ends the sequence with its own code,
// and m_sampleRate is stored only once all have succeeded.
int32_t QuarviAudioUnitKernel::InitMemAndProcess(double sampleRate, ZCCallBackNative& callback) {
    if (const int32_t bound = m_pluginProxy.InitAlgToHardware(&CommonCallBack, long(callback.RefCon()), int(sampleRate));
        bound != 0)
        return bound;
    if (const int32_t allocated = m_processMemory.AllocateProcessMemoryForPlugin(m_pluginProxy); allocated != 0)
        return allocated;
    if (const int32_t resolved = ResolveProcessFunction(); resolved != 0) return resolved;
    // A lookup can report success and still leave an unusable object; -2003 stands in when that
    // object carries no error code, so the caller never mistakes this for success.
    if (!m_ProceesObj.IsUsable()) return m_ProceesObj.GetErrorCode() != 0 ? m_ProceesObj.GetErrorCode() : -2003;
    m_sampleRate = sampleRate;
    return 0;
}

// Tries the plug-in's separate process library first. Any result other than
// kNoNativeProcessLibrary is final, success and real failures alike, so a broken separate library
// is reported and not hidden by the fallback.
int32_t QuarviAudioUnitKernel::ResolveProcessFunction() {
    const int32_t separate = m_pluginProxy.InitNativeProcessFunc(m_ProceesObj);
    if (separate != kNoNativeProcessLibrary) return separate;
    // A plug-in without a process library of its own carries the function in its library.
    ZCFixedString<63> name;
    // The plug-in's own answer for the function name wins; the component description serves when
    // the query fails or gives an empty name.
    if (m_pluginProxy.GetPluginInfo(kGetPluginInfoType_ProcessFunctionName, name) != 0 || name.empty())
        name = m_pluginProxy.GetQuarviComponentInfo().compProcCodeDesc.ProcessFunctionName;
    FM::ZCStPath library = m_pluginProxy.GetQuarviComponentInfo().pluginFilePath;
    // The library is looked for inside the plug-in's path, under the base name of that same path.
    library.Append(library.GetBase().c_str());
    return m_ProceesObj.LoadProcessFunc(library, name.c_str());
}

void QuarviAudioUnitKernel::PluginInitialize() {
    m_pluginProxy.GetPluginInfo(kGetPluginInfoType_IsTempoListener, m_bIsTempoListener);
    m_pluginProxy.GetPluginInfo(kGetPluginInfoType_IsMidiListener, m_bIsMidiListener);
    m_pluginProxy.GetPluginInfo(kGetPluginInfoType_IsMidiRealtime, m_bIsMidiRealtime);
    m_pluginProxy.GetPluginInfo(kGetPluginInfoType_IsTrackInfoListener, m_bIsTrackInfoListener);
    // GetBeatProperties measures from the quarter-note position that GetTempoProperties stores, so
    // a beat listener has to be a tempo listener as well.
    if (m_pluginProxy.GetPluginInfo(kGetPluginInfoType_IsBeatInfoListener, m_bIsBeatInfoListener) == 0)
        m_bIsTempoListener = true;
    // With 0 as the last known tempo, the first tempo read, even the fallback of 120, counts as a
    // change and is sent to the plug-in.
    m_tempo = 0;
    m_bPlaying = m_bLoopActive = false;
    m_loopStart = m_loopEnd = -1;
}

void QuarviAudioUnitKernel::CallProcessAlloc() {
    m_ProceesObj.CallAllocForProcessFunc(static_cast<uint8_t*>(m_processMemory.GetActiveCoefsPtr()),
                                         static_cast<uint8_t*>(m_processMemory.GetStatesPtr()),
                                         m_processMemory.GetExternsPtr(0));
}

// Starts the algorithm and returns the GUI's code, so a nonzero result can come from a plug-in
// whose audio is fully started. A failed UpdateAlg returns early instead, before the process
// allocation and before latency and stem formats are set.
int32_t QuarviAudioUnitKernel::AudioUnitKernelInitialize() {
    // A GUI that cannot be made leaves the plug-in without a view, never without its audio.
    int32_t gui = m_pluginProxy.CreateGUI();
    if (gui == 0) gui = m_pluginProxy.InitGUI(false);
    // The proxy keeps a failure as its state, which would refuse every step below.
    if (gui != 0) m_pluginProxy.SetErrorCode(0);
    m_pluginProxy.SetProcessActive(true);
    m_pluginProxy.InitInstanceData();
    m_pluginProxy.InitAlg();
    if (const int32_t updated = m_pluginProxy.UpdateAlg(); updated != 0) return updated;
    m_processMemory.CopyStatesSaved();
    m_pluginProxy.InitComplete();
    // The release function is registered before the allocation call below, so process memory
    // already knows how to free what that call creates.
    m_processMemory.SetDeallocFunc(reinterpret_cast<ProcessMemory::ZTDeallocFunc>(m_ProceesObj.GetProcessDeallocFunc()));
    CallProcessAlloc();
    m_pluginProxy.SetPluginInfo(kSetPluginInfoType_SideChainNum, int(m_numSideChainInputs));
    m_latencyInFrames = m_pluginProxy.GetPluginValue_int32_t("through_delay", 0);
    // One or two channels map to fixed stem formats; for other counts the plug-in is asked under
    // the given key. Two inputs and six outputs give kStereoStem for the input and the value of
    // "outputs:stem" for the output.
    const auto stem = [this](int32_t channels, const char* key) {
        if (channels == 1) return kMonoStem;
        if (channels == 2) return kStereoStem;
        return m_pluginProxy.GetPluginValue_int32_t(key, 0);
    };
    m_inputStemFormat = stem(m_numInputs, "inputs:stem");
    m_outputStemFormat = stem(m_numOutputs, "outputs:stem");
    return gui;
}

// Seconds, from the frame count read at start: 441 frames at 44100 Hz are 0.01 s. The check avoids
// dividing by zero before InitMemAndProcess has stored a rate.
double QuarviAudioUnitKernel::GetLatency() const {
    if (m_sampleRate <= 0) return 0;
    return double(m_latencyInFrames) / m_sampleRate;
}

// Callers pass -1 for the part they are not reporting: a tempo change sends -1 for both halves of
// the time signature, and a signature change sends -1 for the tempo.
void QuarviAudioUnitKernel::SendMusicInfo(double tempo, float denominator, float numerator) {
    ZCMusicInfo info;
    info.fFirst = -1.0f;
    info.fTempo = tempo;
    info.fTimeSigDenominator = denominator;
    info.fTimeSigNumerator = numerator;
    m_pluginProxy.SetPluginInfo_struct(kSetPluginInfoType_SetMusicInfo, &info);
}

// Runs before GetBeatProperties in a segment because it stores the position used there. If the
// host's block declines to answer, the tempo falls back to 120 while the stored position keeps its
// last value. The plug-in is told only when the tempo differs from the last one sent.
int32_t QuarviAudioUnitKernel::GetTempoProperties() {
    if (!m_musicalContextBlock) return kNoHostInformation;
    double tempo = 0, beat = 0;
    double current = 120.0;
    if (m_musicalContextBlock(&tempo, nullptr, nullptr, &beat, nullptr, nullptr)) {
        m_shellInfo.fTempo = float(tempo);
        m_shellInfo.fAbsolutePosInQuarterNote = float(beat);
        current = tempo;
    }
    if (current != m_tempo) {
        m_tempo = current;
        m_shellInfo.fTempo = float(current);
        SendMusicInfo(current, -1.0f, -1.0f);
    }
    return 0;
}

int32_t QuarviAudioUnitKernel::GetBeatProperties() {
    if (!m_musicalContextBlock) return kNoHostInformation;
    double tempo = 0, numerator = 0, beat = 0, downbeat = 0;
    int64_t denominator = 0, toNextBeat = 0;
    // A declined request returns before anything is written, so signature, downbeat and offsets
    // keep their last values.
    if (!m_musicalContextBlock(&tempo, &numerator, &denominator, &beat, &toNextBeat, &downbeat))
        return kNoHostInformation;
    const float oldNumerator = m_shellInfo.fTimeSig_Numerator;
    const float oldDenominator = m_shellInfo.fTimeSig_Denominator;
    m_shellInfo.fTimeSig_Numerator = float(numerator);
    m_shellInfo.fTimeSig_Denominator = float(denominator);
    m_shellInfo.fCurrentMeasureDownBeat = float(downbeat);
    m_shellInfo.fPosInMeasureInQuarterNote = float(m_shellInfo.fAbsolutePosInQuarterNote - downbeat);
    // A host without a tempo gives no beat length: the offsets stay as they were.
    if (tempo > 0 && denominator != 0) {
        const double perQuarter = m_sampleRate / (tempo / 60.0);
        // Quarter notes left in the bar: its length plus its downbeat, less the current position.
        // In 4/4 with the downbeat at 8 and the position at 9.5, that is 4 + 8 - 9.5 = 2.5. At 120
        // BPM and 48000 Hz a quarter lasts 24000 samples, so the next beat is 0.5 * 24000 = 12000
        // samples away and the next bar 60000.
        const double toBar = numerator * 4.0 / double(denominator) + downbeat - m_shellInfo.fAbsolutePosInQuarterNote;
        m_shellInfo.ulDeltaSampleOffsetToNextBeat = uint32_t(perQuarter * (toBar - std::trunc(toBar)));
        m_shellInfo.ulDeltaSampleOffsetToNextBar = uint32_t(toBar * perQuarter);
    }
    // The old values were saved before the overwrite so that an unchanged signature is not sent
    // again; a second call in the same segment therefore stays quiet.
    if (oldNumerator != m_shellInfo.fTimeSig_Numerator || oldDenominator != m_shellInfo.fTimeSig_Denominator)
        SendMusicInfo(-1.0, m_shellInfo.fTimeSig_Denominator, m_shellInfo.fTimeSig_Numerator);
    return 0;
}

int32_t QuarviAudioUnitKernel::GetPlayBackProperties() {
    m_shellInfo.lTransportChanged = m_shellInfo.lTransportFlags = 0;
    m_shellInfo.VarIOtype = m_shellInfo.ProcessMode = 0;
    GetBeatProperties();
    // Playing is taken from the shell info's process-alive field, not from the host's transport.
    const bool playing = m_shellInfo.bProcessAlive != 0;
    if (playing) {
        // The plug-in sees the offset at the start of the segment, and the counter then moves on
        // by NumInpSampUsed, which ProcessBufferLists must have set already. Segments of 512
        // frames get 0, 512, 1024; a stop returns the count to 0.
        m_shellInfo.OffsetInStream = m_offsetInProcessBuffer;
        m_offsetInProcessBuffer += m_shellInfo.NumInpSampUsed;
    } else {
        m_shellInfo.OffsetInStream = 0;
        m_offsetInProcessBuffer = 0;
    }
    if (playing != m_bPlaying || m_bLoopActive) {
        m_pluginProxy.TransportChange(playing, false, false, -1, -1);
        if (playing != m_bPlaying) m_shellInfo.lTransportChanged = 1;
        m_bPlaying = playing;
        m_bLoopActive = false;
        m_loopStart = m_loopEnd = -1;
        m_shellInfo.lLoopStartSamp = m_shellInfo.lLoopEndSamp = -1;
    }
    m_shellInfo.lTransportFlags |= playing ? 2 : 1;
    m_shellInfo.OffsetForDisplay = m_shellInfo.OffsetInStream;
    return kNoHostInformation;
}

// The frame count must cover the largest segment to be rendered. With shorter scratch, the layout
// methods leave unconnected channels with empty descriptors.
void QuarviAudioUnitKernel::AllocateScratch(uint32_t frames) {
    m_silence.assign(frames, 0.0f);
    m_sink.assign(frames, 0.0f);
}

// Decides whether a segment still needs processing. Input with sound re-arms the timer, and the
// first silent segment loads it with latency plus tail in samples. With 480 samples to run and 256
// frames a segment, the counter goes 480, 224, -32: two silent segments are processed and the
// third is not, so the tail is rounded up to whole segments.
bool QuarviAudioUnitKernel::SegmentIsLive(uint32_t actionFlags, uint32_t frames) {
    if ((actionFlags & kSilenceFlag) == 0) {
        m_timeOutTail.m_resetTimer = true;
        return true;
    }
    if (m_timeOutTail.m_resetTimer) {
        m_timeOutTail.m_timeoutCounter = int32_t(uint32_t(m_sampleRate * (GetLatency() + GetTailTime())));
        m_timeOutTail.m_resetTimer = false;
    }
    if (m_timeOutTail.m_timeoutCounter >= 1) {
        m_timeOutTail.m_timeoutCounter -= int32_t(frames);
        return true;
    }
    return false;
}

int32_t QuarviAudioUnitKernel::LayOutInputs(const AudioBufferList& input, const AudioBufferList* sideChain,
                                            const ChannelMap& inputMap, const ChannelMap* sideChainMap, uint32_t offset,
                                            uint32_t frames) {
    // A plug-in channel the host leaves without a source reads silence.
    const bool scratch = m_silence.size() >= frames;
    for (auto& descriptor : m_vInputQuarviSoundBufList)
        descriptor = scratch ? SeparateChannel(m_silence) : QuarviSoundBuf{};
    int32_t m = 0;
    // The clamp to 0 comes before the unsigned cast, since a count of -1 would otherwise turn into
    // a huge limit.
    const uint32_t buffers = std::min<uint32_t>(input.mNumberBuffers, uint32_t(std::max(m_numInputs, 0)));
    // m numbers the channels across all buffers and is the index into the map; c is only the
    // position inside one buffer. Unmapped channels and null buffers still advance m, which keeps
    // later channels on their own map entries.
    for (uint32_t b = 0; b < buffers && m < kMaxChannels; ++b) {
        const AudioBuffer& buffer = input.mBuffers[b];
        for (uint32_t c = 0; c < buffer.mNumberChannels && m < kMaxChannels; ++c, ++m)
            if (const int32_t slot = SlotOf(inputMap, std::size_t(m)); slot >= 0 && buffer.mData)
                m_vInputQuarviSoundBufList[std::size_t(slot)] = Descriptor(buffer, c, offset);
    }
    int32_t k = 0;
    if (sideChain && sideChainMap) {
        const uint32_t sideBuffers = std::min<uint32_t>(sideChain->mNumberBuffers, m_numSideChainInputs);
        for (uint32_t b = 0; b < sideBuffers && m + k < kMaxChannels; ++b) {
            const AudioBuffer& buffer = sideChain->mBuffers[b];
            uint32_t j = 0;
            for (; j < buffer.mNumberChannels && j < m_numSideChainInputs && m + k + int32_t(j) < kMaxChannels; ++j) {
                const int32_t mapped = SlotOf(*sideChainMap, std::size_t(k) + j);
                // Side chain map entries count from 0 and are placed after the main channels. With
                // two main channels and a map of {0}, the side chain lands in slot 2 and the
                // method returns 3, the input count handed to the process function.
                const int32_t slot = mapped < 0 ? -1 : m + mapped;
                if (slot >= 0 && slot < kMaxChannels && buffer.mData)
                    m_vInputQuarviSoundBufList[std::size_t(slot)] = Descriptor(buffer, j, offset);
            }
            k += int32_t(j);
        }
    }
    return m + k;
}

int32_t QuarviAudioUnitKernel::LayOutOutputs(AudioBufferList& output, const ChannelMap& outputMap, uint32_t offset,
                                             uint32_t frames) {
    // A plug-in output the host does not take writes into the sink.
    const bool scratch = m_sink.size() >= frames;
    for (auto& descriptor : m_vOutputQuarviSoundBufList)
        descriptor = scratch ? SeparateChannel(m_sink) : QuarviSoundBuf{};
    int32_t p = 0;
    // The map is read from the host's side: entry p names the plug-in output that host channel p
    // receives. A host channel without a slot is cleared here, because the process function gets
    // no pointer to it and old samples would be heard.
    const uint32_t buffers = std::min<uint32_t>(output.mNumberBuffers, uint32_t(std::max(m_numOutputs, 0)));
    for (uint32_t b = 0; b < buffers && p < kMaxChannels; ++b) {
        const AudioBuffer& buffer = output.mBuffers[b];
        for (uint32_t j = 0; j < buffer.mNumberChannels && p < kMaxChannels; ++j, ++p) {
            const int32_t slot = SlotOf(outputMap, std::size_t(p));
            if (slot >= 0 && buffer.mData)
                m_vOutputQuarviSoundBufList[std::size_t(slot)] = Descriptor(buffer, j, offset);
            else if (buffer.mData)
                ZeroChannel(buffer, j, offset, frames);
        }
    }
    return p;
}

int32_t QuarviAudioUnitKernel::ProcessBufferLists(uint32_t& actionFlags, const AudioBufferList& input,
                                                  const AudioBufferList* sideChain, AudioBufferList& output,
                                                  uint32_t frames, const ChannelMap& inputMap,
                                                  const ChannelMap* sideChainMap, const ChannelMap& outputMap,
                                                  uint32_t offset) {
    m_shellInfo.lTransportChanged = m_shellInfo.lTransportFlags = 0;
    m_shellInfo.TotalInputSize = m_shellInfo.OffsetInStream = -1;
    m_shellInfo.OffsetInFile = 0;
    // Set before the host queries below, as GetPlayBackProperties advances its stream offset by
    // this amount.
    m_shellInfo.NumInpSampUsed = int32_t(frames);
    m_shellInfo.VarIOtype = m_shellInfo.ProcessMode = 0;
    m_shellInfo.numConnectedSideChains = sideChain ? m_numSideChainInputs : 0;
    m_shellInfo.lSampleRate = int32_t(m_sampleRate);
    // Must read the silence flag before the branches below change it, because the flag still
    // describes the input at this point.
    const bool live = SegmentIsLive(actionFlags, frames);
    if (m_bIsTempoListener) GetTempoProperties();
    if (m_bIsTrackInfoListener) GetPlayBackProperties();
    if (m_bIsBeatInfoListener) GetBeatProperties();
    // Both layouts come before the lock attempt, since the dry path copies through the same
    // descriptors as the process function.
    const int32_t inputs = LayOutInputs(input, sideChain, inputMap, sideChainMap, offset, frames);
    const int32_t outputs = LayOutOutputs(output, outputMap, offset, frames);
    auto* process = reinterpret_cast<ZPAPI_PROCESS_MEMORY::NativeProcessFunction>(m_ProceesObj.GetMainProcessFunc());
    // MIDI plug-ins are called even after the tail has run out, since a note can start sound while
    // the audio input is silent.
    if (process && (live || m_bIsMidiRealtime || m_bIsMidiListener)) {
        // Whoever holds the process lock (a state change, a diagnostics request) never delays
        // the render thread: the block goes out dry and the miss is counted.
        if (m_pluginProxy.TryProcessFunctionLock() != 0) {
            PassDryInput(frames);
            m_processLockMisses.fetch_add(1, std::memory_order_relaxed);
            if (m_numInputs > 0) actionFlags &= ~kSilenceFlag;
            else actionFlags |= kSilenceFlag;
            return 0;
        }
        m_processMemory.PreProcess();
        m_shellInfo.lRTMIDIEventsCount = m_RTMIDIEventsCount;
        m_shellInfo.pRTMIDIEvents = m_RTMIDIEvents.data();
        int32_t done = int32_t(frames);
        process(m_vInputQuarviSoundBufList.data(), inputs, int32_t(frames), m_vOutputQuarviSoundBufList.data(), outputs,
                &done, m_processMemory.GetActiveCoefsPtr(), m_processMemory.GetStatesPtr(), m_processMemory.GetExternsPtr(0),
                &m_shellInfo);
        m_processReturned = true;
        // Queued realtime events are dropped only after the plug-in has been handed them. A
        // segment that missed the lock leaves them in place for the next call.
        m_RTMIDIEventsCount = 0;
        m_processMemory.PostProcess();
        actionFlags &= ~kSilenceFlag;
        m_pluginProxy.ProcessFunctionLock(false);
        return 0;
    }
    // Reached without a process function, or when the tail is over and the plug-in takes no MIDI.
    // The samples are cleared as well as flagged, because a reader of the buffers may not look at
    // the flag.
    const uint32_t buffers = std::min<uint32_t>(output.mNumberBuffers, uint32_t(std::max(m_numOutputs, 0)));
    for (uint32_t b = 0; b < buffers; ++b)
        for (uint32_t j = 0; j < output.mBuffers[b].mNumberChannels; ++j)
            if (output.mBuffers[b].mData) ZeroChannel(output.mBuffers[b], j, offset, frames);
    actionFlags |= kSilenceFlag;
    return 0;
}

// Copies slot to slot through the descriptors, so interleaved and separate buffers mix freely.
// Outputs beyond the main inputs get zeros: with 2 main inputs and 1 side chain input, output slot
// 2 is silent and does not carry the side chain.
void QuarviAudioUnitKernel::PassDryInput(uint32_t frames) {
    const int32_t outputs = std::min(m_numOutputs, kMaxChannels);
    const int32_t inputs = std::min(m_numInputs, kMaxChannels);
    for (int32_t slot = 0; slot < outputs; ++slot) {
        const QuarviSoundBuf& to = m_vOutputQuarviSoundBufList[std::size_t(slot)];
        if (!to.pData) continue;
        const QuarviSoundBuf* from = slot < inputs ? &m_vInputQuarviSoundBufList[std::size_t(slot)] : nullptr;
        if (from && !from->pData) from = nullptr;
        for (uint32_t f = 0; f < frames; ++f)
            to.pData[std::size_t(f) * std::size_t(to.incr)] = from ? from->pData[std::size_t(f) * std::size_t(from->incr)] : 0.0f;
    }
}

void QuarviAudioUnitKernel::HandleMidiEvent(const platform::AURenderEvent& event, const AudioTimeStamp& timeStamp) {
    // Only three-byte messages pass; two-byte ones such as program change are ignored.
    if (event.eventType != platform::AURenderEventType::MIDI || event.length != 3) return;
    // The status byte is split into message kind and channel: 0x93 becomes kind 0x90 on channel 3,
    // and the bytes passed on carry the kind without the channel.
    const uint8_t status = uint8_t(event.data[0] & 0xF0);
    const uint32_t type = qrMIDI::MIDICommandToMidiEventType(status);
    if (type == 0) return;
    const uint8_t data[4] = {status, event.data[1], event.data[2], 0};
    const auto stamp = uint32_t(timeStamp.mHostTime & 0xFFFFFFFFu);
    const int32_t channel = event.data[0] & 0x0F;
    qrMIDI::QuarviMidiEvent midi(1, stamp, type, channel, data, nullptr);
    // Realtime events wait here for the next process call. When the array is full a new event is
    // not queued, but it can still reach the plug-in through ProcessMidi below.
    if (m_bIsMidiRealtime && m_RTMIDIEventsCount < kMaxRTMIDIEvents)
        m_RTMIDIEvents[m_RTMIDIEventsCount++].SetAll(1, stamp, type, channel, data, nullptr);
    if (m_bCanProcessMidi) {
        m_bProcessingMidi = true;
        m_pluginProxy.ProcessMidi(midi);
        m_bProcessingMidi = false;
    }
}

} // namespace tonaro
