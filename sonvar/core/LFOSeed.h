#pragma once
// The random seed of the LFOs of one engine.

#include <cstdint>

namespace Sonvar {

/** A 32-bit state advanced as seed x 1664525 + 1013904223; a draw is the new seed x 2^-32. Each
    engine owns one and makes it current on its audio thread for the length of a block, so that
    engines on different threads never share a seed and each one's draws repeat from run to run. */
class LFOSeed final {
public:
    static constexpr uint32_t kInitialState = 75643668u;

    /** Audio thread. A draw in [0, 1). */
    float draw() {
        state = state * 1664525u + 1013904223u;
        return float(double(state) * 0x1p-32);
    }

    /** The seed the LFOs on this thread draw from: the running engine's, else the thread's own. */
    static LFOSeed& current() {
        static thread_local LFOSeed threadSeed;
        return current_ != nullptr ? *current_ : threadSeed;
    }

    /** Makes `seed` current on this thread while it lives. */
    class Scope final {
    public:
        explicit Scope(LFOSeed& seed) : previous_(current_) { current_ = &seed; }
        ~Scope() { current_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LFOSeed* previous_;
    };

    uint32_t state = kInitialState;

private:
    static inline thread_local LFOSeed* current_ = nullptr;
};

} // namespace Sonvar
