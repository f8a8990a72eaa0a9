#pragma once

#include <atomic>

namespace tonaro {

/** The meters of the last block of a dynamics effect (compressor, gate, limiter); the
    editor overwrites them to let its meters fall back. */
class SNDravikDynamicsMeters {
public:
    /** Peak absolute input, linear. */
    float inLevel() const { return inLevel_.load(std::memory_order_relaxed); }
    void setInLevel(float value) { inLevel_.store(value, std::memory_order_relaxed); }
    /** Gain factor of the deepest reduction, 1 = none. */
    float reduction() const { return reduction_.load(std::memory_order_relaxed); }
    void setReduction(float value) { reduction_.store(value, std::memory_order_relaxed); }

protected:
    std::atomic<float> inLevel_{0.0f};
    std::atomic<float> reduction_{1.0f};
};

} // namespace tonaro
