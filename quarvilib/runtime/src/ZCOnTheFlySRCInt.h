#pragma once
// The converter stepping on an integer grid of the two rates, with stream routines that write
// 16-bit output into a caller's ring.
// Made and reset off the audio thread; converts on the audio thread.

#include <cstdint>

#include "quarvilib/runtime/src/QuarviSoundBuf.h"
#include "quarvilib/runtime/src/ZCOnTheFlySRC.h"

namespace qrQuarviV12_6_0_140 {

/** Every input frame adds the output rate to a grid counter; while it holds at least the output
    rate an output frame is due and the counter loses the input rate. Output frames have unit
    gain at DC. The ring holds 512 frames of channel-count consecutive floats. */
class ZCOnTheFlySRCInt : public ZCOnTheFlySRC {
public:
    /** Unconfigured, window type 1. */
    ZCOnTheFlySRCInt();
    /** Unconfigured, window type 3 when true, else 1. */
    explicit ZCOnTheFlySRCInt(bool shortWindow);
    /** As the base constructors (whose set-up used window type 0), then window type 1. */
    ZCOnTheFlySRCInt(int32_t inputRate, int32_t outputRate, int32_t flags);
    ZCOnTheFlySRCInt(int32_t inputRate, int32_t outputRate, int32_t flags, int32_t channels);

    // Audio thread: no allocation, no lock.

    /** Stores the frame as the newest and adds the output rate to the grid counter. */
    void ReadSample(const float* frame);
    void ReadSample(float value);
    /** One output frame at the grid counter's position; consumed stays untouched (1, with a silent
        frame, without a ring). */
    void OutSampleN(int32_t& consumed, float* frame);
    /** Sets the grid counter for input sample n; returns it. */
    int32_t InitGridState(int32_t n) override;
    /** Converts `frames` frames of one buffer per channel into 16-bit samples written at
        output[writeIndex], writeIndex = (writeIndex + 1) & indexMask; produced counts the output
        frames, peak receives the largest absolute input. True when a written sample, read as
        unsigned, is above 63. */
    bool ProcessBufferStreamToInt16(const ZPAPI_PROCESS_MEMORY::QuarviSoundBuf* buffers, int32_t frames,
                                    int16_t* output, uint32_t& writeIndex, uint32_t indexMask, int32_t& produced,
                                    float& peak);
    /** The same for one interleaved float buffer of `samples` values. */
    bool ProcessBufferStreamFromFloat(const float* input, int32_t samples, int16_t* output, uint32_t& writeIndex,
                                      uint32_t indexMask, int32_t& produced);
    int32_t GetNumOfInternalChannels() const { return m_Channels; }
    int32_t GetGridCounter() const { return m_GridCounter; }

protected:
    void ChooseOutSampleFunc() override;

private:
    void AdvanceNewest();
    /** Writes one output frame, scaled to 16 bits; true when a value read unsigned is above 63. */
    bool WriteInt16Frame(int16_t* output, uint32_t& writeIndex, uint32_t indexMask);

    int32_t m_GridCounter;
};

} // namespace qrQuarviV12_6_0_140
