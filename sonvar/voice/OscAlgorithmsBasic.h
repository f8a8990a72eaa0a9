#pragma once
// The single waveform algorithms: band-limited sine, triangle, saw and squares, the naive
// ("hard") waveforms, noise, silence and the Hermite wave.

#include "sonvar/voice/OscAlgorithmBase.h"

namespace Sonvar {

/** Algorithm ids of createOscAlgorithm. */
enum OscAlgorithmId : int32_t {
    kOscSine = 0, kOscTriangle = 1, kOscHardTriangle = 2, kOscSaw = 3, kOscHardSaw = 4, kOscSquare = 5,
    kOscHardSquare = 6, kOscSquarePWM = 7, kOscSyncSaw = 8, kOscSyncTriangle = 9, kOscSyncSine = 10,
    kOscSyncSquare = 11, kOscXorSine = 12, kOscXorTriangle = 13, kOscXorSaw = 14, kOscXorSquare = 15,
    kOscCrossSine = 16, kOscCrossTriangle = 17, kOscCrossSaw = 18, kOscCrossSquare = 19, kOscNoise = 20,
    kOscSilence = 21, kOscHermite = 23,
};

/** Sine, faded out between 0.43 and 0.48 cycles per sample. */
class OscAlgorithmSine final : public OscAlgorithmBase {
public:
    OscAlgorithmSine() : OscAlgorithmBase(kOscSine) {}
    void render(float* out, int32_t count, const OscParams& params) override;
    void renderFromPhases(const float* phases, float* out, int32_t count, const OscParams& params) override;
    bool setFrequency(const OscParams& params, float newIncrement) override;

    float fade = 1.0f;
};

/** Falling ramp 1 - 2 phase with a band-limited jump at phase 0; above 1/7 cycle per sample it
    blends into an additive sum that ends at 0.44. */
class OscAlgorithmSaw final : public OscAlgorithmBase {
public:
    OscAlgorithmSaw() : OscAlgorithmBase(kOscSaw) {}
    void render(float* out, int32_t count, const OscParams& params) override { renderByCounters(out, count, params); }
    void renderFromCounters(const uint32_t* counters, float* out, int32_t count, const OscParams& params) override;
    bool setFrequency(const OscParams& params, float newIncrement) override;
    void start(int32_t key, const OscParams& params, float newIncrement) override;

    /** Width of the step table a period of `periodSamples` uses; 0 below 5 samples. */
    static int32_t stepWidth(uint32_t periodSamples);
    /** The step residuals around the jump at a counter, for table width `width`. */
    float stepCorrection(uint32_t counter, int32_t width) const;
    /** The additive sum at a counter (0 above 0.44 cycles per sample). */
    float additiveSum(uint32_t counter) const;

    float normGain = 1.0f;
    float outputGain = 1.0f;
};

/** Zero at phase 0, +1 at 0.25, -1 at 0.75, with band-limited corners; above 1/13 cycle per
    sample it blends into an additive sum of odd harmonics that ends at 0.48. */
class OscAlgorithmTriangle final : public OscAlgorithmBase {
public:
    OscAlgorithmTriangle() : OscAlgorithmBase(kOscTriangle) {}
    void render(float* out, int32_t count, const OscParams& params) override { renderByCounters(out, count, params); }
    void renderFromCounters(const uint32_t* counters, float* out, int32_t count, const OscParams& params) override;
    bool setFrequency(const OscParams& params, float newIncrement) override;
    void start(int32_t key, const OscParams& params, float newIncrement) override;

    static int32_t rampWidth(uint32_t periodSamples);
    float bandLimited(uint32_t counter, int32_t width) const;
    float additiveSum(uint32_t counter) const;

