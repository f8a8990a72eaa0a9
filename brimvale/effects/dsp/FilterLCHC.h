#pragma once
// A first-order low-cut and high-cut pair with gliding cut-offs.

#include "brimvale/effects/dsp/Algo.h"
#include "brimvale/effects/dsp/FadeObject.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** A mono 6 dB per octave low cut (high-pass) and high cut (low-pass). Each cut-off is a
    one-pole coefficient taken from a gain ramp, so that while processing is on a change glides
    linearly over 5 ms. The routine for the enabled stages is chosen when they change. Owners call
    processBlock or processSample (process does nothing). */
class FilterLCHC : public Algo<double> {
public:
    static constexpr float kGlideSeconds = 0.005f;

    FilterLCHC(int32_t maxBlockSize, double sampleRate, float lowCutHz, float highCutHz);
    ~FilterLCHC() override = default;
    FilterLCHC(const FilterLCHC&) = delete;
    FilterLCHC& operator=(const FilterLCHC&) = delete;

    /** The one-pole coefficient exp(-2 pi hz / rate) of a cut-off. */
    static float coefficientFor(float hz, double rate);

    /** Switching on lets cut-off changes glide; switching off ends the glides and resets. */
    void setProcessing(bool on) override;
    int32_t setChannelCounts(int32_t, int32_t, int32_t) override { return kAlgoAccepted; }
    /** Audio thread. Ends both glides. */
    void processSilence(int32_t frames) override;
    int32_t initialize() override { return kAlgoAccepted; }
    int32_t terminate() override { return kAlgoAccepted; }
    /** Zeroes the four states. */
    void reset() override;

    virtual void setHighCut(float hz);
    virtual void setLowCut(float hz);
    virtual void setLowCutEnabled(bool on);
    virtual void setHighCutEnabled(bool on);
    /** Audio thread. Stage outputs below 1e-9 in magnitude become 0. */
    virtual void flushDenormals();
    /** Audio thread. Input and output may be the same buffer. */
    void processBlock(const float* input, float* output, int32_t frames);
    /** Audio thread. */
    float processSample(float x) { return (this->*sampleRoutine)(x); }
    /** True copies the input; false restores the routines of the enabled stages. */
    void setBypass(bool on);

    float lowCutCoefficient() { return lowCutRamp.getGain(); }
    float highCutCoefficient() { return highCutRamp.getGain(); }
    bool isGliding() { return lowCutRamp.isFading() || highCutRamp.isFading(); }

protected:
    using BlockRoutine = void (FilterLCHC::*)(const float*, float*, int32_t);
    using SampleRoutine = float (FilterLCHC::*)(float);

    /** Chooses the routines of the enabled stages. */
    virtual void selectRoutines();
    /** (v + 1e-18) - 1e-18: values far below the float resolution at 1e-18 become 0. */
    static float flushTiny(float v) { return (v + 1e-18f) - 1e-18f; }
    /** One step of a one-pole low-pass over the mean of this and the previous input (a zero at
        the Nyquist frequency); both states are flushed. */
    static float averagedLowPass(float x, float c, float& state, float& previousInput) {
        const float lp = c * state + (x + previousInput) * (1.0f - c) * 0.5f;
        state = flushTiny(lp);
        previousInput = flushTiny(x);
        return lp;
    }
    void useRoutines(BlockRoutine block, SampleRoutine sample) {
        blockRoutine = block;
        sampleRoutine = sample;
    }

    void lowCutBlock(const float* input, float* output, int32_t frames);
    float lowCutSample(float x);
    void highCutBlock(const float* input, float* output, int32_t frames);
    float highCutSample(float x);
    void bothBlock(const float* input, float* output, int32_t frames);
    float bothSample(float x);
    void copyBlock(const float* input, float* output, int32_t frames);
    float identitySample(float x) { return x; }

    BlockRoutine blockRoutine = &FilterLCHC::bothBlock;
    SampleRoutine sampleRoutine = &FilterLCHC::bothSample;
    float highCutState = 0.0f;
    float lowCutState = 0.0f;
    float highCutPrevIn = 0.0f;
    float lowCutPrevIn = 0.0f;
    FadeObject lowCutRamp;
    FadeObject highCutRamp;
    bool lowCutOn = true;
    bool highCutOn = true;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
