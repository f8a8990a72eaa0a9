#pragma once
// The engine's random generator, shared by voice components, LFOs and effects.

#include <cstdint>

namespace Sonvar {

/** A 32-bit linear congruential state, advanced by every draw, and the seed chain of the noise
    voices. Each engine owns one state and makes it current on its audio thread for the length
    of a block, so that engines never share draws and each one's draws repeat from a restart;
    outside an engine's block the thread's own state is current. Audio thread only, unguarded. */
class EngineRandom final {
public:
    static constexpr uint32_t kInitialState = 75643668u; // 0x04823B14
    static constexpr uint32_t kInitialNoiseSeed = 1u;

    /** What one engine draws from. */
    struct State {
        uint32_t draws = kInitialState;
        uint32_t noiseSeed = kInitialNoiseSeed;
    };

    /** Audio thread. Advances the state and answers it. */
    static uint32_t next() {
        uint32_t& state = current().draws;
        state = state * 1664525u + 1013904223u;
        return state;
    }
    /** Audio thread. A draw in -1..1. */
    static double bipolar() { return double(next()) * 0x1p-31 - 1.0; }
    /** Audio thread. A draw in 0..1. */
    static double unipolar() { return double(next()) * 0x1p-32; }
    /** Audio thread. The seed chain the noise voices start from. */
    static uint32_t& noiseSeed() { return current().noiseSeed; }

    static uint32_t state() { return current().draws; }
    static void setState(uint32_t state) { current().draws = state; }

    /** Makes `state` current on this thread while it lives. */
    class Scope final {
    public:
        explicit Scope(State& state) : previous_(current_) { current_ = &state; }
        ~Scope() { current_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        State* previous_;
    };

private:
    static State& current() {
        static thread_local State threadState;
        return current_ != nullptr ? *current_ : threadState;
    }

    static inline thread_local State* current_ = nullptr;
};

} // namespace Sonvar
