#pragma once
// The engine's running CPU-load figure over its last three audio calls.

#include <cstdint>

namespace Sonvar {

/** Durations (host ticks) and lengths (samples) of the last three calls in a ring. The load is
    the time those calls took over the time their samples last at the set-up sample rate: 1 means
    the calls took as long as the audio they made. Audio thread; no allocation. */
class BlockTiming {
public:
    static constexpr int32_t kCalls = 3;

    /** Seconds per host tick; the platform's timebase, read once. */
    static double secondsPerTick();

    /** Stores the call's duration and length at the ring index, advances the index and answers
        the load over the stored calls; when the stored lengths sum to 0 the previous load stays. */
    float record(int64_t durationTicks, int32_t samples, double sampleRate);

    float load() const { return load_; }
    int32_t index() const { return index_; }
    int64_t duration(int32_t slot) const { return durations_[slot]; }
    int32_t samples(int32_t slot) const { return samples_[slot]; }

private:
    int64_t durations_[kCalls] = {0, 0, 0};
    int32_t samples_[kCalls] = {0, 0, 0};
    int32_t index_ = 0;
    float load_ = 0.0f;
};

} // namespace Sonvar
