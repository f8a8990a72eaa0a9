/*
 * Resamples on whole numbers: the grid counter gains the output rate with each input frame and, in
 * the stream routine, loses the input rate with each output frame, so the position between inputs
 * gathers no rounding error. The stream routine stores one frame, then calls WriteInt16Frame while
 * the counter is at least the output rate; that calls OutSampleN, which derives its phase from the
 * counter. Ring and tables belong to the base, but here m_ReadPosition is the index of the newest
 * frame and frames are packed by channel count.
 */
#include "quarvilib/runtime/src/ZCOnTheFlySRCInt.h"

#include <algorithm>
#include <cmath>

namespace qrQuarviV12_6_0_140 {

namespace {
constexpr int32_t kKaiserWindow = 1;
constexpr int32_t kShortKaiserWindow = 3;
// Masking wraps a frame index because 512 is a power of two.
constexpr uint32_t kFrameMask = ZCOnTheFlySRC::kRingFrames - 1;
/** Above this a 16-bit output sample, read unsigned, counts as signal. */
constexpr uint16_t kQuietLimit = 63;
} // namespace

ZCOnTheFlySRCInt::ZCOnTheFlySRCInt() : ZCOnTheFlySRCInt(false) {}

ZCOnTheFlySRCInt::ZCOnTheFlySRCInt(bool shortWindow) : m_GridCounter(0) {
    SetWindowType(shortWindow ? kShortKaiserWindow : kKaiserWindow);
    ChooseOutSampleFunc();
}

ZCOnTheFlySRCInt::ZCOnTheFlySRCInt(int32_t inputRate, int32_t outputRate, int32_t flags)
    : ZCOnTheFlySRC(inputRate, outputRate, flags), m_GridCounter(0) {
    SetWindowType(kKaiserWindow);
    ChooseOutSampleFunc();
}

ZCOnTheFlySRCInt::ZCOnTheFlySRCInt(int32_t inputRate, int32_t outputRate, int32_t flags, int32_t channels)
    : ZCOnTheFlySRC(inputRate, outputRate, flags, channels), m_GridCounter(0) {
    SetWindowType(kKaiserWindow);
    ChooseOutSampleFunc();
}

// One routine serves every channel count. The constructors call this themselves, since a virtual
// call during base construction reaches the base's version.
void ZCOnTheFlySRCInt::ChooseOutSampleFunc() {
    m_OutSample = static_cast<OutSampleFunc>(&ZCOnTheFlySRCInt::OutSampleN);
}

void ZCOnTheFlySRCInt::AdvanceNewest() {
    m_ReadPosition = (m_ReadPosition + 1) & kFrameMask;
    m_GridCounter += m_OutRate;
}

// Not virtual: a call through a base reference reaches the base's version, which leaves the grid
// counter alone.
void ZCOnTheFlySRCInt::ReadSample(const float* frame) {
    if (m_Ring == nullptr) return;
    AdvanceNewest();
    std::copy(frame, frame + m_Channels, m_Ring + m_ReadPosition * m_Channels);
}

// Fills channel 0 only; further channels keep what the slot held before.
void ZCOnTheFlySRCInt::ReadSample(float value) {
    if (m_Ring == nullptr) return;
    AdvanceNewest();
    m_Ring[m_ReadPosition * m_Channels] = value;
}

// The output lies p/s of a frame after frame newest - h. The first loop sums that frame and the h
// older ones, the second the h newer ones. From 48000 to 44100, a counter of 84300 gives (88200 -
// 84300) / 44100, about 0.088 of a frame.
void ZCOnTheFlySRCInt::OutSampleN(int32_t& consumed, float* frame) {
    if (m_Ring == nullptr) {
        SilentFrame(consumed, frame);
        return;
    }
    const int32_t h = m_HalfLength;
    const int32_t s = m_TableStep;
    const int32_t channels = m_Channels;
    const uint32_t newest = m_ReadPosition;
    // At the counter's lowest (the output rate) P would reach s, one entry past the table.
    const auto rawPhase = static_cast<int64_t>(static_cast<double>(s) * (2.0 * m_OutRate - m_GridCounter) / m_OutRate);
    const auto p = static_cast<int32_t>(std::clamp<int64_t>(rawPhase, 0, s - 1));
    double sums[kMaxChannels] = {};
    double coefficients = 0.0;
    for (int32_t k = 0; k <= h; ++k) {
        const double c = m_Table[s * (h - k) + p] * m_Window[k];
        // The index may pass below zero; unsigned wrap-around and the mask still find the slot:
        // newest 3, h 16, k 0 gives -29, slot 483.
        const float* x = m_Ring + ((newest - 2 * h + k) & kFrameMask) * channels;
        for (int32_t ch = 0; ch < channels; ++ch) sums[ch] += c * x[ch];
        // The sum varies with the phase, so it is gathered anew for each frame and divided out at
        // the end.
        coefficients += c;
    }
    for (int32_t k = 0; k < h; ++k) {
        const double c = m_Table[s * (h - k) - p] * m_Window[k];
        const float* x = m_Ring + ((newest - k) & kFrameMask) * channels;
        for (int32_t ch = 0; ch < channels; ++ch) sums[ch] += c * x[ch];
        coefficients += c;
    }
    for (int32_t ch = 0; ch < channels; ++ch) frame[ch] = static_cast<float>(sums[ch] / coefficients);
}

int32_t ZCOnTheFlySRCInt::InitGridState(int32_t n) {
    if (m_InRate <= 0) return 0;
    // The product needs 64 bits. From 48000 to 44100, n = 1 gives e = 44100 and a counter of
    // -3900, just what the stream loop leaves after one frame from zero; n = 2 gives 40200, which
    // stays.
    const int64_t e = (static_cast<int64_t>(n % m_InRate) * m_OutRate) % m_InRate;
    m_GridCounter = static_cast<int32_t>(e - (e < m_OutRate ? 0 : m_InRate));
    return m_GridCounter;
}

bool ZCOnTheFlySRCInt::WriteInt16Frame(int16_t* output, uint32_t& writeIndex, uint32_t indexMask) {
    float frame[kMaxChannels];
    int32_t unused = 0;
    OutSampleN(unused, frame);
    bool loud = false;
    for (int32_t ch = 0; ch < m_Channels; ++ch) {
        // Full scale 1.0 becomes 32768, which int16_t cannot hold, so it is limited to 32767.
        const double scaled = std::clamp(static_cast<double>(frame[ch]) * 32768.0, -32768.0, 32767.0);
        const auto value = static_cast<int16_t>(scaled);
        output[writeIndex] = value;
        writeIndex = (writeIndex + 1) & indexMask;
        loud = loud || static_cast<uint16_t>(value) > kQuietLimit;
    }
    return loud;
}

// Between input frames the counter stays below the output rate. When upsampling, one input can
// yield several outputs: 24000 to 48000 yields two. The count in produced is added to, not reset.
bool ZCOnTheFlySRCInt::ProcessBufferStreamToInt16(const ZPAPI_PROCESS_MEMORY::QuarviSoundBuf* buffers,
                                                  int32_t frames, int16_t* output, uint32_t& writeIndex,
                                                  uint32_t indexMask, int32_t& produced, float& peak) {
    peak = 0.0f;
    if (frames < 1 || m_Status != 0 || m_Ring == nullptr) return false;
    bool loud = false;
    float largest = 0.0f;
    for (int32_t i = 0; i < frames; ++i) {
        AdvanceNewest();
        float* slot = m_Ring + m_ReadPosition * m_Channels;
        for (int32_t ch = 0; ch < m_Channels; ++ch) {
            const float value = buffers[ch].pData[static_cast<int64_t>(i) * buffers[ch].incr];
            slot[ch] = value;
            largest = std::max(largest, std::fabs(value));
        }
        while (m_GridCounter >= m_OutRate) {
            // The call stands left of the || so that frames are still written once the block is
            // loud.
            loud = WriteInt16Frame(output, writeIndex, indexMask) || loud;
            m_GridCounter -= m_InRate;
            ++produced;
        }
    }
    peak = largest;
    return loud;
}

bool ZCOnTheFlySRCInt::ProcessBufferStreamFromFloat(const float* input, int32_t samples, int16_t* output,
                                                    uint32_t& writeIndex, uint32_t indexMask, int32_t& produced) {
    if (m_Channels < 1) return false;
    ZPAPI_PROCESS_MEMORY::QuarviSoundBuf buffers[kMaxChannels];
    for (int32_t ch = 0; ch < m_Channels; ++ch) {
        buffers[ch].pData = const_cast<float*>(input + ch);
        buffers[ch].incr = m_Channels;
    }
    float peak = 0.0f;
    // An incomplete last frame is dropped: 7 samples of 2 channels make 3 frames.
    return ProcessBufferStreamToInt16(buffers, samples / m_Channels, output, writeIndex, indexMask, produced, peak);
}

} // namespace qrQuarviV12_6_0_140
