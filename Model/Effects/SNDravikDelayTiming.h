#pragma once

#include <atomic>
#include <cstdint>

#include "Model/Effects/SNDravikSilenceCount.h"

namespace tonaro {

/** Delay time of the stereo and long delays: a share of their longest free time or a note
    value at the song tempo, split into a left and a right delay by the balance. The tempo
    may be set from another thread while the audio thread renders. */
class SNDravikDelayTiming final {
public:
    static constexpr float kDefaultTempo = 120.0f;

    /** `freeSeconds`: the longest free delay. */
    explicit SNDravikDelayTiming(float freeSeconds) : freeSeconds_(freeSeconds) {}

    /** The note value (per beat) of a time setting: 1/8 at 1 to 16 at 0; the delay is 1/v beats. */
    static float noteValue(float time);

    /** The repeats' low-pass coefficient: 1 (undamped) from 0.98 up. */
    static float dampingCoefficient(float damp, float sampleRate);

    float tempo() const { return tempo_.load(std::memory_order_relaxed); }
    /** Stores the tempo (120 for a value not above 0). */
    void storeTempo(float tempo);
    /** Frames per beat from the tempo. */
    void updateTempo(float sampleRate) {
        fpb_.store(60.0f * sampleRate / tempo(), std::memory_order_relaxed);
    }
    void resetFramesPerBeat() { fpb_.store(0.0f, std::memory_order_relaxed); }
    /** Places both delays within a line of `delmax` frames and sets the silence minimum. */
    void updateTime(float sampleRate, int32_t delmax, bool sync, float time, float balance,
                    SNDravikSilenceCount& silence);

    int32_t ldel() const { return ldel_.load(std::memory_order_relaxed); }
    int32_t rdel() const { return rdel_.load(std::memory_order_relaxed); }
    /** The free time as a share, 0.001 to 1 (0 until the first free time). */
    float fdel() const { return fdel_.load(std::memory_order_relaxed); }
    void resetFree() { fdel_.store(0.0f, std::memory_order_relaxed); }

private:
    const float freeSeconds_;
    std::atomic<float> tempo_{kDefaultTempo};
    std::atomic<float> fpb_{0.0f};
    std::atomic<float> fdel_{0.0f};
    std::atomic<int32_t> ldel_{0};
    std::atomic<int32_t> rdel_{0};
};

} // namespace tonaro
