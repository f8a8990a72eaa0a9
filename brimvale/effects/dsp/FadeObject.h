#pragma once
// A click-free gain ramp.

#include <cstdint>

#include "brimvale/effects/dsp/Dsp.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Moves a gain from its current value to a target over a fade time, along a linear or an
    exponential curve, one value per sample. A target that arrives during a ramp waits until the
    running ramp ends, then a new full ramp starts. Ramping is off until setEnabled(true): before,
    every target is taken at once. Single precision. */
class FadeObject {
public:
    static constexpr int32_t kLinear = 0;           // any other curve is exponential
    static constexpr float kDefaultFadeTime = 0.1f; // seconds
    static constexpr float kDefaultSampleRate = 44100.0f;

    FadeObject();
    FadeObject(int32_t curve, float sampleRate);
    virtual ~FadeObject();
    FadeObject(const FadeObject&) = delete;
    FadeObject& operator=(const FadeObject&) = delete;

    /** Everything but the block buffer back to the constructed state (ramping off). */
    virtual void reset();
    /** The next ramp follows the new rate; a running ramp keeps its length. */
    virtual void setSampleRate(float rate);
    /** Seconds per ramp, for the next ramp. */
    virtual void setFadeTime(float seconds);
    /** Switching off finishes a running ramp. */
    virtual void setEnabled(bool on);
    /** Stores the curve and resets. */
    virtual void setCurve(int32_t curve);
    virtual bool isFading() { return fading; }
    /** Gain and target at once, ending a ramp (a pending target stays pending). */
    virtual void setGain(float value);
    /** Jumps to the target, ending the ramp. */
    virtual void finish();
    /** Audio thread. Starts a ramp, or makes the target pending during one. */
    virtual void setTarget(float value);
    /** Audio thread. The gain for the next sample. */
    virtual float nextGain();
    virtual float getGain() { return gain; }
    /** Ends a ramp at the target and zeroes the block buffer. */
    virtual void clear();
    virtual float getTarget() { return target; }

    /** Audio thread. Multiplies `frames` samples in place by the gain (ramping while fading). */
    void applyGain(float*& buffer, int32_t frames);
    /** Audio thread. `frames` gains (at most the maximum block size) in the block buffer. */
    float* renderRamp(int32_t frames);
    /** Audio thread. The ramp of renderRamp while fading; nullptr while the gain holds still
        (every gain of the block is then heldGain()), so that a still gain writes no buffer. */
    const float* movingRamp(int32_t frames) { return fading ? renderRamp(frames) : nullptr; }
    float heldGain() const { return gain; }
    /** Allocates the block buffer; answers true when that failed (the buffer is then null). */
    bool setMaxBlockSize(int32_t frames);
    void freeBuffer();

    int32_t curveType() const { return curve; }
    float currentFadeLength() const { return fadeLength; }
    float runningRampLength() const { return rampLength; }
    bool isPending() const { return pending; }
    bool isEnabled() const { return enabled; }

private:
    static constexpr double kSnapDistance = 1e-12; // a ramp's end snaps to a target this close
    static constexpr float kSilenceStart = 0.1f;  // an exponential fade up from 0 starts here x target
    static constexpr float kSilentTarget = 1e-7f; // an exponential fade to 0 ends here

    void chooseCurve();
    void setTargetLinear(float value);
    void setTargetExponential(float value);
    float nextGainLinear();
    float nextGainExponential();
    /** Ends the ramp when it has run its length; `snapInDouble` compares the snap distance in double. */
    void endRampIfDone(bool snapInDouble);
    /** A full-length ramp from the current gain. */
    void startRamp();

    // What a block with a still gain reads comes first.
    float gain = 0.0f;
    bool fading = false;
    bool pending = false;
    bool enabled = false;
    float (FadeObject::*nextGainFunction)() = nullptr;
    void (FadeObject::*setTargetFunction)(float) = nullptr;
    int32_t counter = 0;
    int32_t maxBlockSize = 0;
    float sampleRate;
    float fadeLength;
    float rampLength;
    float factor = 1.0f;
    float increment = 0.0f;
    float target = 0.0f;
    float fadeTime = kDefaultFadeTime;
    int32_t curve;
    float* rampBuffer = nullptr; // 16-byte aligned, maxBlockSize floats
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
