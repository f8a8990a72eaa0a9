#pragma once
// A delay line that changes its delay without clicks.

#include "brimvale/effects/dsp/DelayPow2.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** DelayPow2 whose delay changes blend from the old read position to the new one over the blend
    time (50 ms by default), with a weight growing linearly to 1 (equal gain, so that nearly equal
    signals do not swell). A change during a blend waits and starts a new blend when the running
    one ends. While processing is off, or before the line has been fed since a reset, a change
    moves the read position at once. */
class DelayBlend final : public DelayPow2 {
public:
    static constexpr float kInitialDelayMs = 1.0f;
    static constexpr float kDefaultBlendMs = 50.0f;

    DelayBlend(int32_t maxBlockSize, double sampleRate, float maxDelayMs);

    /** Audio thread. Ends a running blend at the new position. */
    void processSilence(int32_t frames) override;
    /** Resets when switched off; rewinds and places the read position either way. */
    void setProcessing(bool on) override;
    void reset() override;
    /** Requests at or above the capacity become 0.99 x the capacity. */
    void setDelayMs(float ms) override;
    void setDelaySamples(int32_t samples) override;
    /** Audio thread. */
    void processBlock(const float* input, float* output, int32_t count) override;
    /** Audio thread. */
    float processSample(float x) override;
    /** Scans from the new read position. */
    bool isBufferSilent(int32_t stride) override;

    void setBlendTime(float ms);
    int32_t getDelaySamples() const { return delaySamples; }
    bool isBlending() const { return blending; }
    bool isChangePending() const { return changePending; }
    int32_t blendSamples() const { return blendLength; }

private:
    static constexpr float kCapacityShare = 0.99f;

    /** Reads the new position next to the old one from now on. */
    void startBlend();
    /** Both read positions at the stored delay, no blend. */
    void placeAtOnce();
    /** Stores the requested delay and blends to it, or marks it pending during a blend. */
    void changeDelay(int32_t samples, float ms);
    float step(float x);
    int32_t wrapped(int32_t index) const { return index < 0 ? index + size : index; }

    bool newIsFirst = false;
    bool blending = false;
    int32_t* oldRead = &readIndex;
    int32_t* newRead = &readIndex;
    int32_t secondRead = 0;
    int32_t blendCounter = 0;
    int32_t blendLength = 0;
    float weightStep = 1.0f;
    float lastOutput = 0.0f;
    float weight = 0.0f;
    bool changePending = false;
    bool fed = false; // a sample was written since the last reset
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
