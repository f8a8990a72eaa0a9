#pragma once

#include <atomic>

namespace tonaro {

/** The engine's I/O unit and audio session. Minimal form: the state and calls the engine
    root uses (start, stop, enabled, restarting, sample rate); no device yet. */
class SNEngine {
public:
    SNEngine() = default;
    virtual ~SNEngine() = default;
    SNEngine(const SNEngine&) = delete;
    SNEngine& operator=(const SNEngine&) = delete;

    virtual void start() {}
    virtual void stop() {}

    /** false makes both callbacks output silence and drop input. */
    bool enabled() const { return enabled_.load(std::memory_order_relaxed); }
    void setEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_relaxed); }
    /** Set while the I/O unit is rebuilt or started. */
    bool restarting() const { return restarting_.load(std::memory_order_relaxed); }
    /** Current engine rate in Hz. */
    float sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
    /** Without an I/O unit: stores a rate of 44100..96000 Hz unless restarting. */
    virtual void setSampleRate(float rate) {
        if (!(rate >= 44100.0f && rate <= 96000.0f) || restarting()) return;
        sampleRate_.store(rate, std::memory_order_relaxed);
    }

protected:
    std::atomic<bool> enabled_{true};
    std::atomic<bool> restarting_{false};
    std::atomic<float> sampleRate_{44100.0f};
};

} // namespace tonaro
