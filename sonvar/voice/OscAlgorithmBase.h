#pragma once
// The base of the oscillator's waveform algorithms: phase counters, frequency and start.

#include <cstdint>

namespace Sonvar {

/** What an algorithm reads at its start and on every frequency change. */
struct OscParams {
    /** The voice's start position in samples. */
    int64_t time = 0;
    /** Smoothed and modulated waveform, 0..1. */
    float waveform = 0.0f;
    /** The component's phase, 0..1. */
    float phase = 0.0f;
    bool retriggered = false;
    bool randomPhase = false;
    /** Set for the algorithm a voice owns; clear for the inner algorithms of compound ones. */
    bool topLevel = false;
    bool quality = false;
    int32_t unisonIndex = 0;
};

/** Turns a 32-bit phase counter (one cycle = 2^32) into samples. Algorithms own no resources:
    they are built in place in their owner's storage. Audio thread. */
class OscAlgorithmBase {
public:
    /** Most samples one render call writes (internal samples of the 2x paths included). */
    static constexpr int32_t kMaxRender = 128;
    /** The output gain of a top-level band-limited saw or triangle. */
    static constexpr float kTopLevelGain = 1.2324f;

    explicit OscAlgorithmBase(int32_t typeId) : typeId(typeId) {}
    virtual ~OscAlgorithmBase() = default;
    OscAlgorithmBase(const OscAlgorithmBase&) = delete;
    OscAlgorithmBase& operator=(const OscAlgorithmBase&) = delete;

    /** Advances the phase by `count` samples and writes them (nothing in the base). */
    virtual void render(float* out, int32_t count, const OscParams& params);
    /** The waveform at given phases; the base converts them to counters. */
    virtual void renderFromPhases(const float* phases, float* out, int32_t count, const OscParams& params);
    /** The waveform at given counters; the base converts them to phases. */
    virtual void renderFromCounters(const uint32_t* counters, float* out, int32_t count, const OscParams& params);
    /** True when the frequency changed and derived values were recomputed. */
    virtual bool setFrequency(const OscParams& params, float increment);
    /** Drift, frequency and start phase for a new note. */
    virtual void start(int32_t key, const OscParams& params, float increment);
    virtual void setPhase(float newPhase);
    virtual void resetPhase(float newPhase);

    static float counterToPhase(uint32_t counter) { return float(counter >> 8) * 0x1p-24f; }
    /** trunc(phase x 2^31) x 2 in 32-bit arithmetic: a negative phase wraps. */
    static uint32_t phaseToCounter(float phase) { return uint32_t(int32_t(phase * 0x1p31f)) * 2u; }
    /** The same for an increment or a phase known to lie in 0..1. */
    static uint32_t fractionToCounter(double fraction) { return uint32_t(int32_t(fraction * 0x1p31)) * 2u; }

    float phase = 0.0f;
    float increment = 0.0f;
    float period = 0.0f;
    float drift = 0.0f;
    uint32_t phaseCounter = 0;
    uint32_t incrementCounter = 0;
    uint32_t periodSamples = 0;
    uint32_t inversePeriodFixed = 0;
    bool started = false;
    int32_t typeId;

protected:
    /** The base frequency change: capped at 0.9, drift decayed and applied. */
    bool changeBaseFrequency(float newIncrement);
    /** The start every algorithm shares: drift, this algorithm's setFrequency, start phase. */
    void startCommon(int32_t key, const OscParams& params, float newIncrement);
    /** Counters one increment apart after the stored one; advances the stored counter past
        them, then renderFromCounters. */
    void renderByCounters(float* out, int32_t count, const OscParams& params);
    /** Advances the counter by one sample and answers the new phase. */
    float advancePhase() {
        phaseCounter += incrementCounter;
        return counterToPhase(phaseCounter);
    }
};

} // namespace Sonvar
