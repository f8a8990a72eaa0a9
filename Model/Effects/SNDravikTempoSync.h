#pragma once

#include <atomic>
#include <cstdint>

#include "platform/HostTime.h"

namespace tonaro {

/** The song tempo and position that tempo-synced LFOs follow: the last position the engine
    passed on, moved forward by the host clock. Written by the thread that changes tempo or
    position, read by the audio thread at block starts, without a lock. */
class SNDravikTempoSync final {
public:
    static constexpr float kDefaultTempo = 120.0f;
    /** Frames per control step of the LFOs. */
    static constexpr uint32_t kControlFrames = 32;

    SNDravikTempoSync() : machTimebaseInfo_(platform::hostTimebase()) {}

    /** The LFO period in beats of a sync rate 0..1: 21 note values from "8/4" (8 beats)
        to "1/64" (1/16 beat), chosen by trunc(20.9 rate). */
    static float syncPeriod(float rate);

    /** Beats per minute. */
    float tempo() const { return tempo_.load(std::memory_order_relaxed); }
    /** Stores the tempo (120 for a value not above 0) and recomputes the beats per step. */
    void setTempo(float tempo, float sampleRate);
    /** Stores the song position in beats, taken now. */
    void setBeat(double beat);

    /** Audio thread. The song position in beats at this moment. */
    double beatNow() const;
    /** Beats per control step of 32 frames; 0 after reset until the next tempo. */
    float bpf() const { return bpf_.load(std::memory_order_relaxed); }
    /** Audio thread. */
    void resetBpf() { bpf_.store(0.0f, std::memory_order_relaxed); }

private:
    std::atomic<float> tempo_{kDefaultTempo};
    std::atomic<uint64_t> playbackStartTime_{0};
    std::atomic<double> playbackStartBeat_{0.0};
    platform::Timebase machTimebaseInfo_;
    std::atomic<float> bpf_{0.0f};
};

} // namespace tonaro
