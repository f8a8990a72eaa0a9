#pragma once
// The engine's one random generator, shared by voice components, LFOs and effects.

#include <cstdint>

namespace Sonvar {

/** A 32-bit linear congruential state, advanced by every draw. Audio thread only, unguarded. */
class EngineRandom final {
public:
    static constexpr uint32_t kInitialState = 75643668u; // 0x04823B14

    /** Audio thread. Advances the state and answers it. */
    static uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_;
    }
    /** Audio thread. A draw in -1..1. */
    static double bipolar() { return double(next()) * 0x1p-31 - 1.0; }
    /** Audio thread. A draw in 0..1. */
    static double unipolar() { return double(next()) * 0x1p-32; }

    static uint32_t state() { return state_; }
    static void setState(uint32_t state) { state_ = state; }

private:
    static inline uint32_t state_ = kInitialState;
};

} // namespace Sonvar