    float rampScale = 0.0f;
    float crossfade = 0.0f;
    float outputGain = 1.0f;
};

/** The difference of two band-limited saws a pulse width apart, pw = 0.02 + 0.96 waveform. */
class OscAlgorithmSquarePWM : public OscAlgorithmBase {
public:
    OscAlgorithmSquarePWM() : OscAlgorithmSquarePWM(kOscSquarePWM) {}
    void render(float* out, int32_t count, const OscParams& params) override { renderByCounters(out, count, params); }
    void renderFromCounters(const uint32_t* counters, float* out, int32_t count, const OscParams& params) override;
    bool setFrequency(const OscParams& params, float newIncrement) override;
    void start(int32_t key, const OscParams& params, float newIncrement) override;

    static float pulseWidth(const OscParams& params);

    OscAlgorithmSaw saw;
    float gain = 1.0f;

protected:
    explicit OscAlgorithmSquarePWM(int32_t typeId) : OscAlgorithmBase(typeId) {}
};

/** The square of the sub oscillator: the saws run from phases, with a dc term for the width. */
class OscAlgorithmSquare final : public OscAlgorithmSquarePWM {
public:
    OscAlgorithmSquare() : OscAlgorithmSquarePWM(kOscSquare) {}
    void render(float* out, int32_t count, const OscParams& params) override;
    void renderFromPhases(const float* phases, float* out, int32_t count, const OscParams& params) override;
};

/** The naive waveforms, without band-limiting. */
class OscAlgorithmHardSaw final : public OscAlgorithmBase {
public:
    OscAlgorithmHardSaw() : OscAlgorithmBase(kOscHardSaw) {}
    void render(float* out, int32_t count, const OscParams& params) override;
    void renderFromPhases(const float* phases, float* out, int32_t count, const OscParams& params) override;
    static float value(float phase) { return 1.0f - 2.0f * phase; }
};

class OscAlgorithmHardSquare final : public OscAlgorithmBase {
public:
    OscAlgorithmHardSquare() : OscAlgorithmBase(kOscHardSquare) {}
    void render(float* out, int32_t count, const OscParams& params) override;
    void renderFromPhases(const float* phases, float* out, int32_t count, const OscParams& params) override;
    static float value(float phase) { return phase > 0.5f ? 1.0f : -1.0f; }
};

class OscAlgorithmHardTriangle final : public OscAlgorithmBase {
public:
    OscAlgorithmHardTriangle() : OscAlgorithmBase(kOscHardTriangle) {}
    void render(float* out, int32_t count, const OscParams& params) override;
    void renderFromPhases(const float* phases, float* out, int32_t count, const OscParams& params) override;
    static float value(float phase) {
        const float x = 1.0f - 4.0f * phase;
        return x < -1.0f ? -x - 2.0f : x;
    }
};

/** Adds engine random values 0..1 to what the output holds. */
class OscAlgorithmNoise final : public OscAlgorithmBase {
public:
    OscAlgorithmNoise() : OscAlgorithmBase(kOscNoise) {}
    void render(float* out, int32_t count, const OscParams& params) override;
    void renderFromPhases(const float* phases, float* out, int32_t count, const OscParams& params) override;
};

/** Writes nothing. */
class OscAlgorithmSilence final : public OscAlgorithmBase {
public:
    OscAlgorithmSilence() : OscAlgorithmBase(kOscSilence) {}
    void renderFromPhases(const float*, float*, int32_t, const OscParams&) override {}
};

/** Cubic Hermite segments through a row of eight random points that moves on at every wrap. */
class OscAlgorithmHermite final : public OscAlgorithmBase {
public:
    OscAlgorithmHermite() : OscAlgorithmBase(kOscHermite) {}
    void render(float* out, int32_t count, const OscParams& params) override;
    void renderFromPhases(const float* phases, float* out, int32_t count, const OscParams& params) override;
    void start(int32_t key, const OscParams& params, float newIncrement) override;

    int32_t cycleCount = 0;
    float points[8] = {};
    bool negate = true;
    bool wrapped = false;

private:
    float segmentValue(float x, float waveform);
    void advancePoints(float waveform);
};

} // namespace Sonvar
